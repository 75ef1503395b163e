# Total bits per byte against compression speed, one point per tool.
# Called by bench/compare.py:
#   gnuplot -e "datafile='x.dat'; outfile='docs/benchmarks.png'; plottitle='...'" bench/plot.gp
#   (and groups='measured quoted lomix'; xmin=..; xmax=..; ymin=..; ymax=..)
# The data file holds one block (gnuplot index) per word of `groups`, in that order (measured = peers
# measured here, quoted = peers quoted from peers.md, lomix), of lines
#   "name" KB/s bpb label-x label-y side
# where the label position was chosen by compare.py to keep labels apart (side 0: text to the right
# of label-x, 1: to the left).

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
if (exists("xmin")) set xrange [xmin:xmax]
if (exists("ymin")) set yrange [ymin:ymax]
set lmargin at screen 0.07
set rmargin at screen 0.97
set bmargin at screen 0.10
set tmargin at screen 0.90

ptof(g) = g eq 'lomix' ? 9 : g eq 'quoted' ? 5 : 7
psof(g) = g eq 'lomix' ? 2.2 : 1.6
colof(g) = g eq 'lomix' ? '#d62728' : g eq 'quoted' ? '#666666' : '#1f77b4'
titof(g) = g eq 'lomix' ? 'lomix' : g eq 'quoted' ? 'peers, quoted (measured elsewhere)' : 'peers, measured here'

plot for [i=1:words(groups)] datafile index (i-1) using 2:3 with points \
         pt ptof(word(groups, i)) ps psof(word(groups, i)) lc rgb colof(word(groups, i)) \
         title titof(word(groups, i)), \
     for [i=1:words(groups)] datafile index (i-1) using ($6 == 0 ? $4 : NaN):5:1 with labels left \
         tc rgb colof(word(groups, i)) notitle, \
     for [i=1:words(groups)] datafile index (i-1) using ($6 == 1 ? $4 : NaN):5:1 with labels right \
         tc rgb colof(word(groups, i)) notitle
