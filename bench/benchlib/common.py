"""Paths, hashing, package installation and number formats used by both measuring and reporting."""

import hashlib
import os
import shutil
import subprocess
import sys

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SHARED = os.path.normpath(os.path.join(REPO, '..', 'shared'))
TIME = '/usr/bin/time'
KB = 1000  # speeds are in KB/s of input, 1 KB = 1000 bytes (as lomix's own statistics line)


def prog():
    """The name of the script being run, for messages."""
    return os.path.basename(sys.argv[0]) or 'compare.py'


def log(msg):
    print(msg, flush=True)


def first_line(text):
    for line in text.splitlines():
        line = line.strip()
        if line:
            return line
    return ''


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


def need_time(args, log):
    """Exits unless /usr/bin/time is there (installing it when allowed)."""
    if not os.path.exists(TIME):
        if not (args.install and apt_install('time', log)):
            sys.exit('%s: %s is needed (Debian package "time")' % (prog(), TIME))


def binary_commit(binary):
    """The commit a binary installed by `bench/measure.py --build` was built from, or ''."""
    try:
        with open(binary + '.commit', encoding='utf-8') as f:
            return f.read().strip()
    except OSError:
        return ''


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
