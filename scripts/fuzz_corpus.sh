#!/usr/bin/env bash
# Rebuilds the fuzz targets' seed corpus (tests/fuzz/corpus) from the damaged files the driver tests make,
# and memory files written by vexor itself. Usage: scripts/fuzz_corpus.sh [build folder]
set -euo pipefail
build=${1:-build}
out=$(cd "$(dirname "$0")/.." && pwd)/tests/fuzz/corpus
rm -rf "$out/dbf" "$out/dbt" "$out/ntx" "$out/memfile"
VEXOR_FUZZ_CORPUS=$out "$build/tests/test_rdd" \
  --gtest_filter='DbfFile.*:NtxDamage.*:DamagedFiles.*:SharedIndex.*' >/dev/null
# Memory files: one of each type, and the same cut short and with a bad type.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && "$OLDPWD/$build/vexor" --eval 'c := "text"' 'n := 12.5' 'd := DATE()' 'l := .T.' \
  '__MSAVE("all", "*", .T.)' >/dev/null)
mkdir -p "$out/memfile"
cp "$work"/[Aa][Ll][Ll].[Mm][Ee][Mm] "$out/memfile/four-types"
head -c 40 "$out/memfile/four-types" >"$out/memfile/cut-short"
python3 - "$out/memfile/four-types" "$out/memfile/bad-type" <<'PY'
import sys
b = bytearray(open(sys.argv[1], 'rb').read())
b[11] = 0xD8
open(sys.argv[2], 'wb').write(bytes(b))
PY
ls "$out"/* | wc -l
