"""Neointro: a demo intro in C minor, arpeggios everywhere, a gliding bass, 137 beats a minute."""

import bank
from compose import arp_param, hold_effect, melody, root_of, settle
from tracker import Song, grid

KICK, SNARE, HAT, BASS, ARP1, ARP2, PAD, LEAD, ECHO = range(9)

song = Song('Neointro', '', '''
NEOINTRO.AMD: an intro. C minor, timer at 55 Hz and speed 6 (16 rows a bar, 137 beats a
minute). Two arpeggio channels play the chords as fast broken triads (A), the bass glides from
note to note (tone portamento, P), the lead has an echo a beat behind (V).
In the middle the scroller: E flat major, half-time drums, the arpeggio slower, a half-sine
bell tune over the bass gliding two bars at a time.
This composer's ways: the chords only ever as arpeggios (two channels of them, A), a bass that
glides (P), chip sounds in the quarter and half sine (the lead and the chip arpeggio in wave 3
and wave 1), the echo a beat behind.
Channels: 1 kick, 2 snare, 3 hihat, 4 gliding bass, 5-6 arpeggios, 7 pad, 8 lead, 9 echo.
Form: intro x2, A A, high A x2, scroller x4, breakdown, intro, A A, high A x2, A A.
''')
song.gain = -1  # 0.75 dB quieter, to play as loud as the other tunes

song.add('kick', bank.KICK_HARD)
song.add('snare', bank.SNARE.but('Snare', car={'level': 2}))
song.add('hat', bank.HAT.but('Hihat', car={'level': 10}))
song.add('ohat', bank.HAT_OPEN.but('Hihat open', car={'level': 10}))
song.add('crash', bank.CRASH.but('Crash', car={'level': 4}))
song.add('bass', bank.SUBBASS.but('Glide bass', mod={'level': 22}, feedback=4))
song.add('arp', bank.ARP.but('Chip arpeggio', mod={'level': 26, 'wave': 1}, car={'level': 8, 'sustain': 3,
                                                                                 'wave': 1}))
song.add('arp2', bank.ARP.but('Soft arpeggio', mod={'level': 34, 'mult': 4}, car={'level': 14}))
song.add('pad', bank.STRINGS.but('Neo pad', car={'level': 10}))
song.add('lead', bank.LEAD.but('Chip lead', mod={'level': 24}, car={'level': 2, 'wave': 3}))
song.add('echo', bank.LEAD.but('Chip echo', mod={'level': 24}, car={'level': 14, 'wave': 3}))
song.add('tom', bank.TOM)
song.add('bell', bank.BELL.but('Scroller bell', mod={'wave': 1}, car={'level': 4, 'wave': 1}))

HITS = {'k': ('C3', 'kick', 'D060'), 's': ('D4', 'snare', None), 'h': ('C5', 'hat', None),
        'o': ('C5', 'ohat', None),
        't': ('G3', 'tom', 'D012'), 'm': ('D3', 'tom', 'D012'), 'l': ('A2', 'tom', 'D012')}


def beat(p, bars=4, start=0, half=False):
    for bar in range(bars):
        s = start + bar * 16
        grid(p, KICK, 'k.......k.......' if half else 'k...k...k...k.k.', HITS, s)
        grid(p, SNARE, '........s.......' if half else '....s.......s...', HITS, s)
        grid(p, HAT, 'h.o.h.o.h.o.h.o.' if not half else 'h...h...h...h...', HITS, s)


def arpeggios(p, names, channel, octave, start=0, rate=2):
    """A broken triad on every row: a new note every `rate` rows keeps the arpeggio bright."""
    for k, name in enumerate(names):
        param = arp_param(name)
        for step in range(16):
            row = start + 16 * k + step
            if step % (rate * 2) == 0:
                p.put(channel, row, root_of(name, octave), 'arp' if channel == ARP1 else 'arp2', param)
            else:
                p.put(channel, row, fx=param)


def glide_bass(p, names, start=0):
    """Each bar's root for three beats, then a glide to the next root on the fourth."""
    for k, name in enumerate(names):
        row = start + 16 * k
        nxt = names[(k + 1) % len(names)]
        p.put(BASS, row, root_of(name, 2), 'bass')
        p.put(BASS, row + 6, root_of(name, 2) + 12, 'bass')
        p.put(BASS, row + 8, root_of(name, 2), 'bass')
        p.put(BASS, row + 12, root_of(nxt, 2), None, 'P006')
        hold_effect(p, BASS, row + 13, 3, 'P006')


def pad(p, names, start=0):
    for k, name in enumerate(names):
        p.put(PAD, start + 16 * k, root_of(name, 4) + (3 if name.endswith('m') else 4), 'pad')


def echo(p, delay=4):
    for row in range(64 - delay):
        cell = p.cells[row][LEAD]
        if cell.note is not None:
            p.put(ECHO, row + delay, cell.note, 'echo', 'V040')
        elif cell.effect == 'X':
            p.put(ECHO, row + delay, fx='X39')


def tempo(p):
    p.fx_free(0, 'T055')
    p.fx_free(0, 'S006')
    p.fx_free(0, 'X011')


CHORDS = [['Cm', 'Ab', 'Eb', 'Bb'], ['Cm', 'Ab', 'Fm', 'G']]
TUNE = ['G5:3 Eb5 C5:2 Eb5:2  Ab5:4 G5:2 F5:2  G5:3 Bb5 G5:2 Eb5:2  F5:6 r:2',
        'G5:3 Eb5 C5:2 G5:2  C6:4 Bb5:2 Ab5:2  Ab5:2 G5:2 F5:2 Eb5:2  D5:4 B4:2 r:2']
