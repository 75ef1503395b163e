#!/usr/bin/env bash
# Cycles per coded bit of each predictor component (time-stamp counter), from
# a Release tree built with -DLOMIX_COMPONENT_TIMERS=1 in build/timers; the
# normal build carries no timer code at all.
# Usage: bench/component_timers.sh [--level 4] FILE   (a path or a name under ../shared/corpus/)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
level=4
if [ "${1:-}" = --level ]; then level=$2; shift 2; fi
[ $# -eq 1 ] || { sed -n 2,5p "$0"; exit 2; }
f=$1
[ -f "$f" ] || f="$root/../shared/corpus/$1"
build="$root/build/timers"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DLOMIX_BUILD_TESTS=OFF -DLOMIX_BUILD_BENCH=ON \
  -DCMAKE_CXX_FLAGS=-DLOMIX_COMPONENT_TIMERS=1 >/dev/null
cmake --build "$build" -j "${LOMIX_JOBS:-8}" --target lomix_component_timers >/dev/null
"$build/bench/lomix_component_timers" "$level" "$f"
