#!/usr/bin/env bash
# Installs the Debian packages a make target needs, when missing: run, test, bench or fuzz.
set -euo pipefail
need=${1:-test}
run=(g++ cmake make pkg-config libncurses-dev)
test=("${run[@]}" libgtest-dev libgmock-dev python3 python3-dbf python3-dbfread tmux)
bench=("${run[@]}" libbenchmark-dev python3 lua5.4)
fuzz=("${run[@]}" clang libclang-rt-14-dev)
case "$need" in
  run) packages=("${run[@]}") ;;
  test) packages=("${test[@]}") ;;
  bench) packages=("${bench[@]}") ;;
  fuzz) packages=("${fuzz[@]}") ;;
  *) echo "usage: $0 run|test|bench|fuzz" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi
