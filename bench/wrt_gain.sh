#!/usr/bin/env bash
# Archive sizes with the program's choice of kind, with WRT wherever it
# verifies, and without WRT, one archive per file, at one level.
#
#   bench/wrt_gain.sh [-l LEVEL] [-j JOBS] FILE...
#
# Builds three Release programs: build/wrt-gain (as released),
# build/wrt-gain-always (LOMIX_WRT_WHEREVER_VERIFIED: every verified WRT
# stream is kept) and build/wrt-gain-off (LOMIX_WITHOUT_WRT: no file gets
# WRT), runs each on every file in a scratch directory, checks that
# extraction restores it, and prints the sizes, the bits per byte of the
# choice and how much larger the choice is than the smaller of the other two.
# Default: level 4, 4 jobs.
set -euo pipefail
level=4
jobs=4
while getopts "l:j:" opt; do
  case $opt in
    l) level=$OPTARG ;;
    j) jobs=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -gt 0 ] || { sed -n '2,10p' "$0"; exit 2; }

top=$(cd "$(dirname "$0")/.." && pwd)
build() {  # dir, extra flags
  cmake -S "$top" -B "$top/build/$1" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLOMIX_BUILD_TESTS=OFF \
    -DCMAKE_CXX_FLAGS="$2" >/dev/null
  ninja -C "$top/build/$1" lomix >/dev/null
}
build wrt-gain ""
build wrt-gain-always "-DLOMIX_WRT_WHEREVER_VERIFIED"
build wrt-gain-off "-DLOMIX_WITHOUT_WRT"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# One run: program, file, result line "bytes archive-bytes".
run_one() {
  local program=$1 file=$2 work
  work=$(mktemp -d -p "$scratch")
  mkdir "$work/c" "$work/x"
  cp "$file" "$work/c/f"
  (cd "$work/c" && "$program" "-$level" a.lmx f >/dev/null)
  cp "$work/c/a.lmx" "$work/x/"
  (cd "$work/x" && "$program" a.lmx >/dev/null)
  cmp -s "$work/c/f" "$work/x/f" || { echo "round trip failed: $file ($program)" >&2; exit 1; }
  echo "$(stat -c %s "$work/c/f") $(stat -c %s "$work/c/a.lmx")"
  rm -rf "$work"
}
export -f run_one
export scratch level

for f in "$@"; do
  for p in "$top/build/wrt-gain/lomix" "$top/build/wrt-gain-always/lomix" "$top/build/wrt-gain-off/lomix"; do
    printf '%s\t%s\n' "$p" "$(readlink -f "$f")"
  done
done | xargs -P "$jobs" -d '\n' -n 1 bash -c \
  'IFS=$'"'"'\t'"'"' read -r p f <<<"$1"; echo "$f $(basename "$(dirname "$p")") $(run_one "$p" "$f")"' _ \
  > "$scratch/results"

printf '%-44s %10s %10s %10s %10s %7s %8s\n' file bytes chosen "WRT" "no WRT" "bpb" "over min"
sort "$scratch/results" | awk '
  function min(a, b) { return a < b ? a : b }
  { size[$1] = $3; if ($2 == "wrt-gain") on[$1] = $4; else if ($2 == "wrt-gain-always") wrt[$1] = $4; else off[$1] = $4 }
  END {
    for (f in size) {
      n = split(f, parts, "/"); name = parts[n - 1] "/" parts[n]
      m = min(wrt[f], off[f])
      printf "0 %-44s %10d %10d %10d %10d %7.4f %+7.2f%%\n", name, size[f], on[f], wrt[f], off[f],
        8 * on[f] / size[f], 100 * (on[f] - m) / m
      ts += size[f]; ton += on[f]; tw += wrt[f]; toff += off[f]; tmin += m
    }
    printf "1 %-44s %10d %10d %10d %10d %7.4f %+7.2f%%\n", "total", ts, ton, tw, toff, 8 * ton / ts,
      100 * (ton - tmin) / tmin
  }' | sort | cut -c3-
