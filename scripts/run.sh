#!/usr/bin/env bash
# Builds and starts the client: installs missing packages, builds the `brimvale` program
# as a Release build into build-release/ and runs it with this script's arguments (a first
# argument is the resource root folder).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/install-deps.sh

launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$root"
  export CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}"
cmake --build build-release -j "$(nproc)" --target brimvale

exec build-release/app/brimvale "$@"
