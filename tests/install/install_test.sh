#!/usr/bin/env bash
# Installs lomix into a temporary prefix, then creates, lists, extracts and
# compares an archive with the installed program from other directories.
set -euo pipefail
cmake_command=$1 build_dir=$2 corpus=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/prefix"
"$cmake_command" --install "$build_dir" --prefix "$prefix" >/dev/null
lomix="$prefix/bin/lomix"
test -x "$lomix"
test -f "$prefix/share/man/man1/lomix.1"

mkdir -p "$scratch/src/docs" "$scratch/out"
head -c 20000 "$corpus/classic/canterbury/alice29.txt" >"$scratch/src/docs/alice.txt"
head -c 5000 "$corpus/classic/canterbury/fields.c" >"$scratch/src/fields.c"
cd "$scratch/src"
"$lomix" -2 "$scratch/a.lmx" docs/alice.txt fields.c >"$scratch/create.log"
grep -q '(text)' "$scratch/create.log"

# The text part reads like a plain file list.
listing=$(tr -d '\r' <"$scratch/a.lmx" | sed -n '1,3p')
[ "$(printf '%s\n' "$listing" | sed -n 1p)" = "lomix -2" ]
printf '%s\n' "$listing" | grep -q $'^20000\tdocs/alice.txt$'
printf '%s\n' "$listing" | grep -q $'^5000\tfields.c$'

cd "$scratch/out"
"$lomix" "$scratch/a.lmx" >"$scratch/extract.log"
cmp "$scratch/src/docs/alice.txt" docs/alice.txt
cmp "$scratch/src/fields.c" fields.c
[ "$(grep -c ': extracted' "$scratch/extract.log")" = 2 ]
grep -q 'a.lmx: 2 extracted$' "$scratch/extract.log"

cd "$scratch/src"
"$lomix" "$scratch/a.lmx" >"$scratch/compare.log"
[ "$(grep -c ': identical' "$scratch/compare.log")" = 2 ]
grep -q 'a.lmx: 2 identical$' "$scratch/compare.log"
echo "install test passed"
