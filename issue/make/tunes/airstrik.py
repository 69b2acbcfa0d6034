"""Airstrike: sirens, falling bombs and a driving E minor march at 150 beats a minute."""

import bank
from compose import bass, hold_effect, melody, pads, root_of
from tracker import Song, grid, note

KICK, SNARE, HAT, BASS, POW1, POW2, FX, LEAD, BOOM = range(9)

song = Song('Airstrike', 'Hertz', '''
AIRSTRIK.AMD: an air strike. E minor, timer at 60 Hz and speed 6 (16 rows a bar, 150 beats a
minute). The siren rises and falls with slides (U, D), the bombs whistle down (D) and land on an
explosion; the power chords are accented with operator levels (L).
In the middle the all-clear: G major, the drums fall silent but for a snare roll that grows
row by row (V), a brass chorale in three voices, the trumpet above.
Hertz's ways: a full kit with tom fills and snare rolls that grow by volume steps; power
chords in open fifths and brass in three voices; key scale level on the brass, the power chords and the lead (ksl), so
the high notes are darker, as real brass; the lead in the quarter sine (wave 3).
Channels: 1 kick, 2 snare, 3 hihat and crash, 4 bass, 5-6 power chords and brass, 7 siren,
bombs and third brass voice, 8 lead, 9 explosions and toms.
Form: alarm x2, A A B B A A second wave x2, all-clear x4, A A B B A A.
''')

song.add('kick', bank.KICK_HARD)
song.add('snare', bank.SNARE)
song.add('hat', bank.HAT.but('Hihat', car={'level': 8}))
song.add('crash', bank.CRASH)
song.add('bass', bank.SYNBASS.but('Synth bass', car={'level': 4}))
song.add('power', bank.STAB.but('Power chord', mod={'level': 18, 'attack': 15, 'ksl': 2},
                                car={'level': 6, 'attack': 15, 'sustain': 5, 'ksl': 1}, feedback=5))
song.add('siren', bank.SIREN.but('Siren', car={'level': 6}))
song.add('whistle', bank.WHISTLE.but('Bomb whistle', car={'level': 8}))
song.add('lead', bank.SAW.but('Lead', feedback=5, mod={'level': 18, 'ksl': 2}, car={'level': 4, 'ksl': 1,
                                                                                   'wave': 3}))
song.add('boom', bank.BOOM.but('Explosion', car={'level': 6, 'decay': 5, 'release': 5}))
song.add('tom', bank.TOM)
song.add('drone', bank.SUBBASS.but('Drone', car={'level': 4}))
song.add('strings', bank.STRINGS.but('Alarm strings', car={'level': 12}))
song.add('brass', bank.STAB.but('Brass', mod={'ksl': 2, 'hold': True}, car={'level': 4, 'ksl': 1, 'hold': True,
                                                                             'sustain': 2}))
song.add('ohat', bank.HAT_OPEN.but('Hihat open', car={'level': 8}))
song.add('trumpet', bank.STAB.but('Trumpet', mod={'ksl': 2, 'hold': True, 'vib': True, 'level': 16},
                                  car={'level': 0, 'ksl': 1, 'hold': True, 'vib': True, 'sustain': 2}))

HITS = {'k': ('C3', 'kick', 'D060'), 's': ('D4', 'snare', None), 'g': ('D4', 'snare', 'V030'),
        'h': ('C5', 'hat', None), 'o': ('C5', 'ohat', None), 'c': ('C4', 'crash', None),
        't': ('A3', 'tom', 'D012'), 'm': ('E3', 'tom', 'D012'), 'l': ('B2', 'tom', 'D012')}


def march(p, fill=False, crash=True):
    for bar in range(4):
        start = bar * 16
        grid(p, KICK, 'k...k...k...k.k.', HITS, start)
        grid(p, SNARE, '....s..g....s...', HITS, start)
        grid(p, HAT, 'h.h.h.o.h.h.h.o.', HITS, start)
    if crash:
        p.put(HAT, 0, 'C4', 'crash')
    if fill:
        p.clear(SNARE, 56)
        p.clear(BOOM, 56)
        grid(p, SNARE, 'ssss', HITS, 56)
        grid(p, BOOM, 'tmlm', HITS, 60)


