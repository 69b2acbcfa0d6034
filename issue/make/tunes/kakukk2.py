"""Kakukk2: a cheerful cuckoo. F major, 150 beats a minute (speed 5), oom-pah bass and chords,
a chiptune arpeggio, a flute tune answered by the cuckoo, and a trio in the dusk."""

import bank
from compose import arp_param, bass, hold_effect, melody, pads, root_of
from tracker import Song, grid, note

KICK, SNARE, HAT, BASS, ARP, CHORD, LEAD, BIRD, PAD = range(9)

song = Song('Kakukk2', 'Rigo', '''
KAKUKK2.AMD: a cheerful cuckoo. F major, speed 5 at 50 Hz (16 rows a bar, 150 beats a minute).
In the middle a trio in D minor, the forest at dusk: no drums, a held bass, the arpeggio
struck only once or twice a bar, the flute low and the cuckoo calling from far (quieter, V).
Rigo's ways: the chords broken into an arpeggio on one channel (A), a voice that answers the
tune (the cuckoo), half-sine arpeggio and bell (wave 1).
Channels: 1 kick, 2 snare and toms, 3 hihat, 4 bass, 5 arpeggio, 6 piano off-beats,
7 flute tune, 8 the cuckoo, 9 piano (with 6; an organ in the intro and the trio).
Form: intro, A A B B A A cuckoo verse x2, trio x4, B B cuckoo verse x2, A A, outro.
''')

song.add('kick', bank.KICK)
song.add('snare', bank.SNARE.but('Snare', car={'level': 2}))
song.add('hat', bank.HAT.but('Hihat', car={'level': 10}))
song.add('ohat', bank.HAT_OPEN.but('Hihat open', car={'level': 10}))
song.add('tom', bank.TOM)
song.add('crash', bank.CRASH.but('Crash', car={'level': 6}))
song.add('bass', bank.PLUCKBASS.but('Pluck bass', car={'level': 4}))
song.add('arp', bank.ARP.but('Arp blip', mod={'wave': 1}, car={'level': 16, 'wave': 1}))
song.add('piano', bank.PIANO.but('Piano', car={'level': 10}))
song.add('flute', bank.FLUTE)
song.add('cuckoo', bank.CUCKOO)
song.add('pad', bank.ORGAN.but('Soft organ', car={'level': 20}, mod={'level': 24}))
song.add('bell', bank.BELL.but('Bell', mod={'wave': 1}, car={'level': 8, 'wave': 1}))
song.add('subbass', bank.SUBBASS)

HITS = {'k': ('C3', 'kick', 'D050'), 's': ('C4', 'snare', None), 'h': ('C5', 'hat', None),
        'o': ('C5', 'ohat', None), 'c': ('C4', 'crash', None),
        't': ('G3', 'tom', 'D010'), 'm': ('D3', 'tom', 'D010'), 'l': ('A2', 'tom', 'D010')}


def drums(p, bars, fill=False, crash=True):
    for bar in range(bars):
        start = bar * 16
        grid(p, KICK, 'k.......k.k.....', HITS, start)
        grid(p, SNARE, '....s.......s...', HITS, start)
        grid(p, HAT, 'h.h.h.h.h.h.h.o.', HITS, start)
    if crash:
        p.put(HAT, 0, 'C4', 'crash')
    if fill:
        p.clear(SNARE, 48)
        grid(p, SNARE, 'tt..mm..ll..s.ss', HITS, 48)


def oompah(p, names, start=0):
    bass(p, BASS, start, 16, names, 'bass', 2, [(0, 0), (4, 7), (8, 0), (12, 7), (14, 'o')])
    state = {}
    for k, name in enumerate(names):
        for off in (2, 6, 10, 14):
            pads(p, [CHORD, PAD], start + 16 * k + off, 4, [name], 'piano', note('A3'), note('A4'),
                 state=state)


