#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/, and runs each for a while.
#
#   scripts/fuzz.sh [seconds per target, default 60] [target ...]
#
# Corpora grow in build-fuzz/corpus/<target>/ (seeded from fuzz/regression/);
# an input that crashes a target is written to fuzz/regression/<target>/, which
# the normal test suite replays. Exit code 1 when a target found a crash.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KOVARA_FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${1:-60}
shift || true

"$root/scripts/deps.sh"
if ! command -v clang++ >/dev/null 2>&1 || ! dpkg-query -W -f='${Status}' libclang-rt-14-dev 2>/dev/null | grep -q 'install ok installed'; then
    echo "fuzz: installing clang and its fuzzer runtime"
    as_root=()
    [[ $(id -u) -eq 0 ]] || as_root=(sudo)
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends clang libclang-rt-14-dev
fi

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g"
if [[ ! -f "$build/build.ninja" ]]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DKOVARA_FUZZ=ON -DCMAKE_CXX_FLAGS="$flags" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
        -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined"
fi
cmake --build "$build" --target fuzz_all

targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
    targets=($(cd "$root/fuzz/regression" && ls))
fi

export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
found=0
for target in "${targets[@]}"; do
    corpus=$build/corpus/$target
    mkdir -p "$corpus"
    cp -n "$root/fuzz/regression/$target/"* "$corpus/" 2>/dev/null || true
    # 1 MiB inputs, so documents can nest many thousands of levels deep.
    if ! "$build/fuzz/fuzz_$target" "$corpus" -max_total_time="$seconds" -max_len=1048576 -timeout=10 \
            -rss_limit_mb=4096 -print_final_stats=1 \
            -artifact_prefix="$root/fuzz/regression/$target/crash-" 2> "$build/fuzz-$target.log"; then
        found=1
        echo "fuzz: $target found a crash; the input is in fuzz/regression/$target/"
    fi
    runs=$(grep -E '^stat::number_of_executed_units' "$build/fuzz-$target.log" | awk '{print $2}')
    echo "fuzz: $target: ${runs:-?} runs in $seconds s"
done
exit $found
