#!/usr/bin/env python3
"""Compare lomix with the compressors a user would pick instead, on the benchmark corpus.

Runs bench/measure.py and then bench/report.py with the same options. For every file (default: every
file in the corpus MANIFEST.tsv) each tool compresses the file on its own in a fresh scratch directory
outside the repository, the result is restored in another fresh directory and compared byte for byte
with the original. Sizes, bits per byte, the median compress and decompress CPU times of --repeat runs
(wall times beside) and the peak resident memory (/usr/bin/time -v) are recorded in a cache keyed by
(tool, settings, tool binary hash, file hash and name), so a rerun only measures what changed. The
report (docs/BENCHMARKS.md) and the plot (docs/benchmarks.png, via bench/plot.gp) are then
regenerated from the cache for the whole corpus. The context-mixing peers that we do not run are
quoted from the shared peers.md, marked as quoted.

Typical runs (from the repository root):
  bench/compare.py --build                  # everything, 3 timed runs each, one job at a time
                                            # (lomix is built in build/compare from the committed head)
  bench/compare.py --build --jobs 6 --only lomix-4,lomix-6   # the slow lomix levels in parallel
  bench/compare.py --repeat 1 classic/calgary                # a quick look at one folder
  bench/compare.py --report-only            # rewrite the report from the cache, run nothing
                                            # (the same as bench/report.py)
"""

import sys

sys.dont_write_bytecode = True

import measure
import report
from benchlib import options
from benchlib.common import log, need_time
from benchlib.corpus import select_files
from benchlib.tools import prepare_tools


def main():
    args = options.parse(None, 'Benchmark lomix against peer compressors and regenerate '
                         'docs/BENCHMARKS.md.', __doc__)
    need_time(args, log)
    if not args.report_only:
        measure.build_if_asked(args, log)
    tools = prepare_tools(args, log, measuring=not args.report_only)
    files, in_corpus = select_files(args)
    if not args.report_only:
        measure.measure(args, tools, files, log)
    report.write_page(args, tools, files, in_corpus, log)


if __name__ == '__main__':
    measure.run_script(main)
