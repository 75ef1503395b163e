#!/usr/bin/env python3
"""A/B timing of two builds on the same input, run in alternation.

    bench/ab.py [--rounds 9] [--level 4] [--extract] A B FILE

A and B are either two stream_code drivers (built by stream_hashes.sh in
TREE/build/stream-hashes/stream_code) or two lomix binaries; the kind is told
by the file name. Each round runs A then B (the order swapped every other
round so neither always runs on a warmer machine) and records the CPU time
(user + system) of each child. It prints the times of every round and the
median of the per-round ratios B/A: on a shared machine the load drifts, and
pairs taken seconds apart see nearly the same drift, so the median ratio is
steady where single timings are not (about +-1% here). The outputs of A and
B are compared every round: a speed change must not change a coded byte.
With --extract (lomix binaries) the timed runs are the extractions of an
archive made once by A. With --idle S every run waits S seconds first: on a VM
that hands free memory back to its host, that is long enough for the memory
the last run freed to go back, so each run starts on cold memory as a single
run by a user does (without it, a build on huge pages that follows itself
reuses the pages it just freed and pays far less system time).
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def same_coding(a_path, b_path):
    """True when B's output is A's, or A's followed by the checksum trailer."""
    with open(a_path, "rb") as fa, open(b_path, "rb") as fb:
        a, b = fa.read(), fb.read()
    return a == b or (len(b) > len(a) and b.startswith(a) and b.endswith(b"LXND"))


def cpu_run(argv, cwd, stdout):
    """Runs argv, returns the child's CPU seconds: user + system, and system."""
    process = subprocess.Popen(argv, cwd=cwd, stdout=stdout, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        sys.exit(f"{argv[0]} failed with status {process.returncode}")
    return usage.ru_utime + usage.ru_stime, usage.ru_stime


class Runner:
    def __init__(self, binary, level, source, scratch, tag, extract):
        self.binary = os.path.abspath(binary)
        self.level = level
        self.source = os.path.abspath(source)
        self.dir = os.path.join(scratch, tag)
        os.makedirs(self.dir)
        self.lomix = os.path.basename(binary).startswith("lomix")
        self.extract = extract
        self.out = os.path.join(self.dir, "out")

    def run(self, archive_from=None):
        if not self.lomix:
            with open(self.out, "wb") as out:
                return cpu_run([self.binary, str(self.level), self.source], self.dir, out)
        name = os.path.basename(self.source)
        if self.extract:
            # Extract the reference archive into a fresh directory.
            for entry in os.listdir(self.dir):
                path = os.path.join(self.dir, entry)
                shutil.rmtree(path) if os.path.isdir(path) else os.remove(path)
            shutil.copy(archive_from, os.path.join(self.dir, "a.lmx"))
            times = cpu_run([self.binary, "a.lmx"], self.dir, subprocess.DEVNULL)
            shutil.copy(os.path.join(self.dir, name), self.out)
            return times
        work = os.path.join(self.dir, name)
        if not os.path.exists(work):
            # copy2 keeps the modification time, which the archive records.
            shutil.copy2(self.source, work)
        if os.path.exists(self.out):
            os.remove(self.out)
        return cpu_run([self.binary, f"-{self.level}", "out", name], self.dir, subprocess.DEVNULL)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--rounds", type=int, default=9)
    parser.add_argument("--level", type=int, default=4)
    parser.add_argument("--extract", action="store_true", help="time extraction (lomix binaries)")
    parser.add_argument("--idle", type=float, default=0.0, help="seconds to wait before every timed run")
    parser.add_argument("a")
    parser.add_argument("b")
    parser.add_argument("file")
    args = parser.parse_args()
    scratch = tempfile.mkdtemp(prefix="lomix-ab-")
    try:
        a = Runner(args.a, args.level, args.file, scratch, "a", args.extract)
        b = Runner(args.b, args.level, args.file, scratch, "b", args.extract)
        reference = None
        if args.extract:
            maker = Runner(args.a, args.level, args.file, scratch, "make", False)
            maker.run()
            reference = maker.out
        def timed(runner):
            time.sleep(args.idle)
            return runner.run(reference)

        ratios, times_a, times_b = [], [], []
        for r in range(args.rounds):
            if r % 2 == 0:
                ta, sa = timed(a)
                tb, sb = timed(b)
            else:
                tb, sb = timed(b)
                ta, sa = timed(a)
            if not same_coding(a.out, b.out):
                sys.exit(f"round {r + 1}: the outputs of A and B differ")
            times_a.append(ta)
            times_b.append(tb)
            ratios.append(tb / ta)
            print(f"round {r + 1}: A {ta:.3f} s (system {sa:.2f})  B {tb:.3f} s (system {sb:.2f})  "
                  f"B/A {tb / ta:.4f}", flush=True)
        print(f"median A {statistics.median(times_a):.3f} s  median B {statistics.median(times_b):.3f} s  "
              f"median B/A {statistics.median(ratios):.4f}  (A/B {1 / statistics.median(ratios):.3f}x)  "
              f"min..max B/A {min(ratios):.4f}..{max(ratios):.4f}")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
