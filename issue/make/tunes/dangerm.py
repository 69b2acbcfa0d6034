"""Dangerous Mission: a spy ostinato in A minor, speed 7 (107 beats a minute)."""

import bank
from compose import hold_effect, melody, pads, root_of, settle
from tracker import Song, grid, note

KICK, SNARE, HAT, BASS, STR1, STR2, STR3, LEAD, PIZZ = range(9)

song = Song('Dangerous Mission', 'Hertz', '''
DANGERM.AMD: a dangerous mission. A minor, speed 7 at 50 Hz (16 rows a bar, 107 beats a
minute). The brass glides into its long notes (tone portamento, P), the strings swell and
fade row by row (fine volume slides, X4y and X5y), and the three-bar phrase over B flat ends
its pattern early (pattern break, B).
In the middle the infiltration: the drums drop to ticks, the strings pluck, the glass bell
sings the tune low, and a snare roll growing by volume steps (V) brings the chase back.
Hertz's ways: a full kit with tom fills and snare rolls that grow by volume steps; the strings
in three voices under the brass; key scale level on the brass, the strings and the bass (ksl), so that the
high notes are darker, as real instruments; the glass bell in the absolute sine (wave 2).
Channels: 1 kick, 2 snare and rimshot, 3 hihat, 4 bass ostinato, 5-7 strings, 8 brass lead,
9 pizzicato and bells.
Form: intro, A A tension A A chase x2 tension, infiltration x3, chase x2, A A.
''')
song.gain = 6  # 4.5 dB louder, to play as loud as the other tunes

song.add('kick', bank.KICK)
song.add('snare', bank.SNARE.but('Snare', car={'level': 4}))
song.add('rim', bank.RIM)
song.add('hat', bank.HAT.but('Hihat', car={'level': 12}))
song.add('ohat', bank.HAT_OPEN.but('Hihat open', car={'level': 12}))
song.add('bass', bank.BASS.but('Spy bass', mod={'ksl': 1}, car={'decay': 4, 'sustain': 8, 'level': 4, 'ksl': 1}))
song.add('strings', bank.STRINGS.but('Strings', mod={'ksl': 2}, car={'level': 8, 'ksl': 1}))
song.add('brass', bank.STAB.but('Brass', mod={'attack': 9, 'level': 20, 'ksl': 2},
                                car={'attack': 11, 'level': 2, 'ksl': 1},
                                feedback=4).but(mod={'hold': True, 'vib': True},
                                                car={'hold': True, 'vib': True, 'sustain': 2}))
song.add('pizz', bank.HARP.but('Pizzicato', car={'decay': 6, 'release': 6, 'level': 6}))
song.add('bell', bank.BELL.but('Glass bell', mod={'wave': 2}, car={'level': 8, 'wave': 2}))
song.add('crash', bank.CRASH.but('Crash', car={'level': 4}))
song.add('tom', bank.TOM)

HITS = {'k': ('C3', 'kick', 'D040'), 's': ('D4', 'snare', None), 'r': ('A4', 'rim', None),
        'h': ('C5', 'hat', None), 'o': ('C5', 'ohat', None),
        't': ('E3', 'tom', 'D010'), 'l': ('A2', 'tom', 'D010')}

OSTINATO = [(0, 0), (2, 0), (3, 3), (5, 0), (6, 5), (8, 0), (9, 6), (11, 7), (13, 0), (14, -2)]


def ostinato(p, roots, start=0, major=()):
    """The figure under each bar; under the bars listed in `major` its third is major."""
    for k, root in enumerate(roots):
        r = note(root)
        for offset, interval in OSTINATO:
            if interval == 3 and k in major:
                interval = 4
            p.put(BASS, start + 16 * k + offset, r + interval, 'bass')


def spy_drums(p, bars, start=0, busy=True):
    for bar in range(bars):
        s = start + bar * 16
        grid(p, KICK, 'k.....k...k.....' if busy else 'k.........k.....', HITS, s)
        grid(p, SNARE, '....r.......s..r' if busy else '............r...', HITS, s)
        grid(p, HAT, 'h.hhh.hoh.hhh.ho' if busy else 'h...h...h...h...', HITS, s)


def staccato(p, names, start=0, state=None):
    """Short string chords on the off-beats, the last of each bar held."""
    for k, name in enumerate(names):
        for off in (2, 6, 10):
            pads(p, [STR1, STR2, STR3], start + 16 * k + off, 1, [name], 'pizz', note('E4'), note('E5'),
                 state=state)


