"""Revenge: E minor, fast and heavy, double kick, power chords, a half-time breakdown."""

import bank
from compose import melody, root_of
from tracker import Song, grid

KICK, SNARE, HAT, BASS, POW1, POW2, LEAD, HARM, FX = range(9)

song = Song('Revenge', '', '''
REVENGE.AMD: revenge. E minor, timer at 64 Hz and speed 6 (16 rows a bar, 160 beats a minute);
the breakdown doubles the speed value to 12 (S012) for half time and the last bar of it goes
back to 6. The lead bends up into its notes (U) and dives at the phrase ends (D); the power
chords are struck harder on the accents (operator levels, L); a pattern break (B032) skips
the first half of the next pattern's riff.
In the middle a clean interlude: no drums, a clean guitar picking the chords (absolute sine,
wave 2), the lead slow and bending; then a solo in sixteenths over the riff.
This composer's ways: a double kick on three sixteenths of every four, a two-guitar riff of
muted and open strokes, the lead always doubled by a harmony a third or a fourth below, and a
distortion made of the quarter sine (wave 3) with feedback.
Channels: 1 kick, 2 snare, 3 hihat and crash, 4 bass, 5-6 power chords and clean guitar,
7 lead, 8 harmony, 9 choir and toms.
Form: intro, verse x2, chorus x2, verse x2, chorus x2, clean x4, solo x2, breakdown, verse x2,
half a verse that breaks into the second half of a chorus, chorus x2.
''')
song.gain = -5  # 3.75 dB quieter, to play as loud as the other tunes

song.add('kick', bank.KICK_HARD.but('Double kick', mod={'level': 14}, car={'decay': 7, 'release': 7}))
song.add('snare', bank.SNARE.but('Snare', car={'level': 0}))
song.add('hat', bank.HAT.but('Hihat', car={'level': 10}))
song.add('crash', bank.CRASH.but('Crash', car={'level': 4}))
song.add('bass', bank.SYNBASS.but('Pick bass', car={'level': 5}, feedback=5))
song.add('power', bank.STAB.but('Distortion', mod={'level': 20, 'attack': 15, 'decay': 3, 'sustain': 1},
                                car={'attack': 15, 'level': 6, 'sustain': 3, 'wave': 3}, feedback=6))
song.add('mute', bank.STAB.but('Palm mute', mod={'level': 24, 'attack': 15}, car={'attack': 15, 'decay': 6,
                                                                                   'level': 6, 'sustain': 10,
                                                                                   'wave': 3},
                               feedback=6))
song.add('lead', bank.SAW.but('Scream lead', car={'level': 2}))
song.add('harm', bank.SAW.but('Harmony lead', car={'level': 10}))
song.add('choir', bank.CHOIR.but('Dark choir', car={'level': 6}))
song.add('tom', bank.TOM)
song.add('ohat', bank.HAT_OPEN.but('Hihat open', car={'level': 10}))
song.add('clean', bank.HARP.but('Clean guitar', mod={'wave': 2, 'level': 28}, car={'level': 4, 'wave': 2, 'decay': 3, 'release': 3}))
song.add('subbass', bank.SUBBASS)

HITS = {'k': ('B2', 'kick', 'D040'), 's': ('D4', 'snare', None), 'h': ('C5', 'hat', None),
        'o': ('C5', 'ohat', None), 'c': ('C4', 'crash', None),
        't': ('B3', 'tom', 'D012'), 'm': ('F#3', 'tom', 'D012'), 'l': ('C3', 'tom', 'D012')}

# One bar of the riff in sixteenths: root (r), fifth (f), a note above (number of semitones),
# muted (lower case) or open (upper case); '.' lets it ring.
RIFF = ['r.rrR..rr.R.rrF.', 'r.rrR..rr.1.rr3.']


def riff(p, roots, bars=4, start=0):
    for bar in range(bars):
        root = root_of(roots[bar % len(roots)], 2)
        for step, c in enumerate(RIFF[bar % 2]):
            row = start + bar * 16 + step
            if c == '.':
                continue
            n = root + {'r': 0, 'R': 0, 'f': 7, 'F': 7, '1': 1, '3': 3}[c]
            if c in 'RF':
                p.put(POW1, row, n + 12, 'power', 'L099' if step == 4 else None)
                p.put(POW2, row, n + 19, 'power', 'L099' if step == 4 else None)
            else:
                p.put(POW1, row, n + 12, 'mute')
            p.put(BASS, row, n, 'bass')


