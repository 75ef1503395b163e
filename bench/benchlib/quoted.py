"""Figures of the context-mixing peers that are quoted from the shared peers.md, never run."""

import os
import re

# Context-mixing peers that we never run (clean room); their figures come from peers.md.
QUOTED = ['zpaq-m5', 'lrzip-z', 'zpaq-m4']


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
