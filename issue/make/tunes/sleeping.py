"""Sleeping gods lies: a slow waltz in D dorian for organ, a two-voice choir, ocarina, harp and
bells, without drums."""

import bank
from compose import hold_effect, melody, pads, root_of, settle
from tracker import Song, note

BASS, ORG1, ORG2, ORG3, CH1, CH2, LEAD, HARP, BELL = range(9)

song = Song('Sleeping gods lies', 'Bariton', '''
SLEEPING.AMD: sleeping gods. D dorian in three-four time, speed 9 at 50 Hz (12 rows a bar,
83 beats a minute). Every pattern holds four bars and breaks to the next after row 47
(pattern break, B). The choir sings in two voices a third apart, swelling and sinking row by
row (fine volume slides, X4y and X5y); the organ and the choir sing with deep vibrato (X11);
the harp's echoes are quieter (V). In the middle the gods wake: F major, the choir takes the
tune and the harp runs.
Bariton's ways: no drums, the harp keeps the three; full chords in three organ voices; voices
in thirds; key scale level on the organ, the choir and the bells (ksl), so that their high
notes are softer, as in a stone hall.
Channels: 1 organ pedal, 2-4 organ, 5-6 choir, 7 ocarina, 8 harp, 9 bells and chimes.
Form: intro, verse x2, chorus x2, dream, waking x4, verse x2, chorus x2, dream.
''')
song.gain = 1  # 0.75 dB louder, to play as loud as the other tunes

song.add('bass', bank.SUBBASS.but('Organ pedal', mod={'level': 28}, car={'level': 2}))
song.add('organ', bank.ORGAN.but('Organ', mod={'level': 16, 'vib': True, 'ksl': 1},
                                 car={'level': 14, 'vib': True, 'ksl': 1}))
song.add('choir', bank.CHOIR.but('Choir', mod={'ksl': 1}, car={'level': 6, 'ksl': 1}))
song.add('ocarina', bank.FLUTE.but('Ocarina', mod={'level': 44}, car={'level': 2}))
song.add('harp', bank.HARP.but('Harp', car={'level': 4}))
song.add('bell', bank.BELL.but('Temple bell', mod={'mult': 3, 'ksl': 2},
                               car={'level': 6, 'decay': 2, 'release': 2, 'ksl': 2}))
song.add('chime', bank.CHIME.but('Chime', car={'level': 8, 'ksl': 2}))
song.add('gong', bank.CRASH.but('Gong', mod={'mult': 3}, car={'mult': 1, 'decay': 2, 'release': 2, 'level': 4},
                                 feedback=5))
song.add('flute', bank.FLUTE.but('Temple flute', mod={'level': 40, 'mult': 2}, car={'level': 4}))

BAR = 12


def organ(p, names, start=0, state=None):
    pads(p, [ORG1, ORG2, ORG3], start, BAR, names, 'organ', note('D4'), note('E5'), state=state)


def pedal(p, names, start=0, walk=False):
    for k, name in enumerate(names):
        p.put(BASS, start + BAR * k, root_of(name, 2), 'bass')
        if walk:
            p.put(BASS, start + BAR * k + 8, root_of(name, 2) + 7, 'bass')


def third_of(name):
    return 3 if name.endswith('m') else 4


def choir_swell(p, names, start=0, low=4):
    """Two choir voices a third apart (the chord's third and fifth), one note a bar: in quietly,
    growing for half the bar, sinking for the rest."""
    for k, name in enumerate(names):
        row = start + BAR * k
        root = root_of(name, low)
        for ch, n in ((CH1, root + 7), (CH2, root + third_of(name))):
            p.put(ch, row, n, 'choir', 'V020')
            hold_effect(p, ch, row + 1, 5, 'X47')
            hold_effect(p, ch, row + 7, 4, 'X55')


def choir_tune(p, text, start=0):
    """The choir sings the tune, the second voice a third (in the mode) below; under a note
    outside the mode (the leading tone C sharp) a major third."""
    end = melody(p, CH1, start, text, 'choir', unit=2)
    scale = [note(n + '0') % 12 for n in ('D', 'E', 'F', 'G', 'A', 'Bb', 'C')]
    for row in range(start, end):
        cell = p.cells[row][CH1]
        if cell.note is not None:
            below = cell.note - 3 if cell.note % 12 in scale and (cell.note - 3) % 12 in scale else cell.note - 4
            p.put(CH2, row, below, 'choir', 'V050')
        elif cell.effect is not None:
            p.put(CH2, row, fx='%s%03d' % (cell.effect, cell.param))


def harp(p, names, start=0, run=False):
    """The harp keeps the three: a broken chord in quavers, or in a run of semiquavers up and
    down when the gods wake."""
    for k, name in enumerate(names):
        r = root_of(name, 4)
        third = third_of(name)
        steps = [0, 7, 12, third + 12, 19, third + 12] if not run else \
            [0, third, 7, 12, third + 12, 19, 24, 19, third + 12, 12, 7, third]
        rows = 2 if not run else 1
        for step, interval in enumerate(steps):
            p.put(HARP, start + BAR * k + rows * step, r + interval, 'harp',
                  None if step % (3 if run else 6) == 0 else 'V044')