def power(p, names, rhythm='x..x..x...x.x...'):
    for k, name in enumerate(names):
        r = root_of(name, 3)
        for step, c in enumerate(rhythm):
            if c == 'x':
                accent = 'L99' if step == 0 else None
                p.put(POW1, 16 * k + step, r, 'power', 'L099' if accent else None)
                p.put(POW2, 16 * k + step, r + 7, 'power', 'L099' if accent else None)


def driving_bass(p, names):
    bass(p, BASS, 0, 16, names, 'bass', 2,
         [(0, 0), (2, 0), (4, 'o'), (6, 0), (8, 0), (10, 0), (12, 'o'), (14, 7)])


def siren(p, strike=True):
    """Two wails over the pattern: 16 rows up by a seventh, 16 rows back down."""
    if strike:
        p.put(FX, 0, 'E4', 'siren')
    for k in range(4):
        hold_effect(p, FX, 16 * k, 16, 'U003' if k % 2 == 0 else 'D003')


def bomb(p, start, high='C7', rows=14):
    p.put(FX, start, high, 'whistle', 'D006')
    hold_effect(p, FX, start + 1, rows - 1, 'D006')
    p.put(FX, start + rows, fx='V000')
    p.put(BOOM, start + rows, 'E2', 'boom')


def tempo(p):
    p.fx_free(0, 'T060')
    p.fx_free(0, 'S006')
    p.fx_free(0, 'X010')


A_CHORDS = [['Em', 'C', 'D', 'Bm'], ['Em', 'C', 'D', 'D']]
A_TUNE = ['E5:2 G5 B5:3 A5 G5  E5:3 D5 C5:2 D5:2  F#5:2 A5 D6:3 C6 B5  B5:6 r:2',
          'E5:2 G5 B5:3 C6 B5  G5:3 E5 C6:2 B5:2  A5:2 F#5 A5 D6:2 E6:2  D6:4 F#5:2 r:2']
B_CHORDS = [['Am', 'Em', 'C', 'D'], ['Am', 'Em', 'C', 'B']]
B_TUNE = ['A5:4 C6:2 B5 A5  G5:4 E5:4  E5:2 G5:2 C6:2 E6:2  D6:6 r:2',
          'A5:2 C6:2 E6:4  D6:2 B5:2 G5:4  C6:2 B5:2 A5:2 G5:2  F#5:4 D#5:4']

# The alarm: the siren rises and falls over a drone, the toms gather.
intro1 = song.pattern()
siren(intro1)
intro1.put(BASS, 0, 'E1', 'drone')
intro1.put(BASS, 32, 'E1', 'drone')
for bar in range(4):
    grid(intro1, HAT, 'h...h...h...h...', HITS, bar * 16)
grid(intro1, BOOM, '........t...m...', HITS, 32)
grid(intro1, BOOM, 't.t.m.m.l.l.m.m.', HITS, 48)

tempo(intro1)

intro2 = song.pattern()
siren(intro2, strike=False)
intro2.put(BASS, 0, 'E1', 'drone')
for bar in range(4):
    grid(intro2, KICK, 'k.......k.......', HITS, bar * 16)
    grid(intro2, HAT, 'h.h.h.h.h.h.h.h.', HITS, bar * 16)
