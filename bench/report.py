#!/usr/bin/env python3
"""Write the benchmark page (docs/BENCHMARKS.md) and its plot (docs/benchmarks.png) from the cache.

Reads the results that bench/measure.py recorded in the cache for the tools and binaries present
now, and the figures of the context-mixing peers that we do not run from the shared peers.md
(marked as quoted), and regenerates the page and the plot (via bench/plot.gp and gnuplot) for the
whole corpus. Nothing is run but gnuplot. `bench/compare.py --report-only` does the same.

Typical runs (from the repository root):
  bench/report.py                           # rewrite docs/BENCHMARKS.md and docs/benchmarks.png
  bench/report.py --output /tmp/page.md --plot -          # the page elsewhere, no plot
"""

import sys

sys.dont_write_bytecode = True

import datetime
import math
import os
import platform
import re
import shutil
import statistics
import subprocess

from benchlib import options
from benchlib.cache import Cache, cache_key
from benchlib.common import (KB, REPO, apt_install, binary_commit, file_sha256, first_line,
                             fmt_bpb, fmt_int, fmt_s, fmt_speed, log, short_hash)
from benchlib.corpus import folder_of, report_files, select_files
from benchlib.quoted import QUOTED, read_quoted
from benchlib.tools import prepare_tools


def machine_description():
    cpu = ''
    try:
        with open('/proc/cpuinfo', encoding='utf-8') as f:
            m = re.search(r'^model name\s*:\s*(.*)$', f.read(), re.M)
            cpu = m.group(1).strip() if m else ''
    except OSError:
        pass
    mem = ''
    try:
        with open('/proc/meminfo', encoding='utf-8') as f:
            m = re.search(r'^MemTotal:\s*(\d+) kB', f.read(), re.M)
            mem = '%.1f GiB' % (int(m.group(1)) / 1048576.0) if m else ''
    except OSError:
        pass
    distro = ''
    try:
        with open('/etc/os-release', encoding='utf-8') as f:
            m = re.search(r'^PRETTY_NAME="?([^"\n]*)"?$', f.read(), re.M)
            distro = m.group(1) if m else ''
    except OSError:
        pass
    return {'cpu': cpu or platform.processor(), 'cores': os.cpu_count(), 'memory': mem,
            'kernel': platform.release(), 'distro': distro}


class Row:
    """Aggregated figures of one tool over a set of files."""

    def __init__(self, name, kind):
        self.name, self.kind = name, kind
        self.files = 0
        self.bytes = 0
        self.packed = 0
        self.bpbs = []
        self.c_s = 0.0      # CPU seconds (user + system)
        self.d_s = 0.0
        self.c_wall = 0.0
        self.d_wall = 0.0
        self.rss = 0.0
        self.best = 0
        self.jobs = set()
        self.estimated = False

    def add(self, r):
        self.files += 1
        self.bytes += r['bytes']
        self.packed += r['packed']
        self.bpbs.append(8.0 * r['packed'] / max(r['bytes'], 1))
        self.c_s += statistics.median(r['c_cpu'])
        self.d_s += statistics.median(r['d_cpu'])
        self.c_wall += statistics.median(r['c_times'])
        self.d_wall += statistics.median(r['d_times'])
        self.rss = max(self.rss, r['c_rss_kib'] / 1024.0, r['d_rss_kib'] / 1024.0)
        self.jobs.add(r.get('jobs', 1))

    def bpb(self):
        return 8.0 * self.packed / self.bytes if self.bytes else float('nan')

    def c_speed(self):
        return self.bytes / self.c_s / KB if self.c_s else float('nan')

    def d_speed(self):
        return self.bytes / self.d_s / KB if self.d_s else float('nan')


# Plot geometry (pixels of the plot area of bench/plot.gp's 1100x700 picture, and of its font).
PLOT_W, PLOT_H, CHAR_W, CHAR_H = 960.0, 560.0, 7.5, 15.0


