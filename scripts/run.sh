#!/usr/bin/env bash
# Builds and starts the client: installs missing packages, builds the `brimvale` program and
# the local backend stand-in as a Release build into build-release/ and runs the client with
# this script's arguments (a first argument is the resource root folder).
#
# Unless BRIMVALE_BACKEND_URL names a backend already, the stand-in is started beside the
# client on free loopback ports (TLS, the shipped sample data, its state kept under
# ${XDG_STATE_HOME:-~/.local/state}/brimvale/) and its addresses are handed to the client
# in BRIMVALE_BACKEND_URL, BRIMVALE_BACKEND_CA_FILE and BRIMVALE_BACKEND_KEY_FILE. The
# client reads them once its login pieces and deployment settings are started by the
# application shell; until then it starts as before and the stand-in runs beside it unused.
# The stand-in is stopped when the client ends.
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

client=build-release/app/brimvale
if [[ -n "${BRIMVALE_BACKEND_URL:-}" ]]; then
  exec "$client" "$@"
fi

state_dir="${XDG_STATE_HOME:-$HOME/.local/state}/brimvale"
mkdir -p "$state_dir"
chmod 700 "$state_dir"
run_dir=$(mktemp -d "${TMPDIR:-/tmp}/brimvale-run-XXXXXX")
standin_pid=
stop_standin() {
  if [[ -n "$standin_pid" ]]; then
    kill "$standin_pid" 2>/dev/null || true
    wait "$standin_pid" 2>/dev/null || true
    standin_pid=
  fi
  rm -rf "$run_dir"
}
trap stop_standin EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

build-release/tools/backend-standin/standin/brimvale-backend-standin --tls \
  --data tools/backend-standin/data --state "$state_dir/standin-state.json" \
  --ready-file "$run_dir/ready" --log "$run_dir/standin.log" &
standin_pid=$!

# The ready file is written whole (renamed into place) once both listeners are up.
for _ in $(seq 100); do
  [[ -f "$run_dir/ready" ]] && break
  if ! kill -0 "$standin_pid" 2>/dev/null; then
    echo "run.sh: the backend stand-in stopped before it was ready:" >&2
    cat "$run_dir/standin.log" >&2 2>/dev/null || true
    standin_pid=
    exit 1
  fi
  sleep 0.1
done
if [[ ! -f "$run_dir/ready" ]]; then
  echo "run.sh: the backend stand-in was not ready within 10 s:" >&2
  cat "$run_dir/standin.log" >&2 2>/dev/null || true
  exit 1
fi

ready_value() { sed -n "s/^$1=//p" "$run_dir/ready"; }
BRIMVALE_BACKEND_URL=$(ready_value http_url)
BRIMVALE_BACKEND_CA_FILE=$(ready_value ca_file)
BRIMVALE_BACKEND_KEY_FILE="$root/tools/backend-standin/data/dev-signing-key"
export BRIMVALE_BACKEND_URL BRIMVALE_BACKEND_CA_FILE BRIMVALE_BACKEND_KEY_FILE

status=0
"$client" "$@" || status=$?
exit "$status"
