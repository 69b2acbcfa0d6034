"""Shelter: warm and calm, C major seventh chords, brushes, 94 beats a minute."""

import bank
from compose import bass, hold_effect, melody, pads, root_of
from tracker import Song, grid, note

KICK, SNARE, HAT, BASS, EP1, EP2, PAD, LEAD, ECHO = range(9)

song = Song('Shelter', '', '''
SHELTER.AMD: a shelter. C major, speed 8 at 50 Hz (16 rows a bar, 94 beats a minute). The pad
fades in and out tick by tick (X2y, X3y); the flute and the pad sing with deep vibrato
(X11), switched back to the gentle depth (X10) for the piano verses; the flute's echo is
quieter (V).
Channels: 1 kick, 2 brushes, 3 shaker, 4 bass, 5-6 electric piano, 7 pad, 8 flute, 9 echo.
''')

song.add('kick', bank.KICK.but('Soft kick', mod={'level': 24}, car={'level': 4}))
song.add('brush', bank.SNARE_SOFT.but('Brush', car={'level': 10}))
song.add('shaker', bank.HAT.but('Shaker', mod={'mult': 12}, car={'level': 12, 'decay': 8}))
song.add('bass', bank.BASS.but('Round bass', mod={'level': 30}))
song.add('epiano', bank.EPIANO.but('Electric piano', car={'level': 6}))
song.add('pad', bank.PAD.but('Shelter pad', car={'level': 4}))
song.add('flute', bank.FLUTE.but('Flute', car={'level': 2}))
song.add('echo', bank.FLUTE.but('Flute echo', car={'level': 12}))
song.add('rim', bank.RIM.but('Side stick', car={'level': 8}))
song.add('chime', bank.CHIME.but('Wind chime', car={'level': 10}))
song.add('harp', bank.HARP)
song.add('strings', bank.STRINGS)
song.add('piano', bank.PIANO)
song.add('organ', bank.ORGAN)
song.add('choir', bank.CHOIR)
song.add('bell', bank.BELL)
song.add('arp', bank.ARP)
song.add('lead', bank.LEAD)
song.add('saw', bank.SAW)
song.add('stab', bank.STAB)
song.add('subbass', bank.SUBBASS)
song.add('synbass', bank.SYNBASS)
song.add('tom', bank.TOM)
song.add('clap', bank.CLAP)
song.add('crash', bank.CRASH)
song.add('ohat', bank.HAT_OPEN)

HITS = {'k': ('C3', 'kick', 'D030'), 's': ('C4', 'brush', None), 'r': ('E4', 'rim', None),
        'h': ('C6', 'shaker', None), 'H': ('C6', 'shaker', 'V040')}


def brushes(p, bars=4, start=0, kick=True):
    for bar in range(bars):
        s = start + bar * 16
        if kick:
            grid(p, KICK, 'k.......k..k....', HITS, s)
        grid(p, SNARE, '....r.......s...', HITS, s)
        grid(p, HAT, 'hHHHhHHHhHHHhHHH', HITS, s)


def piano(p, names, start=0, state=None):
    """Electric piano: the chord on the beat and again on the and of two."""
    for k, name in enumerate(names):
        for off in (0, 6, 10):
            pads(p, [EP1, EP2], start + 16 * k + off, 1, [name], 'epiano', note('E4'), note('D5'),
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


def speed(p, vibrato):
    p.fx_free(0, 'S008')
    p.fx_free(0, vibrato)
    p.fx_free(0, 'X000')


VERSE = ['Cmaj7', 'Am7', 'Fmaj7', 'G']
BRIDGE = ['Fmaj7', 'Em7', 'Dm7', 'G']

intro = song.pattern()
piano(intro, VERSE)
pad_fade(intro, VERSE)
walking(intro, ['C', 'A', 'F', 'G'])
for bar in range(4):
    grid(intro, HAT, 'h...h...h...h...', HITS, bar * 16)
melody(intro, LEAD, 32, 'E6:2 D6:2 C6:4  B5:6 r:2', 'chime', unit=2, rest_fx=())
speed(intro, 'X011')

verses = []
for k in range(2):
    p = song.pattern()
    brushes(p)
    piano(p, VERSE)
    walking(p, ['C', 'A', 'F', 'G'])
    pad_fade(p, VERSE)
    tune = ('E5:3 G5 B5:4  A5:3 G5 E5:4  F5:2 A5:2 C6:2 B5:2  G5:6 r:2' if k == 0 else
            'E5:3 G5 B5:4  C6:3 B5 A5:4  A5:2 G5:2 F5:2 E5:2  D5:6 r:2')
    melody(p, LEAD, 0, tune, 'flute', unit=2)
    echo(p)
    verses.append(p)
verses[0].fx_free(0, 'X010')

bridges = []
for k in range(2):
    p = song.pattern()
    brushes(p, kick=(k == 1))
    piano(p, BRIDGE)
    walking(p, ['F', 'E', 'D', 'G'])
    pad_fade(p, BRIDGE)
    tune = ('A5:4 C6:4  B5:4 G5:4  F5:3 A5 D6:4  B5:6 r:2' if k == 0 else
            'A5:4 C6:4  B5:4 E6:4  D6:3 C6 A5:4  G5:4 A5:2 B5:2')
    melody(p, LEAD, 0, tune, 'flute', unit=2)
    echo(p)
    bridges.append(p)
bridges[0].fx_free(0, 'X011')

# Coming home: the piano alone, the chimes, the pad fading.
home = song.pattern()
piano(home, ['Fmaj7', 'G', 'Cmaj7', 'Cmaj7'])
pad_fade(home, ['Fmaj7', 'G', 'Cmaj7', 'Cmaj7'])
walking(home, ['F', 'G', 'C', 'C'])
brushes(home, kick=False)
melody(home, LEAD, 0, 'A5:4 G5:4  F5:4 D5:4  E5:8  r:8', 'flute', unit=2)
melody(home, ECHO, 36, 'G6:2 E6:2 C6:2 G5:2 E6:4 C6:4 G5:4', 'chime', unit=1, rest_fx=())

v1, v2 = verses
b1, b2 = bridges
song.order = [intro, v1, v2, b1, b2, v1, v2, home]

if __name__ == '__main__':
    import sys
    song.write(sys.argv[1])