for row in range(32, 48, 2):
    intro2.put(SNARE, row, 'D4', 'snare', 'V%03d' % (20 + (row - 32) * 43 // 32))
for row in range(48, 64):
    intro2.put(SNARE, row, 'D4', 'snare', 'V%03d' % (40 + (row - 48) * 23 // 15))
intro2.put(POW1, 48, 'B2', 'strings')
intro2.put(POW2, 48, 'F#3', 'strings')

mains = []
for k in range(2):
    p = song.pattern()
    march(p, fill=(k == 1))
    driving_bass(p, A_CHORDS[k])
    power(p, A_CHORDS[k])
    melody(p, LEAD, 0, A_TUNE[k], 'lead', unit=2)
    mains.append(p)

bombs = []
for k in range(2):
    p = song.pattern()
    march(p, fill=(k == 1), crash=(k == 0))
    driving_bass(p, B_CHORDS[k])
    power(p, B_CHORDS[k], 'x.......x.......')
    melody(p, LEAD, 0, B_TUNE[k], 'lead', unit=2)
    bomb(p, 0, 'C7')
    bomb(p, 16, 'A6')
    bomb(p, 32, 'D7', 12)
    if k == 0:
        bomb(p, 48, 'B6')
    bombs.append(p)

# The second wave: half-time drums under the siren, the strings holding the chords.
bridges = []
for k in range(2):
    p = song.pattern()
    for bar in range(4):
        grid(p, KICK, 'k.......k.k.....', HITS, bar * 16)
        grid(p, SNARE, '........s.......', HITS, bar * 16)
        grid(p, HAT, 'h.h.h.h.h.h.h.h.', HITS, bar * 16)
    names = ['C', 'D', 'Em', 'Em'] if k == 0 else ['C', 'D', 'B', 'B']
    for j, name in enumerate(names):
        r = root_of(name, 3)
        p.put(POW1, 16 * j, r, 'strings')
        p.put(POW2, 16 * j, r + (3 if name.endswith('m') else 4) + 12, 'strings')
        p.put(BASS, 16 * j, r - 12, 'bass')
        p.put(BASS, 16 * j + 8, r - 12, 'bass')
    siren(p, strike=(k == 0))
    melody(p, LEAD, 0, 'B5:8 C6:4 D6:4  E6:8 B5:8' if k == 0 else 'C6:8 D6:4 E6:4  F#6:12 r:4', 'lead',
           unit=2)
    if k == 1:
        for row in range(48, 64):
            p.put(SNARE, row, 'D4', 'snare', 'V%03d' % (30 + (row - 48) * 2))
    bridges.append(p)

# The all-clear: G major, a brass chorale in three voices under the trumpet; the snare rolls
# quietly and grows into the last bar, where the march comes back.
AC_CHORDS = [['G', 'D', 'C', 'Em'], ['G', 'Bm', 'C', 'D'], ['Em', 'Bm', 'C', 'G'], ['Am', 'D', 'B', 'B']]
AC_TUNE = ['D5:4 G5:2 B5:2  A5:6 F#5:2  G5:3 E5 C5:2 G5:2  E5:8',
           'D5:4 G5:2 B5:2  D6:6 A5:2  C6:3 B5 A5:2 G5:2  A5:8',
           'B5:4 E6:2 D6:2  D6:6 B5:2  C6:3 B5 A5:2 E5:2  G5:8',
           'A5:4 C6:2 E6:2  F#6:6 D6:2  D#6:8  B5:8']
state = {}
clears = []
for k in range(4):
    p = song.pattern()
    pads(p, [POW1, POW2, FX], 0, 16, AC_CHORDS[k], 'brass', note('G3'), note('G4'), state=state)
    for bar, name in enumerate(AC_CHORDS[k]):
        p.put(BASS, bar * 16, root_of(name, 2), 'drone')
    melody(p, LEAD, 0, AC_TUNE[k], 'trumpet', unit=2)
    if k == 0:
        p.put(HAT, 0, 'C4', 'crash')
        p.put(BOOM, 0, 'E2', 'boom')
    if k == 3:
        for row in range(32, 64):
            p.put(SNARE, row, 'D4', 'snare', 'V%03d' % (16 + (row - 32) * 47 // 31))
        grid(p, BOOM, 'tmlm', HITS, 60)
    else:
        for bar in range(4):
            grid(p, SNARE, 'g.g.g...g.g.g...', HITS, bar * 16)
    clears.append(p)

a1, a2 = mains
b1, b2 = bombs
c1, c2 = bridges
song.order = ([intro1, intro2, a1, a2, b1, b2, a1, a2, c1, c2] + clears +
              [a1, a2, b1, b2, a1, a2])

if __name__ == '__main__':
    import sys
    song.write(sys.argv[1])
