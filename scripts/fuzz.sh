#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each for the given
# number of seconds (default 20). A crash fails the run; its input is left in
# build-fuzz/crashes/ and belongs, renamed, under tests/fixtures/fuzz/<target>/ so that
# the ordinary test run replays it. The runs start from a fixed, printed seed
# (BRIMVALE_FUZZ_SEED, default 1907), so a run can be repeated exactly and a longer run
# with the same seed covers what a shorter one tried; a different seed explores further.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds=${1:-20}
seed=${BRIMVALE_FUZZ_SEED:-1907}

launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$root"
  export CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DBRIMVALE_FUZZ=ON -DBRIMVALE_TESTS=OFF "${launcher[@]}"
cmake --build build-fuzz -j "$(nproc)"

mkdir -p build-fuzz/crashes
# The same leak suppressions as the test run: system libraries that keep caches until exit.
export LSAN_OPTIONS="suppressions=$root/tests/sanitizer/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
status=0
for target in build-fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="build-fuzz/corpus/$name"
  mkdir -p "$corpus"
  seeds=()
  [ -d "tests/fixtures/fuzz/$name" ] && seeds=("tests/fixtures/fuzz/$name")
  echo "fuzzing $name for ${seconds}s (seed $seed)"
  # -close_fd_mask=1: the readers log every fault to standard output.
  if ! "$target" -seed="$seed" -max_total_time="$seconds" -print_final_stats=0 -close_fd_mask=1 \
       -artifact_prefix="build-fuzz/crashes/$name-" "$corpus" "${seeds[@]}"; then
    echo "fuzz target $name found a crash: see build-fuzz/crashes/"
    status=1
  fi
done
exit $status
