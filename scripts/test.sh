#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite; the exit code is the result.
#
#   scripts/test.sh              the suite, in build/
#   scripts/test.sh --sanitize   the suite again, built with AddressSanitizer and
#                                UndefinedBehaviorSanitizer in build-sanitize/
#
# Further arguments go to ctest (for example -R tst_UpgradeRun).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

sanitize=
if [[ "${1:-}" == "--sanitize" ]]; then
    sanitize=1
    shift
fi

"$root/scripts/deps.sh"
if [[ -z "$sanitize" ]]; then
    build=${KOVARA_BUILD_DIR:-$root/build}
    KOVARA_BUILD_DIR=$build "$root/scripts/build.sh"
else
    build=${KOVARA_SANITIZE_BUILD_DIR:-$root/build-sanitize}
    flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
    # Warnings are errors in the normal tree; here GCC's sanitizer instrumentation
    # makes false "may be used uninitialized" warnings in the standard library.
    if [[ ! -f "$build/build.ninja" ]]; then
        cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOVARA_WERROR=OFF \
            -DCMAKE_CXX_FLAGS="$flags" \
            -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
            -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
            -DCMAKE_MODULE_LINKER_FLAGS="-fsanitize=address,undefined"
    fi
    cmake --build "$build"
    # Leaks inside Qt that no code of ours can free are listed, each with its reason.
    export LSAN_OPTIONS="suppressions=$root/scripts/sanitizer/lsan.supp:print_suppressions=0"
    # Full stacks for every allocation: Qt is built without frame pointers, and the
    # suppressions above name frames deep inside it.
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:fast_unwind_on_malloc=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
fi
cd "$build"
ctest --output-on-failure --no-tests=error -j "$(nproc)" "$@"
