# Total bits per byte against compression speed, one point per tool.
# Called by bench/compare.py:
#   gnuplot -e "datafile='x.dat'; outfile='docs/benchmarks.png'; plottitle='...'" bench/plot.gp
#   (and groups='measured quoted lomix')
# The data file holds one block (gnuplot index) of lines `"name" KB/s bpb` per word of `groups`, in
# that order: measured = peers measured here, quoted = peers quoted from peers.md, lomix.

if (!exists("datafile")) datafile = 'benchmarks.dat'
if (!exists("outfile")) outfile = 'benchmarks.png'
if (!exists("plottitle")) plottitle = ''
if (!exists("groups")) groups = 'measured quoted lomix'

set terminal pngcairo size 1100,700 enhanced font 'sans,11'
set output outfile
set title plottitle . "\nlower is smaller, further right is faster"
set xlabel 'compression speed, KB/s (log scale)'
set ylabel 'bits per byte (total)'
set logscale x 10
set format x '%g'
set grid xtics ytics mxtics
set key top left box opaque
set offsets graph 0.06, graph 0.12, graph 0.06, graph 0.06

ptof(g) = g eq 'lomix' ? 9 : g eq 'quoted' ? 5 : 7
psof(g) = g eq 'lomix' ? 2.2 : 1.6
colof(g) = g eq 'lomix' ? '#d62728' : g eq 'quoted' ? '#666666' : '#1f77b4'
titof(g) = g eq 'lomix' ? 'lomix' : g eq 'quoted' ? 'peers, quoted (other machine)' : 'peers, measured here'

plot for [i=1:words(groups)] datafile index (i-1) using 2:3 with points \
         pt ptof(word(groups, i)) ps psof(word(groups, i)) lc rgb colof(word(groups, i)) \
         title titof(word(groups, i)), \
     for [i=1:words(groups)] datafile index (i-1) using 2:3:1 with labels left offset 1.2,0.4 \
         tc rgb colof(word(groups, i)) notitle
