"""The corpus manifest and the choice of files from the command line."""

import os
import sys

from .common import prog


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
            sys.exit('%s: no such file or directory: %s' % (prog(), p))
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


def report_files(args, files, in_corpus):
    """The files the report covers: the whole corpus when `files` are a subset of it, otherwise
    `files` themselves."""
    if in_corpus and args.paths:
        corpus = os.path.abspath(args.corpus)
        return [(rel, os.path.join(corpus, rel)) for rel, _ in read_manifest(corpus)]
    return files


def folder_of(rel):
    d = os.path.dirname(rel)
    return d if d else '.'
