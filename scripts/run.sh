#!/usr/bin/env bash
# Installs what is missing, builds, and starts the client from build/app/.
# Without a display the client runs under Xvfb: once its main window shows, a
# screenshot goes to build/screenshot.png and the client is ended a few seconds later.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KOVARA_BUILD_DIR:-$root/build}
app=$build/app

"$root/scripts/deps.sh"
"$root/scripts/build.sh"
"$root/scripts/first-deployment.sh" "$app"

cd "$app"
if [[ -n "${DISPLAY:-}" ]]; then
    exec ./KovaraAC
fi

display=:$(( 90 + RANDOM % 100 ))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
client_pid=
cleanup() {
    [[ -n "$client_pid" ]] && kill "$client_pid" 2>/dev/null || true
    kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

./KovaraAC &
client_pid=$!
shown=
for _ in $(seq 100); do
    if xwininfo -root -tree 2>/dev/null | grep -q '"Kovara-AC"'; then shown=1; break; fi
    kill -0 "$client_pid" 2>/dev/null || break
    sleep 0.2
done
if [[ -z "$shown" ]]; then
    echo "run: the main window did not show" >&2
    exit 1
fi
sleep 2   # let the first paint finish
xwd -root -silent | convert xwd:- "$build/screenshot.png"
echo "run: screenshot saved to $build/screenshot.png"
sleep 3
kill "$client_pid" 2>/dev/null || true
wait "$client_pid" 2>/dev/null || true
client_pid=
