#!/usr/bin/env python3
"""Compare lomix with the compressors a user would pick instead, on the benchmark corpus.

For every file (default: every file in the corpus MANIFEST.tsv) each tool compresses the file on its
own in a fresh scratch directory outside the repository, the result is restored in another fresh
directory and compared byte for byte with the original. Sizes, bits per byte, the median compress and
decompress CPU times of --repeat runs (wall times beside) and the peak resident memory
(/usr/bin/time -v) are recorded in a cache keyed by (tool, settings, tool binary hash, file hash and
name), so a rerun only measures what changed. The report (docs/BENCHMARKS.md) and the plot (docs/benchmarks.png, via bench/plot.gp) are
then regenerated from the cache for the whole corpus. The context-mixing peers that we do not run are
quoted from the shared peers.md, marked as quoted.

Typical runs (from the repository root):
  bench/compare.py --build                  # everything, 3 timed runs each, one job at a time
                                            # (lomix is built in build/compare from the committed head)
  bench/compare.py --build --jobs 6 --only lomix-4,lomix-6   # the slow lomix levels in parallel
  bench/compare.py --repeat 1 classic/calgary                # a quick look at one folder
  bench/compare.py --report-only            # rewrite the report from the cache, run nothing
"""

import argparse
import concurrent.futures
import datetime
import fcntl
import filecmp
import hashlib
import json
import math
import os
import platform
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SHARED = os.path.normpath(os.path.join(REPO, '..', 'shared'))
TIME = '/usr/bin/time'
KB = 1000  # speeds are in KB/s of input, 1 KB = 1000 bytes (as lomix's own statistics line)

# Context-mixing peers that we never run (clean room); their figures come from peers.md.
QUOTED = ['zpaq-m5', 'lrzip-z', 'zpaq-m4']


# ---------------------------------------------------------------------------------------------
# Tools

class Tool:
    """One compressor at one setting: how to compress a file in a directory and restore it in another."""

    def __init__(self, name, package, binary, shown, version_cmd):
        self.name = name
        self.package = package      # Debian package that provides the binary
        self.binary = binary
        self.shown = shown          # the command line as shown in the report
        self.version_cmd = version_cmd
        self.is_lomix = False

    def path(self):
        return shutil.which(self.binary)

    def compress(self, name):
        """argv run in the compress directory (which holds `name`), and the file it writes to stdout
        (None if the tool writes its own output); returns (argv, stdout_name, packed_name)."""
        raise NotImplementedError

    def decompress(self, packed, name):
        """argv run in the restore directory; `packed` is the absolute packed path; returns
        (argv, stdout_name); the restored file must be `name` in that directory."""
        raise NotImplementedError


class StreamTool(Tool):
    """A filter-style tool: `tool OPTIONS -c file > file.ext` and `tool -d -c file.ext > file`."""

    def __init__(self, name, package, binary, copts, dopts, ext, version_cmd=None):
        super().__init__(name, package, binary, ' '.join([binary] + copts),
                         version_cmd or [binary, '--version'])
        self.copts, self.dopts, self.ext = copts, dopts, ext

    def compress(self, name):
        packed = name + self.ext
        return [self.path()] + self.copts + ['-c', name], packed, packed

    def decompress(self, packed, name):
        return [self.path()] + self.dopts + ['-c', packed], name


class SevenZipTool(Tool):
    def __init__(self, name, method):
        opts = ['-t7z'] + method + ['-mmt=1']
        super().__init__(name, 'p7zip-full', '7z', ' '.join(['7z', 'a'] + opts), ['7z'])
        self.opts = opts

    def compress(self, name):
        return [self.path(), 'a', '-bd', '-y'] + self.opts + ['packed.7z', name], None, 'packed.7z'

    def decompress(self, packed, name):
        return [self.path(), 'x', '-bd', '-y', packed], None


class LomixTool(Tool):
    def __init__(self, level, binary):
        super().__init__('lomix-%d' % level, None, binary, 'lomix -%d' % level, None)
        self.level = level
        self.is_lomix = True

    def path(self):
        return self.binary if os.path.isfile(self.binary) and os.access(self.binary, os.X_OK) else None

    def compress(self, name):
        return [self.path(), '-%d' % self.level, 'packed.lmx', name], None, 'packed.lmx'

    def decompress(self, packed, name):
        return [self.path(), packed], None


