#!/usr/bin/env bash
# Builds lomix with profile-guided optimisation trained on text: an
# instrumented build in build/pgo codes slices of English text and source code
# at levels 1, 4 and 6 (archive and extraction), then the same tree (the
# profiles are found by object path) is rebuilt from those profiles, with LTO
# if --lto is given. The binary gives the same
# archives as the plain build; only its speed differs.
# Usage: bench/pgo_build.sh [--lto]   ->  build/pgo/lomix
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
corpus="$root/../shared/corpus"
jobs=${LOMIX_JOBS:-6}
lto=OFF
[ "${1:-}" = --lto ] && lto=ON
profiles="$root/build/pgo-profiles"
rm -rf "$profiles"
cmake -S "$root" -B "$root/build/pgo" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLOMIX_BUILD_TESTS=OFF \
  -DLOMIX_PGO=GENERATE -DLOMIX_PGO_DIR="$profiles" -DLOMIX_LTO="$lto" >/dev/null
cmake --build "$root/build/pgo" -j "$jobs" --target lomix >/dev/null
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/in" "$scratch/out"
head -c 150000 "$corpus/classic/calgary/book1" > "$scratch/in/book1"
head -c 60000 "$corpus/text/enwik8-prefix.xml" > "$scratch/in/wiki.xml"
head -c 40000 "$corpus/code/glibc-2.36-malloc-stdio-libio-string.c" > "$scratch/in/code.c"
for level in 1 4 6; do
  (cd "$scratch/in" && "$root/build/pgo/lomix" "-$level" "../a$level.lmx" book1 wiki.xml code.c >/dev/null)
  (cd "$scratch/out" && "$root/build/pgo/lomix" "../a$level.lmx" >/dev/null && rm -f ./*)
done
cmake -S "$root" -B "$root/build/pgo" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLOMIX_BUILD_TESTS=OFF \
  -DLOMIX_PGO=USE -DLOMIX_PGO_DIR="$profiles" -DLOMIX_LTO="$lto" >/dev/null
cmake --build "$root/build/pgo" -j "$jobs" --target lomix >/dev/null
echo "$root/build/pgo/lomix"