def swell(p, names, start=0, state=None, rows=16):
    """Held string chords that grow from quiet, then fade, a slide step every row."""
    for k, name in enumerate(names):
        row = start + rows * k
        pads(p, [STR1, STR2, STR3], row, rows, [name], 'strings', note('E4'), note('E5'),
             fx='V012', state=state)
        for ch in (STR1, STR2, STR3):
            hold_effect(p, ch, row + 1, rows // 2 - 1, 'X46')
            hold_effect(p, ch, row + rows // 2 + 2, rows // 2 - 3, 'X54')


def speed(p):
    p.fx_free(0, 'S007')
    p.fx_free(0, 'X011')


A_TUNE = ['E5:3 F5 E5:2 D#5 E5  C6:4/P020*2 B5:2 A5:2  A5:3 G5 F5:2 E5:2  G#5:6 r:2',
          'E5:3 F5 E5:2 A5 B5  C6:3 B5 A5:2 E5:2  F5:2 A5:2 C6:2 B5:2  B5:4 G#5:2/P024*2 E5:2']
A_ROOTS = ['A1', 'A1', 'F1', 'E1']

state = {}
intro = song.pattern()
ostinato(intro, A_ROOTS, major=(2, 3))
for bar in range(4):
    grid(intro, HAT, 'h...h...h...h.h.', HITS, bar * 16)
swell(intro, ['Am', 'Am', 'F', 'E'], state=state)
intro.put(PIZZ, 56, 'E5', 'bell')
intro.put(PIZZ, 60, 'G#5', 'bell')
settle(intro, [LEAD])
speed(intro)

verses = []
for k in range(2):
    p = song.pattern()
    ostinato(p, A_ROOTS, major=(2, 3))
    spy_drums(p, 4)
    staccato(p, ['Am', 'Am', 'F', 'E'], state=state)
    melody(p, LEAD, 0, A_TUNE[k], 'brass', unit=2)
    if k == 0:
        p.put(HAT, 0, 'C4', 'crash')
    for bar in range(4):
        p.put(PIZZ, bar * 16 + 14, root_of(['Am', 'Am', 'F', 'E'][bar], 5) + 7, 'pizz')
    verses.append(p)

# Three bars over B flat, A, B flat: the pattern breaks off after row 47.
tension = song.pattern()
ostinato(tension, ['Bb1', 'A1', 'Bb1'], major=(0, 2))
spy_drums(tension, 3, busy=False)
swell(tension, ['Bb', 'Am', 'Bb'], state=state)
melody(tension, LEAD, 0, 'F5:6 E5:2  E5:6/P016*3 D5:2  D5:4 C#5:2 D5:2', 'brass', unit=2)
grid(tension, SNARE, 'sssst.t.l.l.', HITS, 40)
tension.put(PIZZ, 44, 'E5', 'bell')
tension.fx_free(47, 'B000')

# The chase: the strings swell under a higher brass line.
bridges = []
for k in range(2):
    p = song.pattern()
    roots = ['D2', 'D2', 'F1', 'E1'] if k == 0 else ['D2', 'D2', 'E1', 'E1']
    ostinato(p, roots, major=(2, 3))
    spy_drums(p, 4)
    swell(p, ['Dm', 'Dm', 'F', 'E'] if k == 0 else ['Dm', 'Dm', 'E', 'E'], state=state)
    tune = ('A5:4 D6:4/P020*2  F6:3 E6 D6:2 A5:2  C6:6/P016*2 B5:2  G#5:6 r:2' if k == 0 else
            'A5:4 D6:4/P020*2  F6:3 G6 F6:2 E6:2  E6:8/P012*3  B5:4 G#5:2 E5:2')
    melody(p, LEAD, 0, tune, 'brass', unit=2)
    for bar in range(4):
        grid(p, PIZZ, '..x...x...x...x.', {'x': (root_of(['Dm', 'Dm', 'F', 'E'][bar], 5), 'pizz', None)},
             bar * 16)
    bridges.append(p)
bridges[1].clear(SNARE, 56)
grid(bridges[1], SNARE, 'ssttllss', HITS, 56)

# The infiltration: quiet, the strings plucked, the bass in long notes, the glass bell with the
# tune; the last two bars roll the snare up from nothing into the chase.
I_CHORDS = [['Dm', 'Am', 'Dm', 'E'], ['F', 'E', 'F', 'E'], ['Dm', 'Am', 'Bb', 'E']]
I_TUNE = ['D5:3 E5 F5:2 A5:2  E5:6 r:2  F5:3 G5 A5:2 D6:2  B5:6 r:2',
          'C6:3 B5 A5:2 C6:2  B5:6 G#5:2  A5:3 B5 C6:2 F6:2  E6:6 r:2',
          'F5:3 E5 D5:2 F5:2  E5:4 C5:4  D5:4 F5:4  E5:8']
infiltration = []
for k in range(3):
    p = song.pattern()
    staccato(p, I_CHORDS[k], state=state)
    for bar, name in enumerate(I_CHORDS[k]):
        p.put(BASS, bar * 16, root_of(name, 1), 'bass')
        p.put(BASS, bar * 16 + 8, root_of(name, 1) + 7, 'bass')
        grid(p, HAT, 'h...h...h...h...', HITS, bar * 16)
        grid(p, SNARE, '............r...', HITS, bar * 16)
    melody(p, PIZZ, 0, I_TUNE[k], 'bell', unit=2, rest_fx=())
    if k == 0:
        p.put(LEAD, 0, fx='X39')
        p.put(LEAD, 1, fx='X39')
    if k == 2:
        p.clear(SNARE, 32)
        for row in range(32, 64):
            p.put(SNARE, row, 'D4', 'snare', 'V%03d' % (12 + (row - 32) * 51 // 31))
        melody(p, LEAD, 48, 'E5:4 G#5:2 B5:2', 'brass', unit=2)
    infiltration.append(p)

v1, v2 = verses
c1, c2 = bridges
song.order = [intro, v1, v2, tension, v1, v2, c1, c2, tension] + infiltration + [c1, c2, v1, v2]

if __name__ == '__main__':
    import sys
    song.write(sys.argv[1])