def place_labels(points):
    """Axis ranges and, for each (name, speed, bpb), a label position (x, y, 0 = text to the right,
    1 = to the left) that overlaps no other label or point, tried in a fixed order."""
    xs = [math.log10(max(p[1], 1e-3)) for p in points]
    ys = [p[2] for p in points]
    x0, x1 = math.floor(min(xs) - 0.15), math.ceil(max(xs) + 0.35)
    pad = max(0.05, 0.08 * (max(ys) - min(ys)))
    y0, y1 = min(ys) - pad, max(ys) + pad

    def px(lx, y):
        return (lx - x0) / (x1 - x0) * PLOT_W, (y - y0) / (y1 - y0) * PLOT_H

    boxes = [(u - 6, v - 6, u + 6, v + 6) for u, v in (px(lx, y) for lx, y in zip(xs, ys))]
    labels = {}
    for (name, _, y), lx in sorted(zip(points, xs), key=lambda t: t[0][2]):
        u, v = px(lx, y)
        width = CHAR_W * len(name)
        choice = None
        for dy in (0, CHAR_H, -CHAR_H, 2 * CHAR_H, -2 * CHAR_H):
            for side in (0, 1):
                left = u + 10 if side == 0 else u - 10 - width
                box = (left, v + dy - CHAR_H / 2, left + width, v + dy + CHAR_H / 2)
                if all(box[2] < b[0] or box[0] > b[2] or box[3] < b[1] or box[1] > b[3]
                       for b in boxes if b != (u - 6, v - 6, u + 6, v + 6)):
                    choice = (side, dy, box)
                    break
            if choice:
                break
        if not choice:
            choice = (0, 0, (u + 10, v - CHAR_H / 2, u + 10 + width, v + CHAR_H / 2))
        side, dy, box = choice
        boxes.append(box)
        lu = u + 10 if side == 0 else u - 10
        labels[name] = (10 ** (lu / PLOT_W * (x1 - x0) + x0), (v + dy) / PLOT_H * (y1 - y0) + y0, side)
    return (10 ** x0, 10 ** x1, y0, y1), labels


def md_table(header, rows, align):
    out = ['| ' + ' | '.join(header) + ' |',
           '| ' + ' | '.join('---:' if a == 'r' else '---' for a in align) + ' |']
    out += ['| ' + ' | '.join(r) + ' |' for r in rows]
    return '\n'.join(out)


