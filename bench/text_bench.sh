#!/usr/bin/env bash
# Times the levels that run the text models (word, sparse and small-table
# models: levels 4 to 9) through the engine, with engine_bench.sh: compress
# and decompress KB/s (CPU time), bits per byte and the counted memory peak.
# Usage: bench/text_bench.sh [--levels 4,5,6,7,8,9] [FILE...]
#   FILE: paths, or names relative to ../shared/corpus/ (default: English
#   text, a web page dump, source code and a binary).
# Levels 7 to 9 touch up to 3.5 GiB of tables: expect much system time on
# small files, spent zero-filling fresh pages.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
levels=4,5,6,7,8,9
files=()
while [ $# -gt 0 ]; do
  case "$1" in
    --levels) levels=$2; shift 2 ;;
    -h|--help) sed -n 2,9p "$0"; exit 0 ;;
    *) files+=("$1"); shift ;;
  esac
done
[ ${#files[@]} -gt 0 ] || files=(classic/calgary/book1 text/enwik8-prefix.xml classic/calgary/progc bin/busybox)
exec "$root/bench/engine_bench.sh" --levels "$levels" "${files[@]}"
