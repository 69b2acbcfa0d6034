"""Shelter: warm and calm, C major seventh chords on electric piano, a cello below the flute,
wind chimes, 94 beats a minute, no drums; rain in A minor in the middle."""

import bank
from compose import bass, hold_effect, melody, pads, root_of
from tracker import Song, note

CELLO, EP3, CHIME, BASS, EP1, EP2, PAD, LEAD, ECHO = range(9)

song = Song('Shelter', '', '''
SHELTER.AMD: a shelter. C major, speed 8 at 50 Hz (16 rows a bar, 94 beats a minute). The pad
fades in and out tick by tick (X2y, X3y); the flute and the pad sing with deep vibrato
(X11), switched back to the gentle depth (X10) for the piano verses; the flute's echo is
quieter (V). In the middle the rain: A minor, the piano rests, the harp picks the chords,
the chimes fall like drops.
This composer's ways: no drums at all, seventh chords in three electric piano voices, a cello
answering the flute below, wind chimes; the electric piano in the half sine (wave 1) and with
key scale level (ksl), so its high notes are softer.
Channels: 1 cello, 2-3 electric piano (third voice) and wind chimes, 4 bass, 5-6 electric
piano, 7 pad, 8 flute, 9 echo.
Form: intro, verse x2, bridge x2, rain x4, verse x2, coming home.
''')

song.add('cello', bank.STRINGS.but('Cello', mod={'level': 26}, car={'level': 6, 'attack': 8}))
song.add('chimes', bank.CHIME.but('Wind chime', mod={'wave': 2}, car={'level': 14}))
song.add('bass', bank.BASS.but('Round bass', mod={'level': 30}))
song.add('epiano', bank.EPIANO.but('Electric piano', mod={'wave': 1, 'ksl': 1}, car={'level': 10, 'ksl': 1}))
song.add('pad', bank.PAD.but('Shelter pad', car={'level': 4}))
song.add('flute', bank.FLUTE.but('Flute', car={'level': 2}))
song.add('echo', bank.FLUTE.but('Flute echo', car={'level': 12}))
song.add('chime', bank.CHIME.but('Chime', car={'level': 10}))
song.add('harp', bank.HARP.but('Rain harp', car={'level': 6}))


def piano(p, names, start=0, state=None):
    """Electric piano: the chord in three voices on the beat and again on the and of two."""
    for k, name in enumerate(names):
        for off in (0, 6, 10):
            pads(p, [EP1, EP2, EP3], start + 16 * k + off, 1, [name], 'epiano', note('E4'), note('D5'),
                 state=state)


def pad_fade(p, names, start=0, rows=16):
    """A pad that fades in from nothing over four rows and out again before the next chord."""
    for k, name in enumerate(names):
        row = start + rows * k
        p.put(PAD, row, root_of(name, 4) + (4 if not name.endswith('m7') else 3), 'pad', 'V000')
        hold_effect(p, PAD, row + 1, 6, 'X22')
        hold_effect(p, PAD, row + rows - 4, 3, 'X32')


def walking(p, names, start=0):
    bass(p, BASS, start, 16, names, 'bass', 2, [(0, 0), (6, 7), (8, 'o'), (12, 7)])


def echo(p, delay=3):
    for row in range(64):
        cell = p.cells[row][LEAD]
        if row + delay >= 64:
            continue
        if cell.note is not None:
            p.put(ECHO, row + delay, cell.note, 'echo', 'V040')
        elif cell.effect == 'X':
            p.put(ECHO, row + delay, fx='X39')


def cello(p, text, start=0):
    melody(p, CELLO, start, text, 'cello', unit=2)


def chimes(p, rows, pitches, channel=CHIME):
    for row, pitch in zip(rows, pitches):
        p.put(channel, row, pitch, 'chimes', 'V040')


def speed(p, vibrato):
    p.fx_free(0, 'S008')
    p.fx_free(0, vibrato)
    p.fx_free(0, 'X000')


VERSE = ['Cmaj7', 'Am7', 'Fmaj7', 'G']
BRIDGE = ['Fmaj7', 'Em7', 'Dm7', 'G']
RAIN = [['Am7', 'Dm7', 'G', 'Cmaj7'], ['Fmaj7', 'Dm7', 'E', 'E'], ['Am7', 'Dm7', 'G', 'Cmaj7'],
        ['Fmaj7', 'Dm7', 'E', 'Am7']]

intro = song.pattern()
piano(intro, VERSE)
pad_fade(intro, VERSE)
walking(intro, ['C', 'A', 'F', 'G'])
chimes(intro, [0, 6, 20, 38, 52], ['G6', 'E6', 'B6', 'C7', 'D6'])
melody(intro, LEAD, 32, 'E6:2 D6:2 C6:4  B5:6 r:2', 'chime', unit=2, rest_fx=())
cello(intro, 'r:4  A3:4  F3:4 G3:2 B3:2')
intro.put(ECHO, 0, fx='X36')
speed(intro, 'X011')