def drums(p, bars=4, start=0, crash=True):
    for bar in range(bars):
        s = start + bar * 16
        grid(p, KICK, 'kkk.kkk.kkk.kkk.', HITS, s)
        grid(p, SNARE, '....s.......s...', HITS, s)
        grid(p, HAT, 'h.h.h.h.h.h.h.o.', HITS, s)
    if crash:
        p.put(HAT, start, 'C4', 'crash')


E_MINOR = {4, 6, 7, 9, 11, 0, 2}


def harmony(p, delay=0, interval=-3):
    """The harmony lead doubles the lead `interval` semitones lower; interval None takes the
    third below in E minor (a major third below the leading tone D sharp)."""
    for row in range(64):
        cell = p.cells[row][LEAD]
        if cell.note is not None:
            if interval is not None:
                below = cell.note + interval
            elif cell.note % 12 in E_MINOR and (cell.note - 3) % 12 in E_MINOR:
                below = cell.note - 3
            else:
                below = cell.note - 4
            p.put(HARM, row + delay, below, 'harm')
        elif cell.effect is not None:
            p.put(HARM, row + delay, fx='%s%03d' % (cell.effect, cell.param))


def tempo(p):
    p.fx_free(0, 'T064')
    p.fx_free(0, 'S006')
    p.fx_free(0, 'X010')


# The lead: bends up into the long notes, dives at the ends of phrases.
V_TUNE = ['E5:2 G5:2 A5:2 B5:6/U003*1 r:4  A5:2 G5:2 F#5:2 G5:6 r:4  '
          'E5:2 G5:2 A5:2 C6:4 B5:4 A5:2  B5:8/D010*3 r:8',
          'E5:2 G5:2 A5:2 B5:6/U003*1 r:4  D6:2 C6:2 B5:2 A5:6 r:4  '
          'G5:2 A5:2 B5:2 C6:4 D6:4 C6:2  E6:12/D008*4 r:4']

intro = song.pattern()
riff(intro, ['Em', 'Em', 'C', 'D'])
for bar in range(2):
    grid(intro, HAT, 'h.h.h.h.h.h.h.h.', HITS, bar * 16)
drums(intro, bars=2, start=32)
intro.put(FX, 0, 'E4', 'choir')
intro.put(FX, 32, 'G4', 'choir')
grid(intro, FX, 'tttmmmlll...', HITS, 52)
tempo(intro)

verses = []
for k in range(2):
    p = song.pattern()
    drums(p, crash=(k == 0))
    riff(p, ['Em', 'Em', 'C', 'D'] if k == 0 else ['Em', 'Em', 'G', 'B'])
    melody(p, LEAD, 0, V_TUNE[k], 'lead', unit=1)
    harmony(p)
    verses.append(p)

# The chorus: open chords held for two beats, the choir above.
choruses = []
for k in range(2):
    p = song.pattern()
    drums(p)
    names = ['Am', 'C', 'G', 'D'] if k == 0 else ['Am', 'C', 'B', 'B']
    for bar, name in enumerate(names):
        r = root_of(name, 2)
        for step in (0, 6, 10):
            accent = 'L099' if step == 0 else 'L076'
            p.put(POW1, bar * 16 + step, r + 12, 'power', accent)
            p.put(POW2, bar * 16 + step, r + 19, 'power', accent)
        for step in range(0, 16, 2):
            p.put(BASS, bar * 16 + step, r, 'bass')
        p.put(FX, bar * 16, r + 24 + (3 if name.endswith('m') else 4), 'choir')
    tune = ('G5:4 A5:4 B5:8/U003*1  A5:4 B5:4 C6:4 D6:4  B5:12 r:4  E6:8 D6:4 B5:4' if k == 0 else
            'G5:4 A5:4 B5:8/U003*1  A5:4 B5:4 C6:4 D6:4  D#6:12 r:4  F#6:8/D010*4 r:8')
    melody(p, LEAD, 0, tune, 'lead')
    harmony(p, interval=-4 if k == 0 else -5)
    choruses.append(p)

# The breakdown: half time (speed 12), the riff alone and the choir; back to speed 6 for the
# last bar, where the toms run into the verse.
breakdown = song.pattern()
breakdown.fx_free(0, 'S012')
for bar in range(4):
    grid(breakdown, KICK, 'k.k.....k.k.....', HITS, bar * 16)
    grid(breakdown, SNARE, '........s.......', HITS, bar * 16)