def bells(p, start=0, bars=4):
    for bar in range(bars):
        p.put(BELL, start + bar * BAR, 'D5', 'bell')


def end(p):
    p.fx_free(47, 'B000')


V_CHORDS = [['Dm', 'G', 'Dm', 'C'], ['Dm', 'G', 'Bb', 'C']]
V_TUNE = ['A5:4 G5 F5  G5:3 B5 D6:2  F5:2 E5:2 D5:2  E5:4 C5:2',
          'D5:2 F5:2 A5:2  B5:4 A5 G5  F5:3 D5 F5:2  E5:6']
C_CHORDS = [['F', 'C', 'G', 'Dm'], ['Bb', 'C', 'A', 'Dm']]
C_TUNE = ['C6:4 A5:2  G5:2 E5:2 G5:2  D6:4 B5:2  A5:6',
          'F6:4 D6:2  E6:2 C6:2 G5:2  C#6:4 E6:2  D6:6']
W_CHORDS = [['F', 'C', 'Bb', 'Gm'], ['F', 'Am', 'Gm', 'C'], ['Dm', 'C', 'Bb', 'F'],
            ['Gm', 'C', 'F', 'A']]
W_TUNE = ['A5:4 C6:2  G5:4 E5:2  F5:2 Bb5:2 D6:2  D6:4 Bb5:2',
          'A5:4 C6:2  E6:4 C6:2  D6:2 F6:2 D6:2  C6:6',
          'F6:4 E6:2  E6:2 C6:2 G5:2  Bb5:2 D6:2 F6:2  F6:4 C6:2',
          'D6:2 Bb5:2 G5:2  C6:2 E6:2 G6:2  F6:4 A5:2  C#6:6']

state = {}
intro = song.pattern()
organ(intro, ['Dm', 'Dm', 'C', 'Dm'], state=state)
pedal(intro, ['Dm', 'Dm', 'C', 'Dm'])
choir_swell(intro, ['Dm', 'Dm', 'C', 'Dm'])
bells(intro)
intro.put(HARP, 0, 'D3', 'gong')
melody(intro, LEAD, 24, 'A5:6  D6:4 C6:2', 'flute', unit=2)
settle(intro, [LEAD])
intro.fx_free(0, 'S009')
intro.fx_free(0, 'X011')
end(intro)

verses = []
for k in range(2):
    p = song.pattern()
    organ(p, V_CHORDS[k], state=state)
    pedal(p, V_CHORDS[k], walk=True)
    melody(p, LEAD, 0, V_TUNE[k], 'ocarina', unit=2)
    harp(p, V_CHORDS[k])
    choir_swell(p, V_CHORDS[k])
    p.put(BELL, 0, 'A5', 'chime')
    end(p)
    verses.append(p)

choruses = []
for k in range(2):
    p = song.pattern()
    organ(p, C_CHORDS[k], state=state)
    pedal(p, C_CHORDS[k], walk=True)
    choir_swell(p, C_CHORDS[k])
    melody(p, LEAD, 0, C_TUNE[k], 'ocarina', unit=2)
    harp(p, C_CHORDS[k])
    bells(p)
    if k == 0:
        p.put(BELL, 0, 'D3', 'gong')
    end(p)
    choruses.append(p)

# The gods dream: harp and chimes, the choir alone, the organ fading away.
dream = song.pattern()
harp(dream, ['Dm', 'C', 'Bb', 'A'])
choir_swell(dream, ['Dm', 'C', 'Bb', 'A'])
pedal(dream, ['Dm', 'C', 'Bb', 'A'])
melody(dream, BELL, 0, 'A5:6 G5:6  F5:6 E5:6', 'chime', unit=2, rest_fx=())
melody(dream, LEAD, 24, 'D6:4 C6:2  C#6:6', 'ocarina', unit=2)
for ch in (ORG1, ORG2, ORG3):
    dream.put(ch, 0, fx='X53')
    hold_effect(dream, ch, 1, 10, 'X53')
end(dream)

# The gods wake: F major, the choir sings the tune in thirds, the organ moves every bar, the
# harp runs, the bells ring on every downbeat; the ocarina rests.
wakings = []
for k in range(4):
    p = song.pattern()
    organ(p, W_CHORDS[k], state=state)
    pedal(p, W_CHORDS[k], walk=True)
    choir_tune(p, W_TUNE[k])
    harp(p, W_CHORDS[k], run=True)
    for bar, name in enumerate(W_CHORDS[k]):
        p.put(BELL, bar * BAR, root_of(name, 5), 'bell')
    if k == 0:
        p.put(LEAD, 0, fx='X39')
        p.put(LEAD, 1, fx='X39')
        p.put(BELL, 0, 'F3', 'gong')
    end(p)
    wakings.append(p)

v1, v2 = verses
c1, c2 = choruses
song.order = [intro, v1, v2, c1, c2, dream] + wakings + [v1, v2, c1, c2, dream]

if __name__ == '__main__':
    import sys
    song.write(sys.argv[1])