HIGH = ['C6:4 D6:4 Eb6:4 G6:4  Ab6:6 G6:2 Eb6:8  Eb6:4 F6:4 G6:4 Bb6:4  Ab6:6 G6:2 F6:8',
        'G6:4 F6:2 Eb6:2 D6:4 C6:4  Ab6:6 G6:2 F6:4 Eb6:4  F6:4 Eb6:4 D6:4 C6:4  D6:8 B5:4 r:4']

# The arpeggios alone, then with the glide bass.
intro1 = song.pattern()
arpeggios(intro1, CHORDS[0], ARP1, 4)
for bar in range(4):
    grid(intro1, HAT, '....h.......h...', HITS, bar * 16)
settle(intro1, [BASS, ARP2, PAD, LEAD, ECHO])
tempo(intro1)

intro2 = song.pattern()
arpeggios(intro2, CHORDS[1], ARP1, 4)
glide_bass(intro2, CHORDS[1])
beat(intro2, half=True)
grid(intro2, SNARE, 'ssssttttmmmmllll', HITS, 48)

mains = []
for k in range(2):
    p = song.pattern()
    beat(p)
    if k == 0:
        p.put(HAT, 0, 'C4', 'crash')
    arpeggios(p, CHORDS[k], ARP1, 4)
    arpeggios(p, CHORDS[k], ARP2, 5, rate=4)
    glide_bass(p, CHORDS[k])
    pad(p, CHORDS[k])
    melody(p, LEAD, 0, TUNE[k], 'lead', unit=2)
    echo(p)
    mains.append(p)

highs = []
for k in range(2):
    p = song.pattern()
    beat(p)
    if k == 0:
        p.put(HAT, 0, 'C4', 'crash')
    arpeggios(p, CHORDS[k], ARP1, 5)
    arpeggios(p, CHORDS[k], ARP2, 4, rate=4)
    glide_bass(p, CHORDS[k])
    pad(p, CHORDS[k])
    melody(p, LEAD, 0, HIGH[k], 'lead', unit=1)
    echo(p, 3)
    highs.append(p)
highs[1].clear(SNARE, 56)
grid(highs[1], SNARE, 'sssssss.', HITS, 56)

# A breakdown: the pad and the arpeggio, the bass gliding over two bars at a time.
breakdown = song.pattern()
arpeggios(breakdown, ['Ab', 'G', 'Cm', 'Cm'], ARP2, 5, rate=4)
pad(breakdown, ['Ab', 'G', 'Cm', 'Cm'])
breakdown.put(BASS, 0, 'Ab1', 'bass')
breakdown.put(BASS, 16, 'G1', None, 'P004')
hold_effect(breakdown, BASS, 17, 7, 'P004')
breakdown.put(BASS, 32, 'C2', None, 'P004')
hold_effect(breakdown, BASS, 33, 7, 'P004')
melody(breakdown, LEAD, 0, 'Eb6:8 D6:8  C6:12 r:4', 'lead', unit=2)
echo(breakdown, 6)
grid(breakdown, KICK, 'k...k...k...k...', HITS, 48)
grid(breakdown, SNARE, '........ssssssss', HITS, 48)

# The scroller: E flat major, half-time, one arpeggio at a slower rate (the second joins in the
# second half), the bell with the tune, the bass gliding from root to root over two bars.
S_CHORDS = [['Eb', 'Gm', 'Cm', 'Ab'], ['Eb', 'Bb', 'Fm', 'Bb'], ['Fm', 'Cm', 'Ab', 'Eb'],
            ['Fm', 'Cm', 'G', 'G']]
S_TUNE = ['G5:6 Bb5:2 F5:8  Eb5:4 G5:4 C6:8',
          'G5:6 Bb5:2 D6:8  C6:4 Ab5:4 Bb5:8',
          'C6:6 Ab5:2 G5:8  Eb6:4 C6:4 Bb5:8',
          'Ab5:6 C6:2 Eb6:8  D6:8 B5:8']
scrollers = []
for k in range(4):
    p = song.pattern()
    names = S_CHORDS[k]
    beat(p, half=True)
    arpeggios(p, names, ARP1, 4, rate=4)
    if k >= 2:
        arpeggios(p, names, ARP2, 5, rate=8)
    pad(p, names)
    for bar, name in enumerate(names):
        if bar % 2 == 0:
            p.put(BASS, bar * 16, root_of(name, 2), 'bass')
        else:
            p.put(BASS, bar * 16, root_of(name, 2), None, 'P004')
            hold_effect(p, BASS, bar * 16 + 1, 11, 'P004')
    melody(p, LEAD, 0, S_TUNE[k], 'bell', unit=2, rest_fx=())
    echo(p, 6)
    if k == 0:
        p.put(HAT, 0, 'C4', 'crash')
        p.put(ARP2, 0, fx='X36')
        p.put(ARP2, 1, fx='X36')
    scrollers.append(p)
scrollers[3].clear(SNARE, 48)
grid(scrollers[3], SNARE, 'ssssttttmmmmllll', HITS, 48)

m1, m2 = mains
h1, h2 = highs
song.order = ([intro1, intro2, m1, m2, h1, h2] + scrollers +
              [breakdown, intro2, m1, m2, h1, h2, m1, m2])

if __name__ == '__main__':
    import sys
    song.write(sys.argv[1])