def make_tools(lomix_binary, levels):
    tools = [LomixTool(level, lomix_binary) for level in levels]
    tools += [
        StreamTool('xz-9e', 'xz-utils', 'xz', ['-9e', '-T1', '-k'], ['-d', '-k'], '.xz'),
        StreamTool('bzip2-9', 'bzip2', 'bzip2', ['-9', '-k'], ['-d', '-k'], '.bz2',
                   version_cmd=['bzip2', '--help']),
        StreamTool('bzip3', 'bzip3', 'bzip3', ['-e', '-j', '1'], ['-d', '-j', '1'], '.bz3'),
        StreamTool('zstd-22', 'zstd', 'zstd', ['--ultra', '-22', '--single-thread', '-q'],
                   ['-d', '-q'], '.zst'),
        StreamTool('brotli-11', 'brotli', 'brotli', ['-q', '11', '-w', '24'], ['-d'], '.br'),
        SevenZipTool('7z-ppmd', ['-m0=PPMd:mem=1g:o=32']),
        SevenZipTool('7z-lzma2', ['-m0=LZMA2', '-mx=9']),
    ]
    return tools


def first_line(text):
    for line in text.splitlines():
        line = line.strip()
        if line:
            return line
    return ''


def tool_version(tool):
    if tool.is_lomix:
        return 'lomix (binary %s)' % short_hash(file_sha256(tool.path()))
    try:
        out = subprocess.run(tool.version_cmd, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, timeout=30).stdout.decode('utf-8', 'replace')
    except (OSError, subprocess.TimeoutExpired):
        return 'unknown'
    if tool.binary == '7z':
        lines = [l.strip() for l in out.splitlines() if '7-Zip' in l or 'p7zip' in l]
        return '; '.join(lines) if lines else first_line(out)
    return first_line(out)


# ---------------------------------------------------------------------------------------------
# Helpers

_hash_cache = {}


def file_sha256(path):
    path = os.path.realpath(path)
    st = os.stat(path)
    key = (path, st.st_size, st.st_mtime_ns)
    if key not in _hash_cache:
        h = hashlib.sha256()
        with open(path, 'rb') as f:
            for block in iter(lambda: f.read(1 << 20), b''):
                h.update(block)
        _hash_cache[key] = h.hexdigest()
    return _hash_cache[key]


def short_hash(h):
    return h[:12]


def have_root():
    return hasattr(os, 'geteuid') and os.geteuid() == 0


_apt_updated = False


