#!/usr/bin/env bash
# Archive sizes with a candidate main dictionary embedded in lomix.
#
#   tools/measure_dictionary.sh [-j JOBS] [-s english|other|all] [-l LEVEL]
#                               [-w WORKDIR] [-x] [-n] DICT [LABEL]
#
# Builds lomix from a snapshot of the committed tree (git archive HEAD, taken
# once into WORKDIR/tree; -r takes it again) with DICT as data/dictionary.dic,
# then compresses each file of the set, one archive per file, each in a fresh
# directory WORKDIR/run/LABEL/<file>/ holding only a copy of the file (lomix
# writes its embedded dictionary there and reads dictionaries from there).
# Prints archive sizes, whether WRT was used ("text"), and the total; the table
# is also kept as WORKDIR/results/LABEL.tsv.
#
#   -s english  the English texts the dictionary is tuned for (default)
#   -s other    every other file of the shared corpus (the no-regression check)
#   -x          also extract each archive and compare it with the file
#   -n          build without WRT instead (DICT is still embedded, never used)
# Defaults: 8 jobs, level 4, WORKDIR /tmp/lomix-measure-$USER, LABEL from DICT.
set -euo pipefail
jobs=8
set_name=english
level=4
work=/tmp/lomix-measure-${USER:-$(id -un)}
extract=0
refresh=0
no_wrt=0
while getopts "j:s:l:w:xrn" opt; do
  case $opt in
    j) jobs=$OPTARG ;;
    s) set_name=$OPTARG ;;
    l) level=$OPTARG ;;
    w) work=$OPTARG ;;
    x) extract=1 ;;
    r) refresh=1 ;;
    n) no_wrt=1 ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] && [ $# -le 2 ] || { sed -n '2,20p' "$0"; exit 2; }
dict=$(realpath "$1")
label=${2:-$(basename "$dict" .dic)}
[ -f "$dict" ] || { echo "measure_dictionary: no file $dict" >&2; exit 1; }

top=$(cd "$(dirname "$0")/.." && pwd)
corpus=$(cd "$top/../shared/corpus" 2>/dev/null && pwd || echo /work/shared/corpus)

english=(
  classic/calgary/book1 classic/calgary/book2
  classic/calgary/paper1 classic/calgary/paper2 classic/calgary/paper3
  classic/calgary/paper4 classic/calgary/paper5 classic/calgary/paper6
  classic/canterbury/alice29.txt classic/canterbury/asyoulik.txt
  classic/canterbury/lcet10.txt classic/canterbury/plrabn12.txt
  classic/large/bible.txt classic/large/world192.txt
  text/enwik8-prefix.xml text/war-and-peace-en.txt text/brown-ca-cf.txt
)
case $set_name in
  english) files=("${english[@]}") ;;
  other | all)
    mapfile -t files < <(tail -n +2 "$corpus/MANIFEST.tsv" | cut -f1)
    if [ "$set_name" = other ]; then
      mapfile -t files < <(printf '%s\n' "${files[@]}" | grep -vxF -f <(printf '%s\n' "${english[@]}"))
    fi ;;
  *) echo "measure_dictionary: unknown set $set_name" >&2; exit 2 ;;
esac

# The program: a private snapshot of the committed sources, so that work in
# progress in the shared tree can neither break nor change a measurement.
mkdir -p "$work"
exec 9>"$work/.lock"
flock 9
tree=$work/tree
if [ $refresh = 1 ] || [ ! -f "$tree/CMakeLists.txt" ]; then
  rm -rf "$tree" "$work/build" "$work/build-nowrt"
  mkdir -p "$tree"
  git -C "$top" archive HEAD | tar -x -C "$tree"
fi
build=$work/build
flags=""
if [ $no_wrt = 1 ]; then build=$work/build-nowrt; flags=-DLOMIX_WITHOUT_WRT; fi
cmp -s "$dict" "$tree/data/dictionary.dic" || cp "$dict" "$tree/data/dictionary.dic"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$tree" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLOMIX_BUILD_TESTS=OFF \
    -DCMAKE_CXX_FLAGS="$flags" >/dev/null
fi
ninja -C "$build" -j6 lomix >/dev/null
bin=$work/bin/$label
mkdir -p "$bin"
cp "$build/lomix" "$bin/lomix"
flock -u 9

run=$work/run/$label
rm -rf "$run"
mkdir -p "$run" "$work/results"

# One file: prints "file bytes archive-bytes text|-".
run_one() {
  local file=$1 dir name out size text
  name=$(basename "$file")
  dir=$run/$(echo "$file" | tr / _)
  mkdir -p "$dir/x"
  cp "$corpus/$file" "$dir/$name"
  out=$(cd "$dir" && "$bin/lomix" "-$level" a.lmx "$name" 2>&1) || { echo "$file failed: $out" >&2; return 1; }
  size=$(stat -c %s "$dir/a.lmx")
  if [ "$extract" = 1 ]; then
    (cd "$dir/x" && "$bin/lomix" ../a.lmx >/dev/null 2>&1) && cmp -s "$dir/x/$name" "$corpus/$file" ||
      { echo "$file: extraction does not restore it" >&2; return 1; }
  fi
  case $out in *"(text)"*) text=text ;; *) text=- ;; esac
  echo "$file $(stat -c %s "$corpus/$file") $size $text"
  rm -rf "$dir"
}
export -f run_one
export run bin corpus level extract

# Largest files first, so the parallel runs end together.
printf '%s\n' "${files[@]}" | while read -r f; do echo "$(stat -c %s "$corpus/$f") $f"; done |
  sort -rn | cut -d' ' -f2 | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} >"$run/results.txt"

result=$work/results/$label.tsv
{
  printf 'file\tbytes\tarchive\twrt\n'
  for f in "${files[@]}"; do grep "^$f " "$run/results.txt" | tr ' ' '\t'; done
} >"$result"
[ "$(wc -l <"$result")" -eq $((${#files[@]} + 1)) ] || { echo "measure_dictionary: some files failed" >&2; exit 1; }
awk -F'\t' -v label="$label" 'NR > 1 { printf "%-48s %10d %10d %s\n", $1, $2, $3, $4; t += $3 }
  END { printf "%-48s %21d  (%s)\n", "total", t, label }' "$result"
