#!/usr/bin/env bash
# Configures (once) and builds the client into build/; build/app/ is the ready application.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KOVARA_BUILD_DIR:-$root/build}

if [[ ! -f "$build/build.ninja" ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOVARA_WERROR=ON
fi
cmake --build "$build" "$@"
