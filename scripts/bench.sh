#!/usr/bin/env bash
# Builds the benchmarks in Release into build-bench/ and runs them all.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/install-deps.sh
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIMVALE_BENCH=ON \
  -DBRIMVALE_TESTS=OFF "${launcher[@]}"
cmake --build build-bench -j "$(nproc)"
# Each benchmark program sits in its own folder; some draw and need a display.
run=()
[ -n "${DISPLAY:-}" ] || run=(xvfb-run -a -s "-screen 0 1280x720x24")
find build-bench/bench -type f -name 'bench_*' -perm -u+x | sort | while read -r b; do
  echo "== $b"
  "${run[@]}" "$b" "$@"
done
