#!/usr/bin/env bash
# Records the sha256 of lomix archives of a few corpus files at levels 1, 4
# and 6 (WRT included, so both binaries must embed the same dictionary), one
# line per file and level, so that a speed change can be shown to
# leave every coded byte as it was: run it before and after and diff.
# Usage: bench/archive_hashes.sh LOMIX_BINARY [FILE...] > hashes.txt
#   FILE: paths, or names relative to ../shared/corpus/ (default: a mixed set).
#   LOMIX_ARCHIVE_ARGS: options added to every create; --no-checksums leaves out
#   the checksum trailer (which records modification times), for comparing with
#   a build older than the trailer.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
corpus=$(cd "$root/../shared/corpus" 2>/dev/null && pwd || true)
[ $# -ge 1 ] || { sed -n 2,10p "$0"; exit 2; }
read -r -a extra <<<"${LOMIX_ARCHIVE_ARGS:-}"
binary=$(realpath "$1"); shift
files=("$@")
[ ${#files[@]} -gt 0 ] || files=(classic/calgary/book1 classic/calgary/obj2 classic/calgary/paper1
                                 classic/canterbury/kennedy.xls code/boost-1.74-beast.hpp text/fortunes-de.txt)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
jobs=()
n=0
for f in "${files[@]}"; do
  if [ -f "$f" ]; then p=$(realpath "$f"); elif [ -f "$corpus/$f" ]; then p="$corpus/$f"; else
    echo "no such file: $f" >&2; exit 2; fi
  for level in 1 4 6; do
    n=$((n + 1))
    d="$scratch/$n"
    mkdir -p "$d"
    cp "$p" "$d/$(basename "$p")"
    ( cd "$d" && "$binary" "-$level" ${extra[@]+"${extra[@]}"} a.lmx "$(basename "$p")" >/dev/null 2>&1 &&
      printf '%s %s %s\n' "$(sha256sum < a.lmx | cut -c1-64)" "$level" "$f" > line ) &
    jobs+=($!)
  done
done
for j in "${jobs[@]}"; do wait "$j"; done
for i in $(seq 1 $n); do cat "$scratch/$i/line" 2>/dev/null || echo "FAILED job $i"; done
