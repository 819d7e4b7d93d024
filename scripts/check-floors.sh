#!/usr/bin/env bash
# Checks the floor plan: a source file includes only what lies on its own floor or
# below, the two deliverables (host/ and plugin/) never include each other, and
# they reach the suite's modules only through the sdk, never a stand-in's own header.
# Prints every include that runs back up and exits 1 when there is one.
#
#   floor 1  sdk/ platform/          the outside contract; operating-system calls
#   floor 2  schemes/                tamsic_core: records, the scheme store, the edit document
#            install/                kovara_install: crash-safe installation of a tree
#   floor 3  suite/                  stand-ins for the suite's modules
#   floor 4  host/ plugin/           the two deliverables
#   floor 5  tools/ bench/ fuzz/     tools, benchmarks and fuzz targets
#   floor 6  tests/                  may use anything
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

# The sdk's modules are included as <Module/Header.h>.
sdk_modules=$(cd sdk && ls -d */ | tr -d / | paste -sd' ')

git ls-files -co --exclude-standard -- '*.h' '*.cpp' | grep -v '^build' | while read -r f; do
    [[ -e "$f" ]] && echo "$f"
done | xargs grep -nE '^[[:space:]]*#[[:space:]]*include' /dev/null \
| awk -v modules="$sdk_modules" '
function floor_of(path) {
    if (path ~ /^(sdk|platform)\//) return 1
    if (path ~ /^(schemes|install)\//) return 2
    if (path ~ /^suite\//) return 3
    if (path ~ /^(host|plugin)\//) return 4
    if (path ~ /^(tools|bench|fuzz)\//) return 5
    if (path ~ /^tests\//) return 6
    return 0
}
BEGIN { n = split(modules, list, " "); for (i = 1; i <= n; i++) sdk[list[i]] = 1 }
{
    file = $0; sub(/:.*/, "", file)
    rest = substr($0, length(file) + 2); line = rest; sub(/:.*/, "", line)
    target = rest; sub(/^[^<"]*[<"]/, "", target); sub(/[>"].*$/, "", target)
    top = target; sub(/\/.*/, "", top)
    if (top in sdk && target ~ /\//) target = "sdk/" target
    to = floor_of(target)
    if (to == 0) next   # Qt, the standard library, generated files
    from = floor_of(file)
    crossing = ""
    ftop = file; sub(/\/.*/, "", ftop); ttop = target; sub(/\/.*/, "", ttop)
    if (to > from) crossing = "floor " from " includes floor " to
    else if (from == 4 && to == 4 && ftop != ttop) crossing = "one deliverable includes the other"
    else if (file ~ /^sdk\// && target !~ /^sdk\//) crossing = "the sdk includes an implementation"
    else if (from == 4 && to == 3) crossing = "a deliverable includes a stand-in instead of its sdk contract"
    if (crossing != "") { print file ":" line ": " crossing ": " target; bad = 1 }
}
END {
    if (bad) exit 1
    print "floors: no include runs back up"
}'