def arpeggio(p, names, start=0, octave=5, strike=4):
    for k, name in enumerate(names):
        row = start + 16 * k
        for beat in range(16 // strike):
            p.put(ARP, row + strike * beat, root_of(name, octave), 'arp', arp_param(name))
            hold_effect(p, ARP, row + strike * beat + 1, strike - 1, arp_param(name))


def organ(p, names, start=0, state=None):
    pads(p, [CHORD, PAD], start, 16, names, 'pad', note('A3'), note('A4'), state=state)


def cuckoo(p, row, high='C6', low='A5', far=False):
    p.put(BIRD, row, high, 'cuckoo', 'V036' if far else None)
    p.put(BIRD, row + 2, low, 'cuckoo', 'D002')
    p.put(BIRD, row + 3, fx='D001')
    p.put(BIRD, row + 5, fx='X39')
    p.put(BIRD, row + 6, fx='X39')


A_CHORDS = [['F', 'C', 'Dm', 'Bb'], ['F', 'C', 'Bb', 'F']]
A_TUNE = ['C5 A4 C5 F5 A5:2 G5 F5  E5:2 G5 E5 C5:2 r:2  D5 F5 A5 D6 C6:2 A5 F5  G5:3 F5 D5:2 r:2',
          'C5 A4 C5 F5 A5:2 G5 F5  G5 A5 G5 E5 C5:2 D5 E5  F5:2 D5 F5 E5:2 G5:2  F5:4 r:4']
B_CHORDS = [['Bb', 'C', 'Am', 'Dm'], ['Gm', 'C', 'F', 'F']]
B_TUNE = ['D5:2 F5:2 Bb5:3 A5  G5:2 E5:2 C5:4  C5 E5 A5 G5 A5:2 C6:2  A5:6 r:2',
          'Bb5:2 A5 G5 D5:2 G5:2  E5:2 G5 C6 Bb5:2 G5 E5  F5:2 A5:2 C6:4  r:8']


def with_speed(p):
    p.fx_free(0, 'S005')
    p.fx_free(0, 'X010')
    p.fx_free(0, 'X000')


intro = song.pattern()
with_speed(intro)
state = {}
organ(intro, ['F', 'C', 'Bb', 'C'], state=state)
arpeggio(intro, ['F', 'C', 'Bb', 'C'])
for bar in range(4):
    grid(intro, HAT, '....h.......h...', HITS, bar * 16)
cuckoo(intro, 2)
cuckoo(intro, 18, 'C6', 'A5')
cuckoo(intro, 34, 'D6', 'Bb5')
cuckoo(intro, 42, 'C6', 'A5')
bass(intro, BASS, 48, 16, ['C'], 'bass', 2, [(0, 0), (4, 7), (8, 0), (12, 7)])
grid(intro, SNARE, '........tt.mm.ll', HITS, 48)

patterns_a = []
for k in range(2):
    p = song.pattern()
    drums(p, 4, crash=(k == 0))
    oompah(p, A_CHORDS[k])
    arpeggio(p, A_CHORDS[k])
    melody(p, LEAD, 0, A_TUNE[k], 'flute', unit=2)
    patterns_a.append(p)
cuckoo(patterns_a[0], 28)
cuckoo(patterns_a[0], 60)
cuckoo(patterns_a[1], 56, 'C6', 'A5')

patterns_b = []
for k in range(2):
    p = song.pattern()
    drums(p, 4, fill=(k == 1), crash=(k == 0))
    oompah(p, B_CHORDS[k])
    arpeggio(p, B_CHORDS[k], octave=5)
    melody(p, LEAD, 0, B_TUNE[k], 'flute', unit=2)
    patterns_b.append(p)
cuckoo(patterns_b[0], 60, 'E6', 'C6')
cuckoo(patterns_b[1], 48, 'C6', 'A5')
cuckoo(patterns_b[1], 56, 'C6', 'A5')

# The cuckoo's own verse: call and answer over the A chords, the bell doubling the bird.
breaks = []
for k in range(2):
    p = song.pattern()
    drums(p, 4, fill=(k == 1), crash=(k == 0))
    oompah(p, A_CHORDS[k])
    for bar in range(4):
        high, low = [('C6', 'A5'), ('C6', 'G5'), ('D6', 'A5'), ('D6', 'Bb5')][bar] if k == 0 else \
            [('C6', 'A5'), ('E6', 'C6'), ('F6', 'D6'), ('C6', 'A5')][bar]
        cuckoo(p, bar * 16, high, low)
        cuckoo(p, bar * 16 + 8, high, low)
        p.put(LEAD, bar * 16 + 4, low, 'bell')
        p.put(LEAD, bar * 16 + 12, high, 'bell')
    arpeggio(p, A_CHORDS[k], octave=4)
    breaks.append(p)

outro = song.pattern()
drums(outro, 4, crash=True)
oompah(outro, ['Bb', 'C', 'F', 'C'])
arpeggio(outro, ['Bb', 'C', 'F', 'C'])
melody(outro, LEAD, 0, 'D5:2 F5:2 Bb5:4  G5:2 E5:2 C6:4  A5:2 C6:2 F6:4  E6:4 r:4', 'flute', unit=2)
cuckoo(outro, 48, 'C6', 'A5')
cuckoo(outro, 56, 'C6', 'A5')
outro.clear(SNARE, 56)
grid(outro, SNARE, 'tt.mm.ll', HITS, 56)

# The trio: dusk in the forest, D minor; the organ holds, the arpeggio strikes once or twice a
# bar, the flute sings low and the cuckoo calls from far away.
T_CHORDS = [['Dm', 'Am', 'Bb', 'C'], ['Dm', 'Am', 'Gm', 'A'], ['Bb', 'F', 'Gm', 'Dm'],
            ['Gm', 'C', 'F', 'C']]
T_TUNE = ['A4:6 D5:2  C5:4 A4:4  Bb4:3 A4 G4:2 F4:2  G4:6 r:2',
          'A4:6 D5:2  E5:4 C5:4  D5:3 C5 Bb4:2 G4:2  A4:6 r:2',
          'F5:4 D5:2 Bb4:2  A4:4 C5:4  Bb4:2 D5:2 G5:4  F5:6 r:2',
          'D5:2 F5:2 Bb5:4  G5:2 E5:2 C5:4  A4:2 C5:2 F5:4  E5:4 G5:4']
trios = []
for k in range(4):
    p = song.pattern()
    organ(p, T_CHORDS[k], state=state)
    arpeggio(p, T_CHORDS[k], octave=4, strike=16 if k < 2 else 8)
    for bar, name in enumerate(T_CHORDS[k]):
        p.put(BASS, bar * 16, root_of(name, 2), 'subbass')
        p.put(BASS, bar * 16 + 8, root_of(name, 2) + 7, 'subbass')
    melody(p, LEAD, 0, T_TUNE[k], 'flute', unit=2)
    if k < 3:
        # Each call fits its bar: A minor, F; then C, A, D minor.
        cuckoo(p, 24, *(('E5', 'C5'), ('E5', 'C5'), ('F5', 'C5'))[k], far=True)
        cuckoo(p, 56, *(('E5', 'C5'), ('E5', 'C#5'), ('F5', 'D5'))[k], far=True)
    if k == 3:
        for bar in range(2, 4):
            grid(p, HAT, 'h.h.h.h.h.h.h.o.', HITS, bar * 16)
        grid(p, SNARE, '....s.......s...', HITS, 32)
        grid(p, SNARE, 'tt..mm..ll..s.ss', HITS, 48)
    trios.append(p)

a1, a2 = patterns_a
b1, b2 = patterns_b
c1, c2 = breaks
song.order = [intro, a1, a2, b1, b2, a1, a2, c1, c2] + trios + [b1, b2, c1, c2, a1, a2, outro]

if __name__ == '__main__':
    import sys
    song.write(sys.argv[1])