verses = []
for k in range(2):
    p = song.pattern()
    piano(p, VERSE)
    walking(p, ['C', 'A', 'F', 'G'])
    pad_fade(p, VERSE)
    tune = ('E5:3 G5 B5:4  A5:3 G5 E5:4  F5:2 A5:2 C6:2 B5:2  G5:6 r:2' if k == 0 else
            'E5:3 G5 B5:4  C6:3 B5 A5:4  A5:2 G5:2 F5:2 E5:2  D5:6 r:2')
    melody(p, LEAD, 0, tune, 'flute', unit=2)
    cello(p, 'r:6 D4 C4  r:6 B3 C4  A3:4 F3:2 G3:2  B3:4 D4:4' if k == 0 else
          'r:6 D4 C4  r:6 E4 C4  C4:4 A3:2 G3:2  G3:8')
    echo(p)
    verses.append(p)
verses[0].fx_free(0, 'X010')

bridges = []
for k in range(2):
    p = song.pattern()
    piano(p, BRIDGE)
    walking(p, ['F', 'E', 'D', 'G'])
    pad_fade(p, BRIDGE)
    tune = ('A5:4 C6:4  B5:4 G5:4  F5:3 A5 D6:4  B5:6 r:2' if k == 0 else
            'A5:4 C6:4  B5:4 E6:4  D6:3 C6 A5:4  G5:4 A5:2 B5:2')
    melody(p, LEAD, 0, tune, 'flute', unit=2)
    cello(p, 'F3:8  G3:8  A3:8  B3:4 D4:4' if k == 0 else 'C4:8  B3:8  A3:4 F3:4  G3:8')
    echo(p)
    bridges.append(p)
bridges[0].fx_free(0, 'X011')

# The rain: A minor; the piano rests, the harp picks each chord in quavers (on the piano's
# channels), the chimes fall like drops, the flute sings low and the cello takes the tune in
# the second half.
R_TUNE = ['C5:6 B4:2  A4:4 D5:4  B4:6 G4:2  E5:8',
          'A4:3 C5 F5:4  F5:3 E5 D5:4  G#4:8  B4:8',
          'C5:6 B4:2  A4:4 D5:4  D5:6 B4:2  G5:8',
          'A5:4 G5:4  F5:4 E5:4  D5:4 B4:4  A4:8']
R_CELLO = ['A3:8  F3:8  G3:8  E3:8', 'F3:8  D3:8  E3:8  G#3:8',
           'E4:6 D4:2  C4:4 A3:4  B3:6 G3:2  C4:8', 'C4:6 A3:2  D4:8  B3:8  A3:8']
rains = []
for k in range(4):
    p = song.pattern()
    names = RAIN[k]
    for bar, name in enumerate(names):
        r = root_of(name, 3)
        third = 3 if 'm' in name and 'maj' not in name else 4
        for step, interval in enumerate([0, 7, 12, third + 12, 19, third + 12, 12, 7]):
            p.put(EP1 if step % 2 == 0 else EP2, bar * 16 + 2 * step, r + interval, 'harp',
                  None if step == 0 else 'V050')
    bass(p, BASS, 0, 16, names, 'bass', 1, [(0, 12), (8, 19)])
    pad_fade(p, names)
    melody(p, LEAD, 0, R_TUNE[k], 'flute', unit=2)
    if k >= 2:
        cello(p, R_CELLO[k])
    else:
        cello(p, R_CELLO[k])
        p.clear(CELLO, 0, 32)
    drops = [(3, 'E7'), (11, 'A6'), (19, 'C7'), (27, 'G6'), (35, 'B6'), (43, 'E6'), (51, 'D7'), (59, 'A6')]
    chimes(p, [r for r, _ in drops], [n for _, n in drops], EP3 if k % 2 == 0 else CHIME)
    if k == 0:
        p.put(EP3, 0, fx='X36')
        p.put(CELLO, 0, fx='X36')
    echo(p, 4)
    rains.append(p)

# Coming home: the piano alone, the chimes, the pad fading.
home = song.pattern()
piano(home, ['Fmaj7', 'G', 'Cmaj7', 'Cmaj7'])
pad_fade(home, ['Fmaj7', 'G', 'Cmaj7', 'Cmaj7'])
walking(home, ['F', 'G', 'C', 'C'])
melody(home, LEAD, 0, 'A5:4 G5:4  F5:4 D5:4  E5:8  r:8', 'flute', unit=2)
melody(home, ECHO, 36, 'G6:2 E6:2 C6:2 G5:2 E6:4 C6:4 G5:4', 'chime', unit=1, rest_fx=())
cello(home, 'F3:8  G3:8  C3:16')
chimes(home, [40, 48, 56], ['C7', 'G6', 'E6'])

v1, v2 = verses
b1, b2 = bridges
song.order = [intro, v1, v2, b1, b2] + rains + [v1, v2, home]

if __name__ == '__main__':
    import sys
    song.write(sys.argv[1])
