#!/usr/bin/env bash
# Builds and starts the client: installs missing packages, builds the `brimvale` program
# and the local backend stand-in `brimvale-backend-standin` as a Release build into
# build-release/ and runs the client with this script's arguments (a first argument is
# the resource root folder).
#
# Unless BRIMVALE_BACKEND_URL is already set (a backend of your choice), the stand-in is
# started in the background on 127.0.0.1 with TLS, free ports and the shipped sample data;
# BRIMVALE_BACKEND_URL, BRIMVALE_BACKEND_CA_FILE and BRIMVALE_BACKEND_KEY_FILE are exported
# for the client, and the stand-in is stopped when the client ends (or on Ctrl-C). The
# client reads these variables only once its login pieces and deployment settings exist;
# until then it starts as before and the stand-in runs beside it unused.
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
cmake --build build-release -j "$(nproc)" --target brimvale brimvale-backend-standin

if [[ -n "${BRIMVALE_BACKEND_URL:-}" ]]; then
  exec build-release/app/brimvale "$@"
fi

run_dir=$(mktemp -d)
standin_pid=""
cleanup() {
  if [[ -n "$standin_pid" ]]; then
    kill -TERM "$standin_pid" 2>/dev/null || true
    wait "$standin_pid" 2>/dev/null || true
  fi
  rm -rf "$run_dir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

build-release/tools/backend-standin/standin/brimvale-backend-standin --tls \
  --ready-file "$run_dir/ready" --log "$run_dir/standin.log" &
standin_pid=$!

for _ in $(seq 100); do
  [[ -f "$run_dir/ready" ]] && break
  if ! kill -0 "$standin_pid" 2>/dev/null; then
    echo "The backend stand-in stopped before it was ready:" >&2
    cat "$run_dir/standin.log" >&2 || true
    standin_pid=""
    exit 1
  fi
  sleep 0.1
done
if [[ ! -f "$run_dir/ready" ]]; then
  echo "The backend stand-in was not ready within 10 s:" >&2
  cat "$run_dir/standin.log" >&2 || true
  exit 1
fi

ready_value() { sed -n "s/^$1=//p" "$run_dir/ready"; }
# The client reads keys only from files of mode 0600: a private copy of the shipped key.
install -m 0600 tools/backend-standin/data/dev-signing-key "$run_dir/signing-key"
export BRIMVALE_BACKEND_URL="$(ready_value http_url)"
export BRIMVALE_BACKEND_CA_FILE="$(ready_value ca_file)"
export BRIMVALE_BACKEND_KEY_FILE="$run_dir/signing-key"

status=0
build-release/app/brimvale "$@" || status=$?
exit "$status"
