#!/usr/bin/env bash
# Starts the application server on the demo database, then the host signed in as the demo
# user, with the CVexlora module in its frame.
set -euo pipefail
build="${1:-build}"
bin="$build/bin"

# Without a display the demo runs under a virtual one, and leaves a picture of its window.
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  if ! command -v xvfb-run > /dev/null; then
    echo "There is no display here and no virtual one (xvfb-run): run 'make demo' as root once to install it." >&2
    exit 1
  fi
  echo "There is no display here: the demo runs under a virtual display (Xvfb)."
  echo "A picture of its window goes to $build/artifacts/demo-window.png once it is up; Ctrl+C ends it."
  export PRUVIA_DEMO_SNAPSHOT="$build/artifacts/demo-window.png"
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi

# The clerk's number and date formats come from the locale; without one of the user's, the
# demo speaks as a clerk in Colombia does.
locale=()
case "${LC_ALL:-${LC_NUMERIC:-${LANG:-}}}" in
  "" | C | C.* | POSIX) locale=(LANG=es_CO.UTF-8 LC_ALL= LC_NUMERIC=) ;;
esac

snapshot=()
if [[ -n "${PRUVIA_DEMO_SNAPSHOT:-}" ]]; then
  mkdir -p "$(dirname "$PRUVIA_DEMO_SNAPSHOT")"
  snapshot=(--snapshot "$PRUVIA_DEMO_SNAPSHOT")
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
env "${locale[@]}" "$bin/pruvia-host" --server "$address" --user DEMO --company 1 \
  --client-version "26.0;$(date +%F)" "${snapshot[@]}"
