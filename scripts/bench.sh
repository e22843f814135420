#!/usr/bin/env bash
# Runs every benchmark program of a build. Each prints its own lines
#   ratio NAME VALUE goal <= LIMIT
# (or "goal >= LIMIT" for a figure that must not fall below its limit) on standard output;
# its detailed table goes to BUILD/bench-NAME.log.
set -uo pipefail
build="${1:-build}"
bin="$build/bin"

shopt -s nullglob
programs=("$bin"/bench_*)
if [[ ${#programs[@]} -eq 0 ]]; then
  echo "No benchmark programs in $bin (is Google Benchmark installed?)" >&2
  exit 1
fi

status=0
lines=()
for program in "${programs[@]}"; do
  [[ -x "$program" ]] || continue
  name=$(basename "$program")
  log="$build/$name.log"
  if ! output=$("$program" 2>"$log"); then
    echo "$name failed; see $log" >&2
    status=1
  fi
  [[ -n "$output" ]] && echo "$output" && lines+=("$output")
done

# Summary: how many goals the run met.
printf '%s\n' "${lines[@]}" | awk '$1 == "ratio" { n++; if ($5 == ">=" ? $3 + 0 >= $6 + 0 : $3 + 0 <= $6 + 0) met++ }
  END { if (n) printf "goals met: %d of %d\n", met, n }'
exit $status
