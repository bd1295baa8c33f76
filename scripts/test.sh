#!/usr/bin/env bash
# Builds and runs every test: installs missing packages, builds with AddressSanitizer
# and UndefinedBehaviorSanitizer into build/, runs CTest (GL tests on a private Xvfb,
# sound on OpenAL's null device), then fuzzes each fuzz target briefly with clang.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/install-deps.sh

jobs=$(nproc)
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$root"
  export CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRIMVALE_SANITIZE=ON "${launcher[@]}"
cmake --build build -j "$jobs"

export MESA_SHADER_CACHE_DISABLE=true ALSOFT_DRIVERS=null
ctest_cmd=(ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600)
# Then each test program once as a whole process in shuffled order (fixed, printed seed;
# same environment as under CTest; a time limit each), so state one test leaves for the
# next shows up.
whole_cmd=(scripts/whole-programs.py build --seed "${BRIMVALE_SHUFFLE_SEED:-1907}" --timeout 900 -j "$jobs")
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1280x720x24" "${ctest_cmd[@]}"
  xvfb-run -a -s "-screen 0 1280x720x24" "${whole_cmd[@]}"
else
  "${ctest_cmd[@]}"
  "${whole_cmd[@]}"
fi

# The engine's threaded tests once more under ThreadSanitizer (the "tsan" preset).
if [ "${BRIMVALE_SKIP_TSAN:-0}" != "1" ]; then
  cmake --preset tsan "${launcher[@]}"
  cmake --build --preset tsan -j "$jobs"
  ctest --preset tsan -j "$jobs"
fi

if [ "${BRIMVALE_SKIP_FUZZ:-0}" != "1" ] && [ -d fuzz ] && ls fuzz/*.cpp >/dev/null 2>&1; then
  scripts/fuzz.sh "${BRIMVALE_FUZZ_SECONDS:-20}"
fi
