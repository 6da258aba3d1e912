#!/usr/bin/env python3
# Reads `perf script -F pid,tid,time,ip,sym,dso` of one start and prints
# where the main thread's time went up to its first paint (the first sample
# inside Qt's repaint manager): the samples summed by the program's own
# routines from main down (DEPTH of them) and the library routine the
# innermost of them called, the largest first; with -t, in the order they
# came, as a timeline. The times are the processor's: waits for the X
# server take none. perf leaves the program's own frames unnamed here
# (a position-independent program file), so they are named from nm.
#   timeline.py [-t] PROGRAM_FILE [DEPTH] < perf-script-output
import bisect
import collections
import re
import subprocess
import sys

args = sys.argv[1:]
ordered = bool(args) and args[0] == '-t'
if ordered:
    args = args[1:]
if not args:
    sys.exit('usage: timeline.py [-t] PROGRAM_FILE [DEPTH] < perf-script-output')
program = args[0]
depth = int(args[1]) if len(args) > 1 else 3
base = program.rsplit('/', 1)[-1]


def symbols(path):
    out = subprocess.run(['nm', '-C', '--defined-only', path], capture_output=True, text=True).stdout
    table = []
    for line in out.splitlines():
        part = line.split(' ', 2)
        if len(part) == 3 and part[1] in 'tTwW':
            table.append((int(part[0], 16), part[2]))
    table.sort()
    return [a for a, _ in table], [n for _, n in table]


starts, names = symbols(program)


def name_of(ip):
    i = bisect.bisect_right(starts, ip) - 1
    return names[i] if i >= 0 else '?'


def short(name):
    name = re.sub(r'\(.*', '', name)
    name = re.sub(r'<.*>', '', name)
    return name[:60]


# The samples of the main thread: (time, [(routine, file)], outermost last).
samples = []
head = None
for line in sys.stdin:
    m = re.match(r'\s*(\d+)/(\d+)\s+([\d.]+):', line)
    if m:
        head = (m.group(1) == m.group(2), float(m.group(3)), [])
        samples.append(head)
        continue
    m = re.match(r'\s+([0-9a-f]+)\s+(.*?)\s+\((.*)\)$', line)
    if m and head:
        routine, where = m.group(2), m.group(3)
        if where.rsplit('/', 1)[-1] == base and routine.startswith('['):
            routine = name_of(int(m.group(1), 16))
        head[2].append((short(routine), where))
samples = [(t, frames) for main, t, frames in samples if main]
if not samples:
    sys.exit('timeline.py: no samples of the main thread')


def label(frames):
    outer = list(reversed(frames))
    routines = [r for r, _ in outer]
    if 'main' not in routines:
        libs = [w.rsplit('/', 1)[-1] for _, w in outer if 'kernel' not in w]
        return 'before main or unwound: ' + (libs[0] if libs else 'kernel')
    below = outer[routines.index('main') + 1:]
    own = [i for i, (_, w) in enumerate(below) if w.rsplit('/', 1)[-1] == base][:depth]
    if not own:
        return 'main > ' + (below[0][0] if below else '')
    text = ' > '.join(below[i][0] for i in own)
    if own[-1] + 1 < len(below):
        text += ' > [' + below[own[-1] + 1][0] + ']'
    return text


t0 = samples[0][0]
first_paint = next((t for t, f in samples if any('QWidgetRepaintManager' in r for r, _ in f)), None)
end = first_paint if first_paint is not None else samples[-1][0]
before = [(t, f) for t, f in samples if t < end]
step = 1 / 4000  # perf's sampling period in profile.sh: a sample is 0.25 ms on the processor
print(f'first paint begins {(end - t0) * 1e3:.1f} ms after the first sample, {len(before) * step * 1e3:.1f} ms on the processor before it')
if ordered:
    rows = []
    for t, f in before:
        lab = label(f)
        if rows and rows[-1][1] == lab:
            rows[-1][2] += 1
        else:
            rows.append([t, lab, 1])
    for t, lab, n in rows:
        if n * step >= 0.0005:
            print(f'{(t - t0) * 1e3:8.1f} ms {n * step * 1e3:6.1f} ms  {lab}')
else:
    for lab, n in collections.Counter(label(f) for _, f in before).most_common(25):
        print(f'{n * step * 1e3:7.1f} ms  {lab}')