riff(breakdown, ['Em', 'C', 'Em', 'B'], bars=3)
breakdown.put(FX, 0, 'B4', 'choir')
breakdown.put(FX, 16, 'C5', 'choir')
breakdown.put(FX, 32, 'B4', 'choir')
breakdown.put(POW1, 48, 'B3', 'power', 'L099')
breakdown.put(POW2, 48, 'F#4', 'power', 'L099')
grid(breakdown, FX, 'tttttmmmmmllllll', HITS, 48)
melody(breakdown, LEAD, 0, 'B5:16/U002*2  C6:12 r:4  B5:8 G5:8  F#5:8/D004*6 r:8', 'lead')
breakdown.fx_free(48, 'S006')

# Half a pattern of riff that breaks into the second half of the next position's pattern.
jumpcut = song.pattern()
drums(jumpcut, bars=2, crash=True)
riff(jumpcut, ['Em', 'Em'], bars=2)
melody(jumpcut, LEAD, 0, 'B5:2 A5:2 G5:2 E5:2 B5:2 A5:2 G5:2 E5:2  D6:8/D006*4 r:8', 'lead')
jumpcut.fx_free(31, 'B032')

# The clean interlude: the drums rest, a clean guitar picks the chords, the lead sings slowly
# and bends; the toms and the snare come back in the last bar.
CL_CHORDS = [['Em', 'C', 'Em', 'D'], ['Em', 'G', 'Am', 'B']]
CL_TUNE = ['B5:12/U002*1 A5:2 G5:2  E5:16  D5:8 G5:8  F#5:12 r:4',
           'B5:12/U002*1 C6:2 B5:2  G5:16  A5:8 C6:8  B5:8/D004*4 r:8',
           'E6:12/U002*1 D6:2 B5:2  C6:16  B5:8 D6:8  A5:12 r:4',
           'G5:8 B5:8  D6:16  C6:8 E6:8  D#6:12 r:4']
PICK = [0, 7, 12, 7, 'third', 7, 12, 19]
cleans = []
for k in range(4):
    p = song.pattern()
    names = CL_CHORDS[k % 2]
    for bar, name in enumerate(names):
        r = root_of(name, 3)
        third = 3 if name.endswith('m') else 4
        for step, interval in enumerate(PICK):
            n = r + (third + 12 if interval == 'third' else interval)
            p.put(POW1, bar * 16 + 2 * step, n, 'clean', None if step == 0 else 'V048')
        p.put(BASS, bar * 16, root_of(name, 1) + 12, 'subbass')
        if k >= 2 and not (k == 3 and bar == 3):
            p.put(FX, bar * 16, r + 12 + third, 'choir', 'V040')
    melody(p, LEAD, 0, CL_TUNE[k], 'lead')
    harmony(p, interval=None)
    if k == 0:
        for ch in (KICK, SNARE, HAT, POW2):
            p.put(ch, 0, fx='X36')
            p.put(ch, 1, fx='X36')
    if k == 3:
        grid(p, FX, 'tttmmmllltttmmml', HITS, 48)
        grid(p, SNARE, '........ssssssss', HITS, 48)
    cleans.append(p)

# The solo: the riff under the lead's sixteenths, the harmony resting until the last bar.
SOLO = ['E5 G5 A5 B5 E6 B5 A5 G5 E5 G5 A5 B5 D6 B5 A5 G5  E5 G5 A5 B5 E6:4/U003*1 D6 B5 A5 G5 A5:4 '
        'C6 B5 A5 G5 E5 G5 A5 C6 E6 C6 A5 G5 E5 G5 A5 C6  D6 C6 B5 A5 B5 D6 F#6 D6 B5:8/D006*4',
        'B5 E6 G6 E6 B5 E6 G6 E6 B5 E6 G6 E6 F#6 E6 D6 B5  C6 E6 G6 E6 C6 E6 G6 E6 C6 E6 G6 E6 B5 A5 G5 E5  '
        'A5 C6 E6 C6 A5 C6 E6 C6 G5 B5 D6 B5 G5 B5 D6 G6  F#6:4/U002*2 D#6:4 B5:4 E6:4/D006*4']
solos = []
for k in range(2):
    p = song.pattern()
    drums(p, crash=(k == 0))
    riff(p, ['Em', 'Em', 'C', 'D'] if k == 0 else ['Em', 'G', 'Am', 'B'])
    melody(p, LEAD, 0, SOLO[k], 'lead')
    if k == 1:
        harmony(p, interval=-5)
        p.clear(HARM, 0, 48)
    solos.append(p)

v1, v2 = verses
c1, c2 = choruses
song.order = ([intro, v1, v2, c1, c2, v1, v2, c1, c2] + cleans + solos +
              [breakdown, v1, v2, jumpcut, c2, c1, c2])

if __name__ == '__main__':
    import sys
    song.write(sys.argv[1])
