set terminal svg size 960,540 font 'sans,12' background '#ffffff'
set grid ytics
set key outside right top
set xlabel 'level'
set xtics 1
set xrange [20.5:30.5]
set output 'win-rate-and-stars.svg'
set title 'Win rate and stars by level'
set ylabel 'win rate (%)'
set yrange [0:100]
set ytics nomirror
set y2label 'mean stars'
set y2range [0:3]
set y2tics 1
set style fill solid 0.5
set boxwidth 0.8
plot 'levels.dat' using 1:2 with boxes title 'win rate', '' using 1:3 axes x1y2 with linespoints pointtype 7 title 'mean stars'
unset y2label
unset y2tics
set ytics mirror
set autoscale y
set yrange [0:*]
set output 'time.svg'
set title 'Time taken against the time limit and goal'
set ylabel 'seconds'
plot 'levels.dat' using 1:4:5:6 with yerrorbars pointtype 7 title 'median time (range)', '' using 1:7 with linespoints title 'time limit', '' using 1:8 with linespoints title 'time goal'
set output 'cash.svg'
set title 'Cash earned, one run of each level in turn, against the next upgrades'
set ylabel 'cash'
plot 'levels.dat' using 1:9 with linespoints pointtype 7 title 'cash earned so far', 8450 with lines dashtype 2 title 'Marksman SR damage 1 (8450)', 9450 with lines dashtype 2 title 'Marksman SR damage 2 (9450)', 10450 with lines dashtype 2 title 'Marksman SR damage 3 (10450)', 11450 with lines dashtype 2 title 'Marksman SR damage 4 (11450)', 12450 with lines dashtype 2 title 'Marksman SR damage 5 (12450)', 9950 with lines dashtype 2 title 'Marksman SR fire rate 1 (9950)', 9450 with lines dashtype 2 title 'Marksman SR accuracy 1 (9450)', 6950 with lines dashtype 2 title 'Marksman SR capacity 1 (6950)', 10000 with lines dashtype 2 title 'buy Hunter SR (10000)', 16000 with lines dashtype 2 title 'buy Ghost SR (16000)', 24000 with lines dashtype 2 title 'buy Raven SR (24000)'
set output
