#!/usr/bin/env python3
"""Seed corpora for the fuzz targets, made from real archives of small corpus files.

Usage: fuzz/make_seeds.py LOMIX OUTPUT_DIR

LOMIX is a built lomix program; OUTPUT_DIR receives one directory per target
(extract, extract_coded, wrt_decode, dictionary). The archives are made by
running LOMIX in a temporary directory (which also gives the embedded
dictionary for the dictionary seeds).
"""
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORPUS = os.path.join(ROOT, '..', 'shared', 'corpus')

# (name in the archive, corpus file, bytes taken): small, so that every run is quick (at level 4
# each coded byte costs some microseconds of model work)
FILES = [
    ('paper1', 'classic/calgary/paper1', 120),
    ('fields.c', 'classic/canterbury/fields.c', 80),
    ('grammar.lsp', 'classic/canterbury/grammar.lsp', 90),
    ('msvcrt.dll', 'bin/msvcrt.dll', 64),
    ('busybox', 'bin/busybox', 48),
    ('fortunes-de.txt', 'text/fortunes-de.txt', 100),
    ('swann-latin1.txt', 'more/swanns-way-en-latin1.txt', 80),
    ('war-and-peace-ru.txt', 'text/war-and-peace-ru.txt', 80),
    ('empty', None, 0),
]

# Larger slices of the text files for the WRT seeds alone (the WRT decoder
# runs without the model, so a longer stream costs little): one level-0
# archive each, whose WRT streams become wrt_decode seeds.
WRT_FILES = [
    ('paper1-long', 'classic/calgary/paper1', 1200),
    ('fields-long.c', 'classic/canterbury/fields.c', 800),
    ('fortunes-de-long.txt', 'text/fortunes-de.txt', 1000),
    ('swann-latin1-long.txt', 'more/swanns-way-en-latin1.txt', 800),
    ('war-and-peace-ru-long.txt', 'text/war-and-peace-ru.txt', 800),
]

ARCHIVES = [
    [],
    ['paper1'],
    ['fields.c', 'grammar.lsp'],
    ['msvcrt.dll', 'paper1'],
    ['busybox'],
    ['fortunes-de.txt', 'empty'],
    ['swann-latin1.txt'],
    ['war-and-peace-ru.txt', 'fields.c'],
]

LEVELS = [0, 1, 2, 3, 4]

DICTIONARIES = [
    'tests/data/wrt/dictionary/latin1_cp850.dic',
    'tests/data/wrt/coder/temp_VELD_dictt.dic',
    'tests/data/wrt/coder/bad-charset/temp_VELD_dict1.dic',
]
# First byte of a dictionary seed: encode side; decode side with charsets 0
# and 5; encode side as a short dictionary beside the embedded one.
DICTIONARY_FLAGS = [0x01, 0x00, 0x0A, 0x11]


def write(path, data):
    with open(path, 'wb') as f:
        f.write(data)


def level_zero_wrt_streams(archive):
    """The WRT data of every kind 3/4 file of an intact level-0 archive."""
    if archive.endswith(b'LXND'):
        # The checksum trailer follows the stream (no guard bytes at level 0).
        archive = archive[:-int.from_bytes(archive[-16:-12], 'big')]
    end = archive.index(26)
    lines = archive[10:end].split(b'\r\n')[:-1]
    at = end + 1
    streams = []
    for line in lines:
        size = int(line.split(b'\t', 1)[0])
        kind = archive[at]
        if kind in (3, 4):
            length = int.from_bytes(archive[at + 1:at + 5], 'big')
            streams.append(archive[at + 1:at + 1 + length])
            at += 1 + length
        else:
            at += 1 + size
    assert at == len(archive), 'level-0 stream does not end with its last file'
    return streams


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    lomix = os.path.abspath(sys.argv[1])
    out = os.path.abspath(sys.argv[2])
    targets = {t: os.path.join(out, t) for t in ('extract', 'extract_coded', 'wrt_decode', 'dictionary')}
    for d in targets.values():
        os.makedirs(d, exist_ok=True)

    work = tempfile.mkdtemp(prefix='lomix-seeds-')
    try:
        for name, source, n in FILES + WRT_FILES:
            data = b''
            if source:
                with open(os.path.join(CORPUS, source), 'rb') as f:
                    data = f.read(n)
            write(os.path.join(work, name), data)

        for i, names in enumerate(ARCHIVES):
            for level in LEVELS:
                archive = os.path.join(work, 'a%d-%d.lmx' % (i, level))
                if names:
                    subprocess.run([lomix, '-%d' % level, archive] + names, cwd=work, check=True,
                                   stdout=subprocess.DEVNULL, input=b'')
                    with open(archive, 'rb') as f:
                        data = f.read()
                else:
                    # lomix refuses to create an archive of nothing: its header and list end
                    data = b'lomix -%d\r\n\x1a' % level
                write(os.path.join(targets['extract'], 'a%d-level%d' % (i, level)), data)
                if level == 0:
                    for coded in LEVELS[:-1]:  # extract_coded codes at levels up to 3
                        recoded = data[:7] + bytes([ord('0') + coded]) + data[8:]
                        write(os.path.join(targets['extract_coded'], 'a%d-level%d' % (i, coded)), recoded)
                    for j, stream in enumerate(level_zero_wrt_streams(data)):
                        write(os.path.join(targets['wrt_decode'], 'a%d-stream%d' % (i, j)), stream)

        for i, (name, _, _) in enumerate(WRT_FILES):
            archive = os.path.join(work, 'w%d.lmx' % i)
            subprocess.run([lomix, '-0', archive, name], cwd=work, check=True,
                           stdout=subprocess.DEVNULL, input=b'')
            with open(archive, 'rb') as f:
                data = f.read()
            for j, stream in enumerate(level_zero_wrt_streams(data)):
                write(os.path.join(targets['wrt_decode'], 'w%d-stream%d' % (i, j)), stream)

        # The embedded dictionary as lomix writes it, cut to its first 400 lines.
        subprocess.run([lomix, '--write-dictionary', '-0', 'dictionary.lmx', WRT_FILES[0][0]], cwd=work, check=True,
                       stdout=subprocess.DEVNULL, input=b'')
        with open(os.path.join(work, 'temp_VELD_dict1.dic'), 'rb') as f:
            embedded = b''.join(f.readlines()[:400])
        dictionaries = [('embedded400', embedded)]
        for path in DICTIONARIES:
            with open(os.path.join(ROOT, path), 'rb') as f:
                dictionaries.append((os.path.basename(os.path.dirname(path)) + '-' + os.path.basename(path)[:-4], f.read()))
        for name, data in dictionaries:
            for flags in DICTIONARY_FLAGS:
                write(os.path.join(targets['dictionary'], '%s-%02x' % (name, flags)), bytes([flags]) + data)
    finally:
        shutil.rmtree(work)
    for target, d in sorted(targets.items()):
        print('%-14s %3d seeds' % (target, len(os.listdir(d))))


if __name__ == '__main__':
    main()
