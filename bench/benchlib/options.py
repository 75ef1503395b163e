"""Command-line options of the three scripts. compare.py takes all of them; measure.py the ones
that choose and run measurements, report.py the ones that shape the page."""

import argparse
import os
import sys
import tempfile

from .common import REPO, SHARED, prog

MEASURE, REPORT = 'measure', 'report'

# (flags, settings, scripts that take it, help per script where it differs from the common one)
OPTIONS = [
    (['paths'], dict(nargs='*', help='files or directories to run (relative to the corpus or to the '
                     'current directory); default: every file of the corpus MANIFEST.tsv'),
     (MEASURE, REPORT),
     {REPORT: 'files or directories to report (relative to the corpus or to the current '
              'directory); default, and for any subset of the corpus: every file of the corpus '
              'MANIFEST.tsv'}),
    (['--corpus'], dict(default=os.path.join(SHARED, 'corpus'), help='corpus directory'),
     (MEASURE, REPORT), {}),
    (['--peers'], dict(default=os.path.join(SHARED, 'bench', 'peers.md'),
                       help='quoted peer figures (peers.md)'),
     (REPORT,), {}),
    (['--lomix'], dict(default=os.path.join(REPO, 'build', 'compare', 'lomix'),
                       help='lomix binary (default build/compare/lomix, which --build makes)'),
     (MEASURE, REPORT),
     {REPORT: 'lomix binary (default build/compare/lomix, which measure.py --build makes)'}),
    (['--build'], dict(action='store_true', help='configure and build lomix first (Release, no '
                       'tests) in the directory of --lomix'),
     (MEASURE,), {}),
    (['--focus'], dict(default='classic/calgary/book1', help='file whose lomix speeds the summary '
                       'names (default classic/calgary/book1)'),
     (REPORT,), {}),
    (['--levels'], dict(default='1,4,6', help='lomix levels (default 1,4,6)'),
     (MEASURE, REPORT), {}),
    (['--only'], dict(default='', help='comma-separated tools to run (e.g. lomix-4,xz-9e); the '
                      'report still shows every tool from the cache'),
     (MEASURE,), {}),
    (['--skip'], dict(default='', help='comma-separated tools not to run'),
     (MEASURE,), {}),
    (['--repeat'], dict(type=int, default=3, help='timed runs per measurement (median), default 3'),
     (MEASURE,), {}),
    (['--jobs'], dict(type=int, default=1, help='measurements run at the same time (default 1, for '
                      'timing fidelity)'),
     (MEASURE,), {}),
    (['--timeout'], dict(type=int, default=7200, help='seconds allowed for one command'),
     (MEASURE,), {}),
    (['--cache'], dict(default=os.path.join(REPO, 'build', 'bench-results', 'cache.json'),
                       help='result cache (default build/bench-results/cache.json)'),
     (MEASURE, REPORT), {}),
    (['--no-cache'], dict(action='store_true', help='measure the selected tools and files again '
                          'even if cached (other cached results stay)'),
     (MEASURE,), {}),
    (['--report-only'], dict(action='store_true', help='run nothing; rewrite the report from the '
                             'cache'),
     (), {}),
    (['--no-install'], dict(dest='install', action='store_false',
                            help='do not apt-get install missing peers or gnuplot'),
     (MEASURE, REPORT),
     {MEASURE: 'do not apt-get install missing peers or /usr/bin/time',
      REPORT: 'do not apt-get install gnuplot'}),
    (['--scratch'], dict(default=tempfile.gettempdir(), help='scratch directory for the runs '
                         '(default the system temp directory)'),
     (MEASURE, REPORT),
     {REPORT: 'scratch directory for the plot data (default the system temp directory)'}),
    (['--output'], dict(default=os.path.join(REPO, 'docs', 'BENCHMARKS.md'),
                        help='report to write (default docs/BENCHMARKS.md; "-" for none)'),
     (REPORT,), {}),
    (['--plot'], dict(default=os.path.join(REPO, 'docs', 'benchmarks.png'),
                      help='plot to write (default docs/benchmarks.png; "-" for none)'),
     (REPORT,), {}),
]


def parser(script, description, doc):
    """The argument parser of `script` (MEASURE, REPORT, or None for all options); its epilog is
    the text of `doc` after the first paragraph."""
    p = argparse.ArgumentParser(description=description,
                                formatter_class=argparse.RawDescriptionHelpFormatter,
                                epilog=doc.split('\n\n', 1)[1])
    for flags, settings, scripts, helps in OPTIONS:
        if script is None or script in scripts:
            settings = dict(settings)
            if script in helps:
                settings['help'] = helps[script]
            p.add_argument(*flags, **settings)
    return p


def parse(script, description, doc):
    """Parses the command line and settles the paths; the scratch directory must lie outside the
    repository."""
    args = parser(script, description, doc).parse_args()
    args.lomix = os.path.abspath(args.lomix)
    args.scratch = os.path.abspath(args.scratch)
    if os.path.commonpath([args.scratch, REPO]) == REPO:
        sys.exit('%s: the scratch directory must lie outside the repository' % prog())
    if hasattr(args, 'repeat'):
        args.repeat = max(1, args.repeat)
    return args
