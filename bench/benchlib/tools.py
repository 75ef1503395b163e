"""The compressors compared: how each one compresses and restores a file, its version and the
signature that keys its cached results."""

import hashlib
import os
import shutil
import subprocess
import tempfile

from .common import REPO, apt_install, file_sha256, first_line, short_hash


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


def tool_signature(tool):
    """Identifies the tool's binary and settings: results with another signature are stale."""
    path = tool.path()
    parts = [tool.name, tool.shown, file_sha256(path)]
    if not tool.is_lomix:
        parts.append(tool_version(tool))
    return hashlib.sha256('\n'.join(parts).encode()).hexdigest()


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


def drop_snapshots():
    for copy in _snapshots.values():
        shutil.rmtree(os.path.dirname(copy), ignore_errors=True)


def prepare_tools(args, log, measuring):
    """The tools of `args.levels` and the peers, each with `available` and `missing_reason` and,
    when available, `version` and `signature`. When `measuring`, missing peers are installed if
    `args.install` allows it and lomix runs from a private copy of its binary."""
    levels = [int(x) for x in args.levels.split(',') if x.strip()]
    tools = make_tools(args.lomix, levels)
    for t in tools:
        t.available, t.missing_reason = True, ''
        if t.is_lomix and t.path() and measuring:
            t.binary = snapshot(args.lomix, args.scratch)
        if not t.path():
            if t.is_lomix:
                t.available, t.missing_reason = False, 'no lomix binary at `%s` (build it with ' \
                    '`bench/compare.py --build`); figures to follow.' % os.path.relpath(args.lomix, REPO)
            elif args.install and measuring and apt_install(t.package, log) and t.path():
                pass
            else:
                t.available, t.missing_reason = False, '`%s` is not installed (Debian package %s).' % (
                    t.binary, t.package)
        if t.available:
            t.version = tool_version(t)
            t.signature = tool_signature(t)
        else:
            log('skipping %s: %s' % (t.name, t.missing_reason))
    return tools
