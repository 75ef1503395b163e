#!/usr/bin/env bash
# Installs lomix into a temporary prefix, then creates, lists, extracts and
# compares an archive with the installed program from other directories.
set -euo pipefail
cmake_command=$1 build_dir=$2 corpus=$3 program_flags=${4:-}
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

# The library: header, static library, pkg-config file and CMake package.
test -f "$prefix/include/lomix/lomix.h"
libdir=$(dirname "$(find "$prefix" -name liblomix.a | head -n 1)")
test -f "$libdir/liblomix.a"
test -f "$libdir/pkgconfig/lomix.pc"
test -f "$libdir/cmake/lomix/lomixConfig.cmake"
example_src=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../examples" && pwd)
"$cmake_command" -S "$example_src" -B "$scratch/example-build" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_CXX_FLAGS="$program_flags" -DCMAKE_EXE_LINKER_FLAGS="$program_flags" >/dev/null
"$cmake_command" --build "$scratch/example-build" >/dev/null
mkdir -p "$scratch/use"
cd "$scratch/use"
cp "$scratch/src/fields.c" .
"$scratch/example-build/lomix_example" work fields.c >"$scratch/example.log"
cmp fields.c work/restored/fields.c
if command -v pkg-config >/dev/null; then
  flags=$(PKG_CONFIG_PATH="$libdir/pkgconfig" pkg-config --cflags --libs lomix)
  c++ -std=c++17 $program_flags -o "$scratch/example-pc" "$example_src/lomix_example.cpp" $flags
  "$scratch/example-pc" work2 fields.c >/dev/null
  cmp fields.c work2/restored/fields.c
fi
echo "install test passed"
