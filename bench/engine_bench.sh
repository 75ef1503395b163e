#!/usr/bin/env bash
# Builds the engine in Release and times compression and decompression of
# corpus files through it (or through the lomix program with --binary).
# Usage: bench/engine_bench.sh [--levels 1,2,3] [--binary] [FILE...]
#   FILE: paths, or names relative to ../shared/corpus/ (default: a mixed set).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
corpus=$(cd "$root/../shared/corpus" 2>/dev/null && pwd || true)
build="$root/build/bench"
levels=1,2,3
binary=0
files=()
while [ $# -gt 0 ]; do
  case "$1" in
    --levels) levels=$2; shift 2 ;;
    --binary) binary=1; shift ;;
    -h|--help) sed -n 2,5p "$0"; exit 0 ;;
    *) files+=("$1"); shift ;;
  esac
done
[ ${#files[@]} -gt 0 ] || files=(classic/calgary/book1 classic/calgary/obj2 classic/calgary/pic bin/busybox
                                 classic/canterbury/kennedy.xls code/boost-1.74-beast.hpp)
paths=()
for f in "${files[@]}"; do
  if [ -f "$f" ]; then paths+=("$f"); elif [ -f "$corpus/$f" ]; then paths+=("$corpus/$f"); else
    echo "no such file: $f" >&2; exit 2; fi
done

jobs=${LOMIX_JOBS:-6}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLOMIX_BUILD_TESTS=OFF \
  -DLOMIX_BUILD_BENCH=ON >/dev/null
if [ "$binary" = 0 ]; then
  cmake --build "$build" -j "$jobs" --target lomix_engine_bench >/dev/null
  exec "$build/bench/lomix_engine_bench" "$levels" "${paths[@]}"
fi

# Through the program: one archive per file and level, timed by the shell
# (wall clock), restored into a scratch directory and compared.
cmake --build "$build" -j "$jobs" --target lomix >/dev/null
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
printf '%-34s %5s %10s %10s %7s %9s %9s\n' file level bytes archive bpb "comp KB/s" "dec KB/s"
IFS=, read -r -a levelList <<<"$levels"
for p in "${paths[@]}"; do
  name=${p#"$corpus/"}
  bytes=$(stat -c %s "$p")
  for level in "${levelList[@]}"; do
    rm -rf "$scratch"/*
    mkdir -p "$scratch/in" "$scratch/out"
    cp "$p" "$scratch/in/data"
    t0=$(date +%s.%N)
    (cd "$scratch/in" && "$build/lomix" "-$level" ../a.lmx data >/dev/null)
    t1=$(date +%s.%N)
    (cd "$scratch/out" && "$build/lomix" ../a.lmx >/dev/null)
    t2=$(date +%s.%N)
    cmp -s "$p" "$scratch/out/data" || echo "ROUND TRIP FAILED: $name level $level" >&2
    size=$(stat -c %s "$scratch/a.lmx")
    awk -v n="$name" -v l="$level" -v b="$bytes" -v s="$size" -v t0="$t0" -v t1="$t1" -v t2="$t2" \
        'BEGIN { printf "%-34s %5d %10d %10d %7.3f %9.1f %9.1f\n", n, l, b, s, 8*s/b, b/1024/(t1-t0), b/1024/(t2-t1) }'
  done
done
