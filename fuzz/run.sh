#!/usr/bin/env bash
# Runs every fuzz target in parallel for a while.
# Usage: fuzz/run.sh BUILD_DIR [SECONDS] [TARGET...]
#   BUILD_DIR  a build configured with -DLOMIX_FUZZ=ON (built here if needed)
#   SECONDS    time per target (default 900); LOMIX_FUZZ_RUNS=N stops a target
#              after N inputs instead, if that comes first
#   TARGET     extract, extract_coded, wrt_decode, dictionary (default: all)
# The fuzzers run in fork mode and go on after a finding. Each target keeps its growing corpus in BUILD_DIR/fuzz-corpus/<target> (seeded
# by make_seeds.py on the first run), its findings in
# BUILD_DIR/fuzz-findings/<target>, and its log in BUILD_DIR/fuzz-logs/<target>.log.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:?usage: fuzz/run.sh BUILD_DIR [SECONDS] [TARGET...]}" && pwd)
seconds=${2:-900}
shift $(( $# >= 2 ? 2 : 1 ))
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(extract extract_coded wrt_decode dictionary)

cmake --build "$build" --target lomix fuzz_extract fuzz_extract_coded fuzz_wrt_decode fuzz_dictionary \
  -j "${LOMIX_JOBS:-4}" >/dev/null
if [ ! -d "$build/fuzz-corpus" ]; then
  "$root/fuzz/make_seeds.py" "$build/lomix" "$build/fuzz-corpus"
fi

# Inputs stay small: every coded byte costs the model's work (tens of
# microseconds at level 4 under ASan); the seeds are archives of a few hundred
# bytes, and the harness skips coded archives whose list sizes pass 128 bytes.
declare -A max_len=([extract]=2048 [extract_coded]=320 [wrt_decode]=16384 [dictionary]=8192)
declare -A tokens=([extract]=archive [extract_coded]=archive [wrt_decode]=wrt [dictionary]=dictionary)
mkdir -p "$build/fuzz-logs"
# Every input makes and removes a work directory: on tmpfs where there is one.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
pids=()
for target in "${targets[@]}"; do
  mkdir -p "$build/fuzz-findings/$target"
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
    "$build/fuzz/fuzz_$target" "$build/fuzz-corpus/$target" \
      -max_total_time="$seconds" ${LOMIX_FUZZ_RUNS:+-runs="$LOMIX_FUZZ_RUNS"} -max_len="${max_len[$target]}" -timeout=60 -rss_limit_mb=3072 \
      -dict="$root/fuzz/${tokens[$target]}.tokens" \
      -close_fd_mask=3 -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
      -artifact_prefix="$build/fuzz-findings/$target/" \
      >"$build/fuzz-logs/$target.log" 2>&1 &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || true; done
# Fork mode goes on after a finding; the findings directory tells.
status=0
for target in "${targets[@]}"; do
  findings=$(find "$build/fuzz-findings/$target" -type f | wc -l)
  last=$(grep -E '^#[0-9]+: cov:' "$build/fuzz-logs/$target.log" | tail -1)
  printf '%-14s %s; findings: %d\n' "$target" "${last:-no progress line}" "$findings"
  [ "$findings" -eq 0 ] || status=1
done
exit $status
