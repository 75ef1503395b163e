#!/usr/bin/env bash
# Runs the example program in a scratch directory on a small text and a
# binary file, and checks that what it extracted equals what it stored.
set -euo pipefail
example=$1 data=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
mkdir in
for i in $(seq 1 300); do echo "Line $i of a small text file, with the same words again and again."; done >in/text.txt
head -c 3000 "$data/wrt/dictionary/latin1_cp850.dic" >in/data.bin
"$example" work in/text.txt in/data.bin >log
cmp in/text.txt work/restored/in/text.txt
cmp in/data.bin work/restored/in/data.bin
grep -q '^in/text.txt: stored' log
[ "$(grep -c ': extracted' log)" = 2 ]
grep -q '^stream: ' log
echo "example test passed"
