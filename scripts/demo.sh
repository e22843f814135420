#!/usr/bin/env bash
# Starts the application server on the demo database, then the host signed in as the demo
# user, with the CVexlora module in its frame.
set -euo pipefail
build="${1:-build}"
bin="$build/bin"

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "There is no display here. Run the demo under a virtual one:" >&2
  echo "  xvfb-run -a make demo" >&2
  exit 1
fi

server_pid=""
cleanup() { [[ -n "$server_pid" ]] && kill "$server_pid" 2>/dev/null || true; }
trap cleanup EXIT

address="127.0.0.1:7400"
if [[ -x "$bin/zvexlora-server" ]]; then
  db="$build/demo.db"
  init=()
  [[ -f "$db" ]] || init=(--init --demo)
  out=$(mktemp)
  "$bin/zvexlora-server" --db "$db" --listen 127.0.0.1:0 "${init[@]}" > "$out" &
  server_pid=$!
  for _ in $(seq 100); do
    grep -q '^listening on ' "$out" && break
    kill -0 "$server_pid" 2>/dev/null || { echo "The server did not start" >&2; exit 1; }
    sleep 0.1
  done
  address=$(sed -n 's/^listening on //p' "$out" | head -n 1)
  rm -f "$out"
  echo "Application server: $address"
fi

export PRUVIA_PASSWORD="${PRUVIA_PASSWORD:-${PRUVIA_DEMO_PASSWORD:-demo}}"
"$bin/pruvia-host" --server "$address" --user DEMO --company 1 \
  --client-version "26.0;$(date +%F)"
