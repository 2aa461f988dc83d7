#!/usr/bin/env bash
# Runs every benchmark program of a build folder, then sums up their targets:
# each one runs even when another misses; the status is 1 when any missed or failed.
set -uo pipefail
dir=${1:-build-bench}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
failed=()
for b in "$dir"/bench/bench_*; do
  [ -x "$b" ] || continue
  name=$(basename "$b")
  echo "== $name"
  "$b" 2>&1 | tee -a >(sed "s/^/$name: /" >>"$log")
  status=${PIPESTATUS[0]}
  ((status == 0)) || failed+=("$name (status $status)")
done
sleep 0.2  # let the log's writer finish
met=$(grep -c ' met$' "$log" || true)
missed=$(grep ' MISSED$' "$log" || true)
echo
echo "== summary: $met targets met, $(printf '%s' "$missed" | grep -c . || true) missed"
[ -n "$missed" ] && printf '%s\n' "$missed" | sed 's/^/  missed: /'
for f in "${failed[@]}"; do echo "  failed: $f"; done
[ -z "$missed" ] && ((${#failed[@]} == 0))
