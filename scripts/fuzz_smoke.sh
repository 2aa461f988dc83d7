#!/usr/bin/env bash
# Runs the file readers' fuzz targets a fixed number of times each over their seed corpus
# (tests/fuzz/corpus/<reader>), so that a reader that crashes on damaged input fails the run.
# Usage: scripts/fuzz_smoke.sh [build folder]   FUZZ_RUNS sets the runs per target (default 4000).
set -uo pipefail
build=${1:-build-fuzz}
runs=${FUZZ_RUNS:-4000}
root=$(cd "$(dirname "$0")/.." && pwd)
failed=0
for reader in dbf dbt ntx memfile; do
  bin=$build/tests/fuzz/fuzz_$reader
  work=$(mktemp -d)
  log=$(mktemp)
  # New inputs go to a scratch copy: the committed seeds stay as they are.
  cp "$root/tests/fuzz/corpus/$reader"/* "$work"/ 2>/dev/null
  if "$bin" -runs="$runs" -max_total_time=120 -rss_limit_mb=1024 "$work" >"$log" 2>&1; then
    echo "fuzz_$reader: $runs runs, $(ls "$work" | wc -l) inputs, no crash"
  else
    echo "fuzz_$reader: FAILED"
    tail -40 "$log"
    failed=1
  fi
  rm -rf "$work" "$log"
done
exit $failed
