"""Sleeping gods lies: a slow waltz in D dorian, organ, choir and bells."""

import bank
from compose import hold_effect, melody, pads, root_of, settle
from tracker import Song, grid, note

DRUM, RIM, BELL, BASS, ORG1, ORG2, CHOIR, LEAD, HARP = range(9)

song = Song('Sleeping gods lies', 'Bariton', '''
SLEEPING.AMD: sleeping gods. D dorian in three-four time, speed 9 at 50 Hz (12 rows a bar,
83 beats a minute). Every pattern holds four bars and breaks to the next after row 47
(pattern break, B). The choir swells and sinks row by row (fine volume slides, X4y and X5y),
the organ and the choir sing with deep vibrato (X11); the harp's echoes are quieter (V).
Channels: 1 timpani, 2 rimshot, 3 bells, 4 bass, 5-6 organ, 7 choir, 8 ocarina, 9 harp.
''')

song.add('timpani', bank.TOM.but('Timpani', mod={'level': 26}, car={'decay': 4, 'release': 4}, feedback=2))
song.add('rim', bank.RIM.but('Temple block', mod={'mult': 5}, car={'level': 8}))
song.add('bell', bank.BELL.but('Temple bell', mod={'mult': 3}, car={'level': 6, 'decay': 2, 'release': 2}))
song.add('bass', bank.SUBBASS.but('Organ pedal', mod={'level': 28}, car={'level': 2}))
song.add('organ', bank.ORGAN.but('Organ', mod={'level': 14, 'vib': True}, car={'level': 10, 'vib': True}))
song.add('choir', bank.CHOIR.but('Choir', car={'level': 2}))
song.add('ocarina', bank.FLUTE.but('Ocarina', mod={'level': 44}, car={'level': 2}))
song.add('harp', bank.HARP.but('Harp', car={'level': 4}))
song.add('chime', bank.CHIME.but('Chime', car={'level': 8}))
song.add('shaker', bank.HAT.but('Rattle', car={'level': 20}))
song.add('gong', bank.CRASH.but('Gong', mod={'mult': 3}, car={'mult': 1, 'decay': 2, 'release': 2, 'level': 4},
                                 feedback=5))
song.add('strings', bank.STRINGS)
song.add('pad', bank.PAD)
song.add('piano', bank.PIANO)
song.add('epiano', bank.EPIANO)
song.add('arp', bank.ARP)
song.add('lead', bank.LEAD)
song.add('saw', bank.SAW)
song.add('brass', bank.STAB)
song.add('synbass', bank.SYNBASS)
song.add('bassf', bank.BASS)
song.add('kick', bank.KICK)
song.add('snare', bank.SNARE)
song.add('clap', bank.CLAP)
song.add('hat', bank.HAT)
song.add('boom', bank.BOOM)

HITS = {'t': ('D3', 'timpani', 'D004'), 'T': ('A2', 'timpani', 'D004'), 'r': ('A4', 'rim', None),
        'b': ('D5', 'bell', None), 'g': ('D3', 'gong', None)}
BAR = 12


def waltz(p, bars=4, start=0, rim=True):
    for bar in range(bars):
        s = start + bar * BAR
        grid(p, DRUM, 't.......T...' if bar % 2 == 0 else 't...........', HITS, s)
        if rim:
            grid(p, RIM, '....r...r...', HITS, s)


def organ(p, names, start=0, state=None):
    pads(p, [ORG1, ORG2], start, BAR, names, 'organ', note('F4'), note('E5'), state=state)


def pedal(p, names, start=0):
    for k, name in enumerate(names):
        p.put(BASS, start + BAR * k, root_of(name, 2), 'bass')


def choir_swell(p, names, start=0):
    """A choir note per bar: in quietly, growing for half the bar, sinking for the rest."""
    for k, name in enumerate(names):
        row = start + BAR * k
        p.put(CHOIR, row, root_of(name, 4) + 7, 'choir', 'V020')
        hold_effect(p, CHOIR, row + 1, 5, 'X47')
        hold_effect(p, CHOIR, row + 7, 4, 'X55')


def harp(p, names, start=0):
    for k, name in enumerate(names):
        r = root_of(name, 4)
        third = 3 if name.endswith('m') else 4
        for step, interval in enumerate([0, 7, 12, third + 12, 19, third + 12]):
            p.put(HARP, start + BAR * k + 2 * step, r + interval, 'harp', None if step == 0 else 'V044')


def bells(p, start=0, bars=4):
    for bar in range(bars):
        grid(p, BELL, 'b...........', HITS, start + bar * BAR)


def end(p):
    p.fx_free(47, 'B000')


def speed(p):
    p.fx_free(0, 'S009')
    p.fx_free(0, 'X011')


V_CHORDS = [['Dm', 'G', 'Dm', 'C'], ['Dm', 'G', 'Bb', 'C']]
V_TUNE = ['A5:4 G5 F5  G5:3 B5 D6:2  F5:2 E5:2 D5:2  E5:4 C5:2',
          'D5:2 F5:2 A5:2  B5:4 A5 G5  F5:3 D5 F5:2  E5:6']
C_CHORDS = [['F', 'C', 'G', 'Dm'], ['Bb', 'C', 'A', 'Dm']]
C_TUNE = ['C6:4 A5:2  G5:2 E5:2 G5:2  D6:4 B5:2  A5:6',
          'F6:4 D6:2  E6:2 C6:2 G5:2  C#6:4 E6:2  D6:6']

state = {}
intro = song.pattern()
organ(intro, ['Dm', 'Dm', 'C', 'Dm'], state=state)
pedal(intro, ['Dm', 'Dm', 'C', 'Dm'])
choir_swell(intro, ['Dm', 'Dm', 'C', 'Dm'])
bells(intro)
intro.put(DRUM, 0, 'D3', 'gong')
settle(intro, [LEAD, HARP])
speed(intro)
end(intro)

verses = []
for k in range(2):
    p = song.pattern()
    waltz(p)
    organ(p, V_CHORDS[k], state=state)
    pedal(p, V_CHORDS[k])
    melody(p, LEAD, 0, V_TUNE[k], 'ocarina', unit=2)
    harp(p, V_CHORDS[k])
    end(p)
    verses.append(p)

choruses = []
for k in range(2):
    p = song.pattern()
    waltz(p)
    organ(p, C_CHORDS[k], state=state)
    pedal(p, C_CHORDS[k])
    choir_swell(p, C_CHORDS[k])
    melody(p, LEAD, 0, C_TUNE[k], 'ocarina', unit=2)
    bells(p)
    if k == 0:
        p.put(DRUM, 0, 'D3', 'gong')
    end(p)
    choruses.append(p)

# The gods dream: harp and bells, the choir alone, no drums.
dream = song.pattern()
harp(dream, ['Dm', 'C', 'Bb', 'A'])
choir_swell(dream, ['Dm', 'C', 'Bb', 'A'])
pedal(dream, ['Dm', 'C', 'Bb', 'A'])
melody(dream, BELL, 0, 'A5:6 G5:6  F5:6 E5:6', 'chime', unit=2, rest_fx=())
melody(dream, LEAD, 24, 'D6:4 C6:2  C#6:6', 'ocarina', unit=2)
for ch in (ORG1, ORG2):
    dream.put(ch, 0, fx='X53')
    hold_effect(dream, ch, 1, 10, 'X53')
end(dream)

v1, v2 = verses
c1, c2 = choruses
song.order = [intro, v1, v2, c1, c2, dream, v1, v2, c1, c2, dream]

if __name__ == '__main__':
    import sys
    song.write(sys.argv[1])