class Report:
    def __init__(self, args, tools, files, cache, quoted, notes):
        self.args, self.tools, self.files, self.quoted, self.notes = args, tools, files, quoted, notes
        self.results = {}    # (tool, rel) -> result record
        self.failures = []
        for tool in tools:
            if not tool.available:
                continue
            for rel, path in files:
                r = cache.get(cache_key(tool.name, tool.signature, path))
                if r is None:
                    continue
                if r.get('status') == 'ok' and 'c_cpu' in r:
                    self.results[(tool.name, rel)] = r
                else:
                    self.failures.append((tool.name, rel, r.get('status')))
        self.measured = [t.name for t in tools if t.available and
                         any((t.name, rel) in self.results for rel, _ in files)]
        self.size = {rel: os.path.getsize(path) for rel, path in files}
        # Quoted figures apply only to files that peers.md lists with the same size.
        self.quoted_files = [rel for rel, _ in files if rel in quoted['files'] and
                             quoted['files'][rel]['bytes'] == self.size[rel]]
        self.quoted_tools = [q for q in QUOTED if q in quoted['totals']]

    # -- aggregation

    def rows_for(self, rels, with_quoted):
        """One Row per tool over the files `rels`; quoted tools from totals when `rels` is the full
        quoted set, otherwise estimated from the per-file bpb."""
        rows = []
        for name in self.measured:
            row = Row(name, 'measured')
            for rel in rels:
                r = self.results.get((name, rel))
                if r:
                    row.add(r)
            rows.append(row)
        if with_quoted:
            full = set(rels) == set(self.quoted_files) and len(self.quoted_files) == len(
                self.quoted['files'])
            for name in self.quoted_tools:
                row = Row(name, 'quoted')
                if full:
                    t = self.quoted['totals'][name]
                    row.files, row.bytes, row.packed = len(rels), sum(self.size[r] for r in rels), t['packed']
                    row.c_s, row.d_s, row.rss = t['c_s'], t['d_s'], t['rss_mib']
                    row.bpbs = [self.quoted['files'][r]['bpb'][name] for r in rels]
                else:
                    row.estimated = True
                    row.c_s = row.d_s = 0.0
                    row.rss = float('nan')
                    for rel in rels:
                        b = self.quoted['files'][rel]['bpb'].get(name)
                        if b is None:
                            continue
                        row.files += 1
                        row.bytes += self.size[rel]
                        row.packed += int(round(b * self.size[rel] / 8.0))
                        row.bpbs.append(b)
                rows.append(row)
        # Files best: smallest bpb among the tools of this table (quoted bpb have 3 decimals).
        for rel in rels:
            vals = {}
            for row in rows:
                if row.kind == 'measured':
                    r = self.results.get((row.name, rel))
                    if r:
                        vals[row.name] = round(8.0 * r['packed'] / max(r['bytes'], 1), 3)
                else:
                    b = self.quoted['files'].get(rel, {}).get('bpb', {}).get(row.name)
                    if b is not None:
                        vals[row.name] = b
            if vals:
                best = min(vals.values())
                for row in rows:
                    if vals.get(row.name) == best:
                        row.best += 1
        return rows

    def complete(self, name, rels):
        return all((name, rel) in self.results for rel in rels)

    # -- sections

    def totals_table(self, rels, with_quoted):
        rows = self.rows_for(rels, with_quoted)
        rows.sort(key=lambda r: (r.files < len(rels), r.bpb() if r.files else 99.0))
        n = len(rels)
        out = []
        for r in rows:
            if not r.files:
                continue
            partial = r.files < n
            label = r.name + (' (quoted)' if r.kind == 'quoted' else '')
            approx = '≈' if r.estimated else ''
            times = r.kind == 'measured' or not r.estimated
            out.append([
                label,
                ('%d of %d' % (r.files, n)) if partial else str(n),
                approx + fmt_int(r.packed),
                approx + fmt_bpb(r.bpb()) + (' *' if partial else ''),
                fmt_bpb(statistics.mean(r.bpbs)) if r.bpbs else '',
                fmt_s(r.c_s) if times else '—',
                fmt_s(r.d_s) if times else '—',
                fmt_speed(r.c_speed()) if times else '—',
                fmt_speed(r.d_speed()) if times else '—',
                ('%s / %s' % (fmt_s(r.c_wall), fmt_s(r.d_wall))) if r.kind == 'measured' else '—',
                ('%.0f' % r.rss) if times and r.rss == r.rss else '—',
                str(r.best),
                ','.join(str(j) for j in sorted(r.jobs)) if r.kind == 'measured' else 'quoted',
            ])
        header = ['tool', 'files', 'compressed bytes', 'bpb (total)', 'mean bpb per file',
                  'compress s (sum)', 'decompress s (sum)', 'compress KB/s', 'decompress KB/s',
                  'wall s (compress / decompress)', 'max RSS MiB', 'files best', 'jobs']
        return md_table(header, out, 'lrrrrrrrrrrrr')

    def columns(self, with_quoted):
        cols = [(n, 'measured') for n in self.measured]
        if with_quoted:
            cols += [(n, 'quoted') for n in self.quoted_tools]
        return cols

    def wide_table(self, groups, metric, with_quoted, best_bold):
        """One row per group of files (a folder or a single file), one column per tool."""
        cols = self.columns(with_quoted)
        header = ['file' if all(len(g[1]) == 1 and g[0] == g[1][0] for g in groups) else 'folder',
                  'files', 'bytes'] + [n + (' (q)' if k == 'quoted' else '') for n, k in cols]
        if header[0] == 'file':
            header.remove('files')
        rows = []
        for label, rels in groups:
            total = sum(self.size[r] for r in rels)
            cells = []
            for name, kind in cols:
                if kind == 'quoted':
                    if metric != 'bpb':
                        cells.append(None)
                        continue
                    if len(rels) == 1:
                        v = self.quoted['files'].get(rels[0], {}).get('bpb', {}).get(name)
                    else:
                        f = self.quoted['folders'].get(label)
                        ok = f and f['bytes'] == total and f['bpb'].get(name) is not None
                        v = f['bpb'][name] if ok else None
                    cells.append(v)
                    continue
                rs = [self.results.get((name, r)) for r in rels]
                if not all(rs):
                    cells.append(None)
                    continue
                packed = sum(r['packed'] for r in rs)
                if metric == 'bpb':
                    cells.append(8.0 * packed / max(total, 1))
                elif metric == 'packed':
                    cells.append(packed)
                elif metric == 'c_s':
                    cells.append(sum(statistics.median(r['c_cpu']) for r in rs))
                elif metric == 'd_s':
                    cells.append(sum(statistics.median(r['d_cpu']) for r in rs))
            present = [round(v, 3) for v in cells if v is not None]
            best = min(present) if present and best_bold else None
            texts = []
            for v in cells:
                if v is None:
                    texts.append('')
                    continue
                t = {'bpb': fmt_bpb, 'packed': fmt_int, 'c_s': fmt_s, 'd_s': fmt_s}[metric](v)
                if best is not None and round(v, 3) == best:
                    t = '**%s**' % t
                texts.append(t)
            lead = [label] if header[0] == 'file' else [label, str(len(rels))]
            rows.append(lead + [fmt_int(total)] + texts)
        align = 'l' + 'r' * (len(header) - 1)
        return md_table(header, rows, align)

    def plot(self, rels, png, log):
        """Writes the plot data (total bpb and compress speed over `rels`) and runs gnuplot."""
        rows = [r for r in self.rows_for(rels, True) if r.files == len(rels) and not r.estimated]
        left_out = [r.name for r in self.rows_for(rels, False) if r.files < len(rels)]
        if not rows:
            return None, left_out
        if not shutil.which('gnuplot') and not (self.args.install and apt_install('gnuplot-nox', log)):
            self.notes.append('The plot was not redrawn: gnuplot is not installed.')
            return None, left_out
        data = os.path.join(self.args.scratch, 'benchmarks-plot-%d.dat' % os.getpid())
        os.makedirs(self.args.scratch, exist_ok=True)
        groups = [('measured', lambda r: r.kind == 'measured' and not r.name.startswith('lomix')),
                  ('quoted', lambda r: r.kind == 'quoted'),
                  ('lomix', lambda r: r.name.startswith('lomix'))]
        ranges, labels = place_labels([(r.name, r.c_speed(), r.bpb()) for r in rows])
        present = []
        with open(data, 'w', encoding='utf-8') as f:
            for gname, pick in groups:
                sel = [r for r in rows if pick(r)]
                if not sel:
                    continue
                if present:
                    f.write('\n\n')
                present.append(gname)
                for r in sel:
                    lx, ly, side = labels[r.name]
                    f.write('"%s" %.4f %.5f %.4f %.5f %d\n' % (r.name, r.c_speed(), r.bpb(), lx, ly,
                                                               side))
        script = os.path.join(REPO, 'bench', 'plot.gp')
        title = 'Set %s: %d files, %s bytes' % (self.quoted['set'] or 'corpus', len(rels),
                                                 fmt_int(sum(self.size[r] for r in rels)))
        settings = ("datafile='%s'; outfile='%s'; plottitle='%s'; groups='%s'; "
                    "xmin=%g; xmax=%g; ymin=%g; ymax=%g" % ((data, png, title, ' '.join(present)) +
                                                            ranges))
        r = subprocess.run(['gnuplot', '-e', settings, script], stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT)
        os.remove(data)
        if r.returncode != 0:
            self.notes.append('gnuplot failed: %s' % first_line(r.stdout.decode('utf-8', 'replace')))
            return None, left_out
        return title, left_out

    def write(self, path, png, log):
        a, q = self.args, self.quoted
        all_rels = [rel for rel, _ in self.files]
        qset = self.quoted_files
        doc = []
        w = doc.append
        m = machine_description()
        dates = sorted(r['date'] for r in self.results.values())
        loads = [r.get('load', 0) for r in self.results.values()]
        w('# Benchmarks: lomix and its peers')
        w('')
        w('Generated by `bench/compare.py`; rerun from the repository root (results are cached per '
          'tool binary and file, so a rerun only measures what changed):')
        w('')
        w('```sh')
        w('bench/compare.py --build                                  # build lomix, measure what is missing, rewrite this page')
        w('bench/compare.py --jobs 6 --repeat 1 --only lomix-4,lomix-6  # the slow lomix levels, 6 files at a time')
        w('bench/compare.py --repeat 1 classic/calgary               # a quick subset (the page still covers the whole corpus)')
        w('bench/compare.py --report-only                            # rewrite this page from the cache')
        w('```')
        w('')
        w('Every file is compressed on its own in a fresh scratch directory, restored in another and '
          'compared byte for byte with the original (every figure below passed that check).')
        w('')
        w('## Machine and method')
        w('')
        w('- CPU: %s, %s cores; memory %s; %s, Linux %s.' % (m['cpu'], m['cores'], m['memory'],
                                                           m['distro'], m['kernel']))
        if dates:
            w('- Measured %s to %s; report written %s.' % (dates[0][:16].replace('T', ' '),
                                                          dates[-1][:16].replace('T', ' '),
                                                          datetime.datetime.now().strftime('%Y-%m-%d %H:%M')))
        w('- Times are CPU seconds (user + system, as the kernel accounts them for the command and '
          'its children), the median of the timed runs of each measurement (runs per measurement: %s); on a shared machine '
          'they vary much less than wall-clock time, which the totals tables give as well. Speeds '
          '(KB/s) are input bytes over CPU seconds, 1 KB = 1000 bytes. Peak memory is the largest '
          '"Maximum resident set size" that `/usr/bin/time -v` reported for compressing or restoring. '
          'bpb = 8 × compressed bytes / original bytes.' % (
              ', '.join(str(n) for n in sorted({len(r['c_cpu']) for r in self.results.values()}))
              or 'none yet'))
        w('- Every tool runs single-threaded. The "jobs" column says how many measurements ran at the '
          'same time when that tool\'s figures were taken (1 = alone). The machine is shared with '
          'other work; the 1-minute load average seen during the measurements was %s (on %s cores), '
          'so timings carry some noise.' % (
              ('%.1f to %.1f' % (min(loads), max(loads))) if loads else 'unknown', m['cores']))
        w('- Sizes: the stream compressors write no file name; 7z and lomix archives include a small '
          'header with the name, as zpaq and lrzip do.')
        w('- lomix: levels %s, binary `%s` (%s).' % (
            a.levels, os.path.relpath(a.lomix, REPO), ('binary %s' % short_hash(file_sha256(a.lomix)))
            if os.path.exists(a.lomix) else 'binary not built'))
        built = binary_commit(a.lomix)
        w('  Built by `bench/compare.py --build` from a clean export of commit `%s`.' % built if built
          else '  Built from a working tree, not by `--build`: the commit it holds is not known.')
        if self.quoted_tools:
            w('- Quoted (never run here, clean room): %s, from `shared/bench/peers.md` — %s. Their '
              'sizes and bpb are as quoted for the same files; their times are as quoted too, measured '
              'elsewhere (%s), so compare them only roughly.' % (
                  ', '.join('%s = `%s`' % (n, q['commands'].get(n, '?')) for n in self.quoted_tools),
                  ', '.join('%s' % q['versions'].get(n, '') for n in self.quoted_tools[:2]),
                  q['machine'].rstrip('.') or 'machine not stated'))
        w('')
        w('| tool | command (compress) | version | files measured | timed runs each | jobs |')
        w('| --- | --- | --- | ---: | --- | --- |')
        for t in self.tools:
            if t.available:
                mine = [r for (n, _), r in self.results.items() if n == t.name]
                runs = ', '.join(str(x) for x in sorted({len(r['c_times']) for r in mine}))
                jobs = ', '.join(str(x) for x in sorted({r.get('jobs', 1) for r in mine}))
                w('| %s | `%s` | %s | %d | %s | %s |' % (t.name, t.shown, t.version, len(mine), runs,
                                                      jobs))
        for n in self.quoted_tools:
            w('| %s (quoted) | `%s` | %s | %d | quoted | quoted |' % (
                n, q['commands'].get(n, ''), q['versions'].get(n, ''), len(self.quoted_files)))
        w('')
        plotted = self.plot(qset if qset else all_rels, png, log) if png else (None, [])
        missing = [t for t in self.tools if not t.available]
        for t in missing:
            w('- **%s not measured**: %s' % (t.name, t.missing_reason))
        not_yet = [t.name for t in self.tools if t.available and t.name not in self.measured]
        for n in not_yet:
            w('- **%s**: no results yet for this binary (placeholder; rerun the script).' % n)
        for tool, rel, status in self.failures:
            w('- **%s failed on %s**: %s' % (tool, rel, status))
        for n in self.notes:
            w('- %s' % n)
        if missing or not_yet or self.failures or self.notes:
            w('')

        self.summary(w, qset if qset else all_rels)
        if plotted[0]:
            title, left_out = plotted
            w('## Plot')
            w('')
            w('![Total bits per byte against compression speed](%s)' % os.path.relpath(
                png, os.path.dirname(os.path.abspath(path))))
            w('')
            w('%s: total bpb against compression speed in KB/s of CPU time (log scale). Quoted '
              'peers are drawn at their quoted speed, measured elsewhere.%s' % (
                  title, (' Not drawn, because they do not cover every file yet: %s.' %
                          ', '.join(left_out)) if left_out else ''))
            w('')

        if qset:
            w('## Totals on set `%s` (%d files, %s bytes: the files of peers.md)' % (
                q['set'], len(qset), fmt_int(sum(self.size[r] for r in qset))))
            w('')
            w(self.totals_table(qset, True))
            w('')
        w('## Totals on all %d files (%s bytes)' % (len(all_rels), fmt_int(sum(self.size.values()))))
        w('')
        w(self.totals_table(all_rels, qset == all_rels))
        w('')
        partial = [n for n in self.measured if not self.complete(n, all_rels)]
        if partial:
            common = [rel for rel in all_rels if all((n, rel) in self.results for n in self.measured)]
            w('`*` %s cover only some files so far; their totals are over those files only. The table '
              'below compares every tool on the %d files that all of them have finished.' % (
                  ', '.join(partial), len(common)))
            w('')
            if common:
                qc = [r for r in common if r in qset]
                w('### Totals on the %d files every tool has finished (%s bytes)' % (
                    len(common), fmt_int(sum(self.size[r] for r in common))))
                w('')
                w(self.totals_table(common, bool(qc) and len(qc) == len(common)))
                w('')
                w('Quoted rows here are estimated (≈) from the quoted per-file bpb; quoted times '
                  'exist only as totals of the full set.')
                w('')
        self.cross_check(w, qset)

        # The speed work's notes (profile, figures before and after), kept by hand.
        notes = os.path.join(REPO, 'bench', 'speed_section.md')
        if os.path.exists(notes):
            with open(notes, encoding='utf-8') as f:
                w(f.read().rstrip('\n'))
            w('')

        folders = {}
        for rel in all_rels:
            folders.setdefault(folder_of(rel), []).append(rel)
        fgroups = sorted(folders.items())
        per_file = [(rel, [rel]) for rel in all_rels]
        for i, (title, groups, intro, how) in enumerate((
                ('Per folder', fgroups, "bpb of the folder's total", 'sum of the per-file medians'),
                ('Per file', per_file, 'bpb', 'median'))):
            if i:
                w('')
            w('## ' + title)
            w('')
            w(intro + ' (best in bold; `(q)` = quoted from peers.md):')
            w('')
            w(self.wide_table(groups, 'bpb', True, True))
            for label, column in (('Compressed bytes', 'packed'),
                                  ('Compress seconds (%s)' % how, 'c_s'),
                                  ('Decompress seconds (%s)' % how, 'd_s')):
                w('')
                w(label + ':')
                w('')
                w(self.wide_table(groups, column, False, False))
        w('')
        os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
        with open(path, 'w', encoding='utf-8') as f:
            f.write('\n'.join(doc))

    def summary(self, w, rels):
        """A few sentences on where each lomix level stands over the plotted set, and its speed on
        the focus file."""
        rows = {r.name: r for r in self.rows_for(rels, True)}
        lomix = [r for n, r in rows.items() if n.startswith('lomix') and r.files == len(rels)]
        peers = [r for r in rows.values() if not r.name.startswith('lomix') and r.files == len(rels)
                 and not r.estimated]
        focus = self.args.focus
        got = [(n, self.results[(n, focus)]) for n in self.measured
               if n.startswith('lomix') and (n, focus) in self.results]
        if not (lomix and peers) and not got:
            return
        w('## Summary')
        w('')
        if lomix and peers:
            best = min(peers, key=lambda r: r.bpb())
            best_run = min([r for r in peers if r.kind == 'measured'] or peers, key=lambda r: r.bpb())
            w('On the %d files of the plot set (%s bytes):' % (
                len(rels), fmt_int(sum(self.size[r] for r in rels))))
            w('')
            for r in sorted(lomix, key=lambda r: r.name):
                parts = ['%.3f bpb' % r.bpb()]
                for ref in [best] + ([best_run] if best_run is not best else []):
                    parts.append('%+.1f%% size against %s%s (%.3f bpb)' % (
                        100.0 * (r.packed - ref.packed) / ref.packed, ref.name,
                        ' (quoted)' if ref.kind == 'quoted' else '', ref.bpb()))
                w('- **%s**: %s; compresses at %s KB/s and restores at %s KB/s; at most %.0f MiB; '
                  'smallest on %d of %d files.' % (r.name, ', '.join(parts), fmt_speed(r.c_speed()),
                                                   fmt_speed(r.d_speed()), r.rss, r.best, len(rels)))
            w('')
        if got:
            w('Speed on `%s` (the file of the speed target):' % focus)
            w('')
            for n, r in got:
                c, d = statistics.median(r['c_cpu']), statistics.median(r['d_cpu'])
                runs, jobs = len(r['c_cpu']), r.get('jobs', 1)
                w('- %s: %.3f bpb, compress %s KB/s, decompress %s KB/s (median of %d run%s, %d '
                  'job%s at a time)' % (n, 8.0 * r['packed'] / r['bytes'],
                                        fmt_speed(r['bytes'] / c / KB), fmt_speed(r['bytes'] / d / KB),
                                        runs, '' if runs == 1 else 's', jobs, '' if jobs == 1 else 's'))
            w('')

    def cross_check(self, w, qset):
        """Our own peer measurements against the same peers' quoted totals (a sanity check)."""
        pairs = [n for n in self.measured if n in self.quoted['totals'] and self.complete(n, qset)]
        if not qset or not pairs:
            return
        w('### Cross-check with peers.md')
        w('')
        w('The same peers as measured here and as quoted in peers.md for set `%s` (sizes should agree '
          'closely; times differ by machine and load):' % self.quoted['set'])
        w('')
        rows = []
        for n in pairs:
            mine = Row(n, 'measured')
            for rel in qset:
                mine.add(self.results[(n, rel)])
            t = self.quoted['totals'][n]
            rows.append([n, fmt_int(mine.packed), fmt_int(t['packed']),
                         '%+.2f%%' % (100.0 * (mine.packed - t['packed']) / t['packed']),
                         fmt_s(mine.c_s), fmt_s(t['c_s']), fmt_s(mine.d_s), fmt_s(t['d_s'])])
        w(md_table(['peer', 'bytes here', 'bytes quoted', 'difference', 'compress s here',
                    'compress s quoted', 'decompress s here', 'decompress s quoted'], rows,
                   'lrrrrrrr'))
        w('')


def write_page(args, tools, files, in_corpus, log):
    """Writes the page (and the plot) from the cache for `files`, or for the whole corpus when
    `files` are a subset of it."""
    if args.output == '-':
        return
    cache = Cache(args.cache)
    quoted = read_quoted(args.peers)
    notes = []
    report = Report(args, tools, report_files(args, files, in_corpus), cache, quoted, notes)
    report.write(os.path.abspath(args.output), None if args.plot == '-' else os.path.abspath(args.plot),
                 log)
    log('wrote %s' % os.path.relpath(os.path.abspath(args.output), os.getcwd()))


def main():
    args = options.parse(options.REPORT, 'Regenerate docs/BENCHMARKS.md and docs/benchmarks.png '
                         'from the cached results of bench/measure.py.', __doc__)
    tools = prepare_tools(args, log, measuring=False)
    files, in_corpus = select_files(args)
    write_page(args, tools, files, in_corpus, log)


if __name__ == '__main__':
    main()
