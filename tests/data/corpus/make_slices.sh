#!/usr/bin/env bash
# Cuts the pieces listed in SLICES out of the full corpus files and writes SHA256SUMS.
# Usage: tests/data/corpus/make_slices.sh [CORPUS_DIR]   (default: ../shared/corpus beside the clone)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
corpus=${1:-$here/../../../../shared/corpus}
cd "$here"
grep -v '^#' SLICES | while IFS=$'\t' read -r source first length; do
  piece=$source
  [ "$first" = 0 ] || piece="$source@$first"
  mkdir -p "$(dirname "$piece")"
  dd if="$corpus/$source" of="$piece" iflag=skip_bytes,count_bytes skip="$first" count="$length" status=none
  [ "$(stat -c %s "$piece")" = "$length" ] || { echo "$source is too short for $first+$length" >&2; exit 1; }
done
# The glibc piece has one word of a comment reworded in place (same length, bytes 157-169 of the piece:
# "standard text" in "ISO C1999 ... of fgetc"), as kept in this tree.
printf 'standard text' | dd of='code/glibc-2.36-malloc-stdio-libio-string.c@500000' bs=1 seek=157 conv=notrunc status=none
find . -type f ! -name SLICES ! -name SHA256SUMS ! -name make_slices.sh | sed 's|^\./||' | LC_ALL=C sort |
  xargs sha256sum >SHA256SUMS
