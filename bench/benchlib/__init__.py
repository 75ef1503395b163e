"""What the comparison scripts (bench/measure.py, bench/report.py, bench/compare.py) share:
the tools table, the result cache, the corpus manifest, the quoted peer figures, the command-line
options and the number formats."""
