"""The result cache: one JSON file of records keyed by tool, signature, file hash and name."""

import fcntl
import json
import os
import threading

from .common import file_sha256


class Cache:
    """Results by key in a JSON file; several runs of the measuring script may share it (each write
    merges under a file lock)."""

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


def cache_key(tool_name, signature, path):
    """Archives hold the file name, so identical files with other names are measured apart."""
    return '%s|%s|%s|%s' % (tool_name, signature[:16], file_sha256(path)[:16], os.path.basename(path))