def apt_install(package, log):
    """Installs a Debian package; returns True on success."""
    global _apt_updated
    if not shutil.which('apt-get') or not have_root():
        return False
    env = dict(os.environ, DEBIAN_FRONTEND='noninteractive')
    for attempt in range(2):
        if attempt == 1 or not _apt_updated:
            subprocess.run(['apt-get', 'update', '-qq'], env=env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
            _apt_updated = True
        r = subprocess.run(['apt-get', 'install', '-y', '-qq', package], env=env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        if r.returncode == 0:
            log('installed %s' % package)
            return True
    log('could not install %s: %s' % (package, first_line(r.stderr.decode('utf-8', 'replace'))))
    return False


def fmt_int(n):
    return '{:,}'.format(n)


def fmt_bpb(x):
    return '%.3f' % x


def fmt_s(x):
    if x >= 100:
        return '%.0f' % x
    if x >= 10:
        return '%.1f' % x
    return '%.2f' % x


def fmt_speed(x):
    if x >= 1000:
        return fmt_int(int(round(x)))
    if x >= 100:
        return '%.0f' % x
    return '%.1f' % x


# ---------------------------------------------------------------------------------------------
# Corpus

def read_manifest(corpus):
    """Returns [(relative path, bytes)] of MANIFEST.tsv, in its order."""
    files = []
    with open(os.path.join(corpus, 'MANIFEST.tsv'), encoding='utf-8') as f:
        header = f.readline().rstrip('\n').split('\t')
        for line in f:
            cols = line.rstrip('\n').split('\t')
            if len(cols) < 2 or not cols[0]:
                continue
            row = dict(zip(header, cols))
            files.append((row['file'], int(row['bytes'])))
    return files


def select_files(args):
    """The files to run, as [(label, absolute path)], and whether they all are corpus files."""
    corpus = os.path.abspath(args.corpus)
    manifest = read_manifest(corpus) if os.path.exists(os.path.join(corpus, 'MANIFEST.tsv')) else []
    listed = {rel for rel, _ in manifest}
    if not args.paths:
        return [(rel, os.path.join(corpus, rel)) for rel, _ in manifest], True
    chosen, in_corpus = [], True
    for p in args.paths:
        if os.path.isabs(p):
            cand = p
        elif os.path.exists(os.path.join(corpus, p)):
            cand = os.path.join(corpus, p)
        elif os.path.exists(p):
            cand = p
        else:
            sys.exit('compare.py: no such file or directory: %s' % p)
        cand = os.path.abspath(cand)
        if cand == corpus and manifest:
            found = [os.path.join(corpus, rel) for rel, _ in manifest]
        elif os.path.isdir(cand):
            found = []
            for root, dirs, names in os.walk(cand):
                dirs.sort()
                found += [os.path.join(root, n) for n in sorted(names)]
        else:
            found = [cand]
        for path in found:
            rel = os.path.relpath(path, corpus)
            if rel.startswith('..') or rel not in listed:
                in_corpus = False
                if rel.startswith('..'):
                    rel = os.path.relpath(path, os.getcwd())
            if (rel, path) not in chosen:
                chosen.append((rel, path))
    return chosen, in_corpus


def folder_of(rel):
    d = os.path.dirname(rel)
    return d if d else '.'


# ---------------------------------------------------------------------------------------------
# Quoted figures

def parse_tables(text):
    """Markdown tables of a document: [(header cells, [row cells])]."""
    tables, block = [], []
    for line in text.splitlines() + ['']:
        if line.startswith('|'):
            block.append([c.strip() for c in line.strip().strip('|').split('|')])
        elif block:
            if len(block) >= 2:
                tables.append((block[0], block[2:]))
            block = []
    return tables


def number(cell):
    cell = cell.replace('*', '').replace(',', '').strip()
    try:
        return float(cell)
    except ValueError:
        return None


def read_quoted(path):
    """Figures of the peers we never run, from peers.md: commands, totals, per-folder and per-file bpb."""
    q = {'commands': {}, 'versions': {}, 'totals': {}, 'folders': {}, 'files': {}, 'machine': '',
         'set': '', 'path': path}
    if not os.path.exists(path):
        return q
    with open(path, encoding='utf-8') as f:
        text = f.read()
    m = re.search(r'^Machine: (.*)$', text, re.M)
    q['machine'] = m.group(1).strip() if m else ''
    m = re.search(r'^## Set `([^`]*)`: (.*)$', text, re.M)
    q['set'] = m.group(1) if m else ''
    for header, rows in parse_tables(text):
        h = [c.lower() for c in header]
        if h[0] == 'peer' and 'command (compress)' in h:
            for r in rows:
                q['commands'][r[0]] = r[1].strip('`')
                q['versions'][r[0]] = r[2] if len(r) > 2 else ''
        elif h[0] == 'peer' and 'compressed bytes' in h:
            for r in rows:
                q['totals'][r[0]] = {
                    'packed': int(number(r[h.index('compressed bytes')])),
                    'c_s': number(r[h.index('compress s (sum)')]),
                    'd_s': number(r[h.index('decompress s (sum)')]),
                    'rss_mib': number(r[h.index('max rss mib')]),
                }
        elif h[0] in ('folder', 'file'):
            first_tool = h.index('best') + 1 if 'best' in h else h.index('bytes') + 1
            for r in rows:
                entry = {'bytes': int(number(r[h.index('bytes')])), 'bpb': {}}
                for i in range(first_tool, len(header)):
                    v = number(r[i]) if i < len(r) else None
                    if v is not None:
                        entry['bpb'][header[i]] = v
                q['folders' if h[0] == 'folder' else 'files'][r[0]] = entry
    return q


# ---------------------------------------------------------------------------------------------
# Measuring

class Cache:
    """Results by key in a JSON file; several runs of this script may share it (each write merges
    under a file lock)."""

    def __init__(self, path):
        self.path = path
        self.lock = threading.Lock()
        self.data = self._load()

    def _load(self):
        if not os.path.exists(self.path):
            return {}
        with open(self.path, encoding='utf-8') as f:
            return json.load(f)

    def get(self, key):
        return self.data.get(key)

    def put(self, key, value):
        with self.lock:
            os.makedirs(os.path.dirname(self.path), exist_ok=True)
            with open(self.path + '.lock', 'w') as lockfile:
                fcntl.flock(lockfile, fcntl.LOCK_EX)
                self.data = self._load()
                self.data[key] = value
                tmp = '%s.%d.tmp' % (self.path, os.getpid())
                with open(tmp, 'w', encoding='utf-8') as f:
                    json.dump(self.data, f, indent=0, sort_keys=True)
                os.replace(tmp, self.path)


def tool_signature(tool):
    """Identifies the tool's binary and settings: results with another signature are stale."""
    path = tool.path()
    parts = [tool.name, tool.shown, file_sha256(path)]
    if not tool.is_lomix:
        parts.append(tool_version(tool))
    return hashlib.sha256('\n'.join(parts).encode()).hexdigest()


def cache_key(tool_name, signature, path):
    """Archives hold the file name, so identical files with other names are measured apart."""
    return '%s|%s|%s|%s' % (tool_name, signature[:16], file_sha256(path)[:16], os.path.basename(path))


_running = set()     # commands under way, killed when the script is interrupted
_running_lock = threading.Lock()
_stopping = threading.Event()


def kill_group(proc):
    try:
        os.killpg(proc.pid, signal.SIGKILL)
    except OSError:
        pass


def kill_running():
    _stopping.set()
    with _running_lock:
        for proc in list(_running):
            kill_group(proc)


def timed_run(argv, cwd, stdout_name, timeout):
    """Runs argv under /usr/bin/time -v; returns (wall seconds, CPU seconds, max RSS KiB, exit code,
    diagnostics)."""
    tf = os.path.join(cwd, '..', 'time-%d.txt' % threading.get_ident())
    log = os.path.join(cwd, '..', 'log-%d.txt' % threading.get_ident())
    out = open(os.path.join(cwd, stdout_name), 'wb') if stdout_name else open(log, 'wb')
    try:
        with open(log if stdout_name else os.devnull, 'wb') as err:
            if _stopping.is_set():
                raise KeyboardInterrupt
            t0 = time.perf_counter()
            proc = subprocess.Popen([TIME, '-v', '-o', tf] + argv, cwd=cwd, stdin=subprocess.DEVNULL,
                                    stdout=out, stderr=err if stdout_name else subprocess.STDOUT,
                                    start_new_session=True)
            with _running_lock:
                _running.add(proc)
            if _stopping.is_set():
                kill_group(proc)
            timer = threading.Timer(timeout, kill_group, [proc])
            timer.start()
            try:
                # wait4 gives the CPU time of the command and everything it waited for.
                _, status, usage = os.wait4(proc.pid, 0)
                proc.returncode = os.waitstatus_to_exitcode(status)
            except BaseException:
                kill_group(proc)
                raise
            finally:
                timer.cancel()
                with _running_lock:
                    _running.discard(proc)
            code = proc.returncode
            if code < 0 and time.perf_counter() - t0 >= timeout:
                code = 'timeout after %d s' % timeout
            cpu = usage.ru_utime + usage.ru_stime
            seconds = time.perf_counter() - t0
    finally:
        out.close()
    rss = 0
    try:
        with open(tf, encoding='utf-8', errors='replace') as f:
            m = re.search(r'Maximum resident set size \(kbytes\): (\d+)', f.read())
            rss = int(m.group(1)) if m else 0
    except OSError:
        pass
    diag = ''
    if code != 0:
        try:
            with open(log, encoding='utf-8', errors='replace') as f:
                diag = ' '.join(f.read().split())[-300:]
        except OSError:
            pass
    return seconds, cpu, rss, code, diag


def measure(tool, rel, path, repeat, scratch, timeout):
    """Compresses and restores one file `repeat` times; returns the result record."""
    name = os.path.basename(path)
    res = {'c_times': [], 'd_times': [], 'c_cpu': [], 'd_cpu': [], 'c_rss_kib': 0, 'd_rss_kib': 0}
    packed_size = None
    for _ in range(repeat):
        work = tempfile.mkdtemp(prefix='run-', dir=scratch)
        try:
            cdir, ddir = os.path.join(work, 'c'), os.path.join(work, 'd')
            os.mkdir(cdir)
            os.mkdir(ddir)
            shutil.copyfile(path, os.path.join(cdir, name))
            argv, out, packed = tool.compress(name)
            wall, cpu, rss, code, diag = timed_run(argv, cdir, out, timeout)
            packed_path = os.path.join(cdir, packed)
            if code != 0 or not os.path.isfile(packed_path):
                return {'status': 'compress failed (%s) %s' % (code, diag)}
            size = os.path.getsize(packed_path)
            if packed_size is not None and size != packed_size:
                return {'status': 'compressed size differs between runs (%d, %d)' % (packed_size, size)}
            packed_size = size
            res['c_times'].append(wall)
            res['c_cpu'].append(cpu)
            res['c_rss_kib'] = max(res['c_rss_kib'], rss)
            argv, out = tool.decompress(packed_path, name)
            wall, cpu, rss, code, diag = timed_run(argv, ddir, out, timeout)
            restored = os.path.join(ddir, name)
            if code != 0:
                return {'status': 'decompress failed (%s) %s' % (code, diag)}
            if not os.path.isfile(restored) or not filecmp.cmp(restored, path, shallow=False):
                return {'status': 'round trip differs'}
            res['d_times'].append(wall)
            res['d_cpu'].append(cpu)
            res['d_rss_kib'] = max(res['d_rss_kib'], rss)
        finally:
            shutil.rmtree(work, ignore_errors=True)
    res.update({'status': 'ok', 'packed': packed_size})
    return res


def run_all(args, tools, files, cache, log):
    """Measures every (tool, file) pair that has no valid cached result; returns the number run."""
    os.makedirs(args.scratch, exist_ok=True)
    scratch = tempfile.mkdtemp(prefix='lomix-bench-', dir=args.scratch)
    tasks = []
    for tool in tools:
        sig = tool.signature
        for rel, path in files:
            fh = file_sha256(path)
            key = cache_key(tool.name, sig, path)
            old = cache.get(key)
            if old and old.get('status') == 'ok' and len(old.get('c_cpu', [])) >= args.repeat:
                continue
            tasks.append((os.path.getsize(path), tool, rel, path, key, fh))
    # Largest first keeps parallel jobs busy to the end.
    tasks.sort(key=lambda t: -t[0])
    done = [0]
    lock = threading.Lock()

    def work(task):
        size, tool, rel, path, key, fh = task
        load = os.getloadavg()[0]
        res = measure(tool, rel, path, args.repeat, scratch, args.timeout)
        if _stopping.is_set():
            return
        res.update({'tool': tool.name, 'file': rel, 'bytes': size, 'file_sha256': fh,
                    'signature': tool.signature, 'version': tool.version, 'jobs': args.jobs,
                    'repeat': args.repeat, 'built_from': binary_commit(args.lomix) if tool.is_lomix
                    else '', 'load': round(max(load, os.getloadavg()[0]), 2),
                    'date': datetime.datetime.now().isoformat(timespec='seconds')})
        cache.put(key, res)
        with lock:
            done[0] += 1
            if res['status'] == 'ok':
                cs, ds = statistics.median(res['c_cpu']), statistics.median(res['d_cpu'])
                log('[%d/%d] %-9s %s: %s -> %s (%.3f bpb), c %.2f s, d %.2f s' % (
                    done[0], len(tasks), tool.name, rel, fmt_int(size), fmt_int(res['packed']),
                    8.0 * res['packed'] / max(size, 1), cs, ds))
            else:
                log('[%d/%d] %-9s %s: %s' % (done[0], len(tasks), tool.name, rel, res['status']))

    try:
        if args.jobs <= 1:
            for t in tasks:
                work(t)
        else:
            with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
                futures = [pool.submit(work, t) for t in tasks]
                try:
                    for f in futures:
                        f.result()
                except BaseException:
                    kill_running()
                    pool.shutdown(wait=True, cancel_futures=True)
                    raise
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    return len(tasks)


# ---------------------------------------------------------------------------------------------
# Report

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


# ---------------------------------------------------------------------------------------------

def build_lomix(binary, log):
    """Builds lomix from the committed head (a clean export, so that others' uncommitted work in the
    tree does not enter the measured binary) and installs it as `binary`, with `binary`.commit
    naming the commit."""
    bdir = os.path.dirname(binary)
    head = subprocess.run(['git', '-C', REPO, 'log', '-1', '--format=%H'], stdout=subprocess.PIPE,
                          check=True).stdout.decode().strip()
    src, out = os.path.join(bdir, 'src'), os.path.join(bdir, 'out')
    stamp = os.path.join(src, '.exported-commit')
    if not os.path.exists(stamp) or open(stamp).read().strip() != head:
        log('exporting %s to %s' % (head[:12], os.path.relpath(src, REPO)))
        shutil.rmtree(src, ignore_errors=True)
        os.makedirs(src)
        archive = subprocess.Popen(['git', '-C', REPO, 'archive', head], stdout=subprocess.PIPE)
        if subprocess.run(['tar', '-x', '-C', src], stdin=archive.stdout).returncode != 0 or \
                archive.wait() != 0:
            return False
        with open(stamp, 'w') as f:
            f.write(head + '\n')
    log('building lomix %s in %s' % (head[:12], os.path.relpath(out, REPO)))
    cfg = ['cmake', '-S', src, '-B', out, '-DCMAKE_BUILD_TYPE=Release', '-DLOMIX_BUILD_TESTS=OFF']
    if shutil.which('ninja'):
        cfg += ['-G', 'Ninja']
    if not os.path.exists(os.path.join(out, 'CMakeCache.txt')):
        if subprocess.run(cfg, stdout=subprocess.DEVNULL).returncode != 0:
            return False
    if subprocess.run(['cmake', '--build', out, '--target', 'lomix', '-j', '6'],
                      stdout=subprocess.DEVNULL).returncode != 0:
        return False
    tmp = binary + '.new'
    shutil.copy2(os.path.join(out, 'lomix'), tmp)
    os.replace(tmp, binary)
    describe = subprocess.run(['git', '-C', REPO, 'log', '-1', '--format=%h %cs %s', head],
                              stdout=subprocess.PIPE).stdout.decode().strip()
    with open(binary + '.commit', 'w') as f:
        f.write(describe + '\n')
    return True


_snapshots = {}


def snapshot(binary, scratch):
    """A private copy of the binary for this run, so that a rebuild during a long run cannot change
    what is measured under the signature taken at its start."""
    if binary not in _snapshots:
        os.makedirs(scratch, exist_ok=True)
        d = tempfile.mkdtemp(prefix='lomix-bench-bin-', dir=scratch)
        copy = os.path.join(d, os.path.basename(binary))
        shutil.copy2(binary, copy)
        _snapshots[binary] = copy
    return _snapshots[binary]


def binary_commit(binary):
    """The commit a binary installed by build_lomix was built from, or ''."""
    try:
        with open(binary + '.commit', encoding='utf-8') as f:
            return f.read().strip()
    except OSError:
        return ''


def main():
    p = argparse.ArgumentParser(
        description='Benchmark lomix against peer compressors and regenerate docs/BENCHMARKS.md.',
        formatter_class=argparse.RawDescriptionHelpFormatter, epilog=__doc__.split('\n\n', 1)[1])
    p.add_argument('paths', nargs='*', help='files or directories to run (relative to the corpus '
                   'or to the current directory); default: every file of the corpus MANIFEST.tsv')
    p.add_argument('--corpus', default=os.path.join(SHARED, 'corpus'), help='corpus directory')
    p.add_argument('--peers', default=os.path.join(SHARED, 'bench', 'peers.md'),
                   help='quoted peer figures (peers.md)')
    p.add_argument('--lomix', default=os.path.join(REPO, 'build', 'compare', 'lomix'),
                   help='lomix binary (default build/compare/lomix, which --build makes)')
    p.add_argument('--build', action='store_true', help='configure and build lomix first (Release, '
                   'no tests) in the directory of --lomix')
    p.add_argument('--focus', default='classic/calgary/book1',
                   help='file whose lomix speeds the summary names (default classic/calgary/book1)')
    p.add_argument('--levels', default='1,4,6', help='lomix levels (default 1,4,6)')
    p.add_argument('--only', default='', help='comma-separated tools to run (e.g. lomix-4,xz-9e); '
                   'the report still shows every tool from the cache')
    p.add_argument('--skip', default='', help='comma-separated tools not to run')
    p.add_argument('--repeat', type=int, default=3, help='timed runs per measurement (median), '
                   'default 3')
    p.add_argument('--jobs', type=int, default=1, help='measurements run at the same time '
                   '(default 1, for timing fidelity)')
    p.add_argument('--timeout', type=int, default=7200, help='seconds allowed for one command')
    p.add_argument('--cache', default=os.path.join(REPO, 'build', 'bench-results', 'cache.json'),
                   help='result cache (default build/bench-results/cache.json)')
    p.add_argument('--no-cache', action='store_true', help='measure the selected tools and files '
                   'again even if cached (other cached results stay)')
    p.add_argument('--report-only', action='store_true', help='run nothing; rewrite the report '
                   'from the cache')
    p.add_argument('--no-install', dest='install', action='store_false',
                   help='do not apt-get install missing peers or gnuplot')
    p.add_argument('--scratch', default=tempfile.gettempdir(), help='scratch directory for the runs '
                   '(default the system temp directory)')
    p.add_argument('--output', default=os.path.join(REPO, 'docs', 'BENCHMARKS.md'),
                   help='report to write (default docs/BENCHMARKS.md; "-" for none)')
    p.add_argument('--plot', default=os.path.join(REPO, 'docs', 'benchmarks.png'),
                   help='plot to write (default docs/benchmarks.png; "-" for none)')
    args = p.parse_args()
    args.lomix = os.path.abspath(args.lomix)
    args.scratch = os.path.abspath(args.scratch)
    if os.path.commonpath([args.scratch, REPO]) == REPO:
        sys.exit('compare.py: the scratch directory must lie outside the repository')
    args.repeat = max(1, args.repeat)

    def log(msg):
        print(msg, flush=True)

    if not os.path.exists(TIME):
        if not (args.install and apt_install('time', log)):
            sys.exit('compare.py: %s is needed (Debian package "time")' % TIME)
    if args.build and not args.report_only:
        if not build_lomix(args.lomix, log):
            log('lomix did not build; going on without it')

    levels = [int(x) for x in args.levels.split(',') if x.strip()]
    tools = make_tools(args.lomix, levels)
    only = {x.strip() for x in args.only.split(',') if x.strip()}
    skip = {x.strip() for x in args.skip.split(',') if x.strip()}
    for t in tools:
        t.available, t.missing_reason = True, ''
        if t.is_lomix and t.path() and not args.report_only:
            t.binary = snapshot(args.lomix, args.scratch)
        if not t.path():
            if t.is_lomix:
                t.available, t.missing_reason = False, 'no lomix binary at `%s` (build it with ' \
                    '`bench/compare.py --build`); figures to follow.' % os.path.relpath(args.lomix, REPO)
            elif args.install and not args.report_only and apt_install(t.package, log) and t.path():
                pass
            else:
                t.available, t.missing_reason = False, '`%s` is not installed (Debian package %s).' % (
                    t.binary, t.package)
        if t.available:
            t.version = tool_version(t)
            t.signature = tool_signature(t)
        else:
            log('skipping %s: %s' % (t.name, t.missing_reason))

    files, in_corpus = select_files(args)
    if not args.report_only:
        run_tools = [t for t in tools if t.available and (not only or t.name in only)
                     and t.name not in skip]
        cache = Cache(args.cache)
        if args.no_cache:
            cache.data = {}
        n = run_all(args, run_tools, files, cache, log)
        log('%d measurements run' % n)
    cache = Cache(args.cache)

    if args.output == '-':
        return
    # The report covers the whole corpus when the run was a subset of it.
    report_files = files
    if in_corpus and args.paths:
        corpus = os.path.abspath(args.corpus)
        report_files = [(rel, os.path.join(corpus, rel)) for rel, _ in read_manifest(corpus)]
    quoted = read_quoted(args.peers)
    notes = []
    report = Report(args, tools, report_files, cache, quoted, notes)
    report.write(os.path.abspath(args.output), None if args.plot == '-' else os.path.abspath(args.plot),
                 log)
    log('wrote %s' % os.path.relpath(os.path.abspath(args.output), os.getcwd()))


if __name__ == '__main__':
    signal.signal(signal.SIGTERM, lambda *_: sys.exit('compare.py: terminated'))
    try:
        main()
    except (KeyboardInterrupt, SystemExit):
        kill_running()
        raise
    finally:
        for copy in _snapshots.values():
            shutil.rmtree(os.path.dirname(copy), ignore_errors=True)
