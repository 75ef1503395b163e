#!/usr/bin/env bash
# Codes a few corpus files through the coding engine alone (no WRT, no
# dictionary) at levels 1, 4, 6 and 9 (or those asked for) and prints the sha256 of each coded stream, one
# line per file and level: the same lines before and after a speed change show
# that it keeps every coded byte. Builds the driver from the tree given.
# Usage: bench/stream_hashes.sh [--tree DIR] [--levels 1,4,6,9] [--jobs N] [FILE...] > hashes.txt
#   DIR: a lomix source tree (default: this one), built Release in DIR/build/stream-hashes
#   FILE: paths, or names relative to ../shared/corpus/ (default: a mixed set, 200 KB slices)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
corpus=$(cd "$root/../shared/corpus" 2>/dev/null && pwd || true)
tree=$root
levels=1,4,6,9
# Level 9 holds 3.4 GB resident per job (huge pages from 32 KB of input): 4 at a time by default.
jobs=${LOMIX_JOBS:-4}
files=()
while [ $# -gt 0 ]; do
  case "$1" in
    --tree) tree=$(cd "$2" && pwd); shift 2 ;;
    --levels) levels=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    -h|--help) sed -n 2,8p "$0"; exit 0 ;;
    *) files+=("$1"); shift ;;
  esac
done
[ ${#files[@]} -gt 0 ] || files=(classic/calgary/book1 classic/calgary/obj2 classic/calgary/pic
                                 classic/canterbury/kennedy.xls code/boost-1.74-beast.hpp text/enwik8-prefix.xml)
build="$tree/build/stream-hashes"
if [ -f "$tree/bench/CMakeLists.txt" ]; then
  cmake -S "$tree" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLOMIX_BUILD_TESTS=OFF \
    -DLOMIX_BUILD_BENCH=ON >/dev/null
  cmake --build "$build" -j "$jobs" --target lomix_stream_code >/dev/null
  ln -sf bench/lomix_stream_code "$build/stream_code"
else
  # An older tree without the benchmark targets: link its driver by hand.
  driver="$tree/bench/stream_code.cpp"
  [ -f "$driver" ] || driver="$root/bench/stream_code.cpp"
  cmake -S "$tree" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLOMIX_BUILD_TESTS=OFF >/dev/null
  cmake --build "$build" -j "$jobs" --target lomix_coding >/dev/null
  c++ -std=c++17 -O2 -I"$tree/src" "$driver" \
    "$build/liblomix_coding.a" "$build/liblomix_models.a" "$build/liblomix_modelling.a" \
    $( [ -f "$build/liblomix_platform.a" ] && echo "$build/liblomix_platform.a" ) -o "$build/stream_code"
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
n=0
IFS=, read -r -a levelList <<<"$levels"
for f in "${files[@]}"; do
  if [ -f "$f" ]; then p=$f; elif [ -f "$corpus/$f" ]; then p="$corpus/$f"; else echo "no such file: $f" >&2; exit 2; fi
  n=$((n + 1))
  head -c 200000 "$p" > "$scratch/in$n"
  for level in "${levelList[@]}"; do echo "$n $level $f"; done
done > "$scratch/list"
# shellcheck disable=SC2016
xargs -P "$jobs" -L 1 sh -c '"$0" "$2" "$1/in$3" > "$1/out$3.$2" && sha256sum < "$1/out$3.$2" | cut -c1-64 > "$1/sum$3.$2"' \
  "$build/stream_code" "$scratch" < <(awk '{print $2, $1}' "$scratch/list")
while read -r i level f; do printf '%s %s %s\n' "$(cat "$scratch/sum$i.$level" 2>/dev/null || echo FAILED)" "$level" "$f"; done < "$scratch/list"
