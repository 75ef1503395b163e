#!/usr/bin/env python3
"""Measure lomix and the compressors a user would pick instead on the benchmark corpus, into the cache.

For every file (default: every file in the corpus MANIFEST.tsv) each tool compresses the file on its
own in a fresh scratch directory outside the repository, the result is restored in another fresh
directory and compared byte for byte with the original. Sizes, bits per byte, the median compress and
decompress CPU times of --repeat runs (wall times beside) and the peak resident memory
(/usr/bin/time -v) are recorded in a cache keyed by (tool, settings, tool binary hash, file hash and
name), so a rerun only measures what changed. Nothing else is written: bench/report.py turns the
cache into docs/BENCHMARKS.md, and bench/compare.py runs both.

Typical runs (from the repository root):
  bench/measure.py --build                  # everything, 3 timed runs each, one job at a time
                                            # (lomix is built in build/compare from the committed head)
  bench/measure.py --build --jobs 6 --only lomix-4,lomix-6   # the slow lomix levels in parallel
  bench/measure.py --repeat 1 classic/calgary                # a quick look at one folder
"""

import sys

sys.dont_write_bytecode = True

import concurrent.futures
import datetime
import filecmp
import os
import re
import shutil
import signal
import statistics
import subprocess
import tempfile
import threading
import time

from benchlib import options
from benchlib.cache import Cache, cache_key
from benchlib.common import (REPO, TIME, binary_commit, file_sha256, fmt_int, log, need_time,
                             prog)
from benchlib.corpus import select_files
from benchlib.tools import drop_snapshots, prepare_tools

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


def measure_one(tool, rel, path, repeat, scratch, timeout):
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
        res = measure_one(tool, rel, path, args.repeat, scratch, args.timeout)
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


def build_if_asked(args, log):
    if args.build:
        if not build_lomix(args.lomix, log):
            log('lomix did not build; going on without it')


def measure(args, tools, files, log):
    """Runs the tools chosen by --only and --skip on `files` where the cache has no result yet."""
    only, skip = split_names(args.only), split_names(args.skip)
    run_tools = [t for t in tools if t.available and (not only or t.name in only)
                 and t.name not in skip]
    cache = Cache(args.cache)
    if args.no_cache:
        cache.data = {}
    n = run_all(args, run_tools, files, cache, log)
    log('%d measurements run' % n)


def split_names(text):
    return {x.strip() for x in text.split(',') if x.strip()}


def main():
    args = options.parse(options.MEASURE, 'Measure lomix and peer compressors on the corpus and '
                         'record the results in the cache (bench/report.py writes the page).',
                         __doc__)
    need_time(args, log)
    build_if_asked(args, log)
    tools = prepare_tools(args, log, measuring=True)
    files, _ = select_files(args)
    measure(args, tools, files, log)


def run_script(main):
    """Runs `main`, killing the commands under way if it is interrupted or terminated, and removes
    the private copies of binaries at the end."""
    signal.signal(signal.SIGTERM, lambda *_: sys.exit('%s: terminated' % prog()))
    try:
        main()
    except (KeyboardInterrupt, SystemExit):
        kill_running()
        raise
    finally:
        drop_snapshots()


if __name__ == '__main__':
    run_script(main)
