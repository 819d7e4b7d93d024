#!/usr/bin/env bash
# Draws the event editor's images under resources/Skin/theme1/AlarmCtrl/ with
# ImageMagick: each one at 8x on a transparent canvas, then scaled down, so the
# diagonal strokes come out smooth at 16 and 18 pixels.
#
#   tools/skin/draw-alarm-ctrl.sh        (needs `convert`)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
out="$root/resources/Skin/theme1/AlarmCtrl"
mkdir -p "$out"

# draw <file> <size> <draw commands in 8x coordinates...>
draw() {
    local file=$1 size=$2; shift 2
    local big=$((size * 8))
    convert -size ${big}x${big} xc:none -strokewidth 8 "$@" \
        -filter Box -resize ${size}x${size} -strip "PNG32:$out/$file"
}

# Cursors: 18 x 18, the working point at the bottom-left corner (hot spot 0,18).
# Dark outline and light body, so they read on the dark bar and on green time.
draw DrawTime.png 18 \
    -stroke '#0d141d' -fill '#1f8fff' -draw 'polygon 47,121 121,47 148,74 74,148' \
    -fill '#c9d3de' -draw 'polygon 107,33 121,47 148,74 134,60' \
    -draw 'polygon 107,33 134,60 152,42 125,15' \
    -fill '#e8c9a0' -draw 'polygon 5,139 47,121 74,148 20,150' \
    -fill '#3aaa24' -stroke '#0d141d' -draw 'polygon 4,140 17,135 24,142 19,144'
draw CleanTime.png 18 \
    -stroke '#0d141d' -fill '#f2f4f7' -draw 'polygon 4,104 44,144 78,110 38,70' \
    -fill '#e5534b' -draw 'polygon 38,70 78,110 136,52 96,12' \
    -stroke '#3aaa24' -strokewidth 10 -draw 'line 6,140 30,140'

# Lock buttons (18 x 18): open = day not linked, closed = linked; each in the
# normal, hover and disabled shade. The shackle of the open lock swings up on the left.
lock() {
    local file=$1 closed=$2 body=$3 shackle=$4 hole=$5
    local arc
    if [[ $closed == 1 ]]; then
        arc="path 'M 44,72 L 44,46 A 28,28 0 0 1 100,46 L 100,72'"
    else
        arc="path 'M 44,44 L 44,30 A 28,28 0 0 1 100,30 L 100,72'"
    fi
    draw "$file" 18 \
        -stroke "$shackle" -strokewidth 12 -fill none -draw "$arc" \
        -stroke none -fill "$body" -draw 'roundrectangle 24,66 120,136 12,12' \
        -fill "$hole" -draw 'circle 72,94 72,104' -draw 'rectangle 68,96 76,118'
}
lock LockOpen.png 0 '#8a97a8' '#8a97a8' '#1f2a3a'
lock LockOpenHover.png 0 '#c9d3de' '#c9d3de' '#1f2a3a'
lock LockOpenDisabled.png 0 '#465263' '#465263' '#1f2a3a'
lock LockClose.png 1 '#1f8fff' '#6fb6ff' '#0d141d'
lock LockCloseHover.png 1 '#4da6ff' '#9ccdff' '#0d141d'
lock LockCloseDisabled.png 1 '#2b4a6e' '#2b4a6e' '#1f2a3a'

# Detail button (18 x 18): a sheet of period rows, the numeric editor of one day.
detail() {
    local file=$1 frame=$2 rows=$3
    draw "$file" 18 \
        -stroke "$frame" -strokewidth 10 -fill none -draw 'roundrectangle 18,14 126,130 14,14' \
        -stroke "$rows" -strokewidth 10 -draw 'line 44,48 100,48' -draw 'line 44,72 100,72' \
        -draw 'line 44,96 84,96'
}
detail Detail.png '#8a97a8' '#8a97a8'
detail DetailHover.png '#4da6ff' '#c9d3de'
detail DetailDisabled.png '#465263' '#465263'

# Armed mark of an event row (16 x 16): a green shield with a white tick.
draw Armed.png 16 \
    -stroke none -fill '#3aaa24' \
    -draw "path 'M 64,6 L 116,24 L 116,62 C 116,94 94,114 64,124 C 34,114 12,94 12,62 L 12,24 Z'" \
    -stroke '#ffffff' -strokewidth 12 -fill none -draw "path 'M 38,64 L 56,82 L 92,44'"
# Folding header of a list's sub area (10 x 10): down while open, right while folded.
draw SubOpen.png 10 -stroke '#8a97a8' -strokewidth 12 -fill none \
    -draw "path 'M 14,28 L 40,56 L 66,28'"
draw SubClose.png 10 -stroke '#8a97a8' -strokewidth 12 -fill none \
    -draw "path 'M 26,14 L 54,40 L 26,66'"

# Alarm-input tree of the scheme page (16 x 16): the controller, a box with its
# status light, and each alarm input, an amber bell.
draw device.png 16 \
    -stroke '#8a97a8' -strokewidth 10 -fill '#2a3a50' -draw 'roundrectangle 10,22 118,106 12,12' \
    -stroke none -fill '#3aaa24' -draw 'circle 34,64 34,76' \
    -fill '#8a97a8' -draw 'rectangle 56,52 102,60' -draw 'rectangle 56,70 102,78'
draw alarm.png 16 \
    -stroke none -fill '#e0a030' \
    -draw "path 'M 64,10 C 92,10 104,34 104,62 L 104,86 L 118,102 L 10,102 L 24,86 L 24,62 C 24,34 36,10 64,10 Z'" \
    -draw 'circle 64,112 64,124'

echo "drew $(ls "$out" | wc -l) images in $out"
