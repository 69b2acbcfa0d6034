"""Tremors of fear: D minor, slow, a heartbeat, a trembling drone, moaning slides, and Rigo's
nervous arpeggio instead of a hihat."""

import bank
from compose import arp_param, hold_effect, melody, pads, root_of, settle
from tracker import Ins, Op, Song, grid, note

KICK, SNARE, ARP, DRONE, STR1, STR2, MOAN, LEAD, BELL = range(9)

song = Song('Tremors of fear', 'Rigo', '''
TREMORS.AMD: tremors of fear. D minor, timer at 40 Hz and speed 6 (16 rows a bar, 100 beats a
minute, the drums at half time). It starts with a scream: gong, a thud and the whole string
chord at once, the ghost falling from high D. The drone and the strings tremble: deep tremolo
is switched on with the depth bit (X01) when the fear grows and off again (X00). The string
chords swell in and die away tick by tick (X2y, X3y); the ghost voice moans with slides down
and up (D, U). In the middle a memory in F major: the music box and the arpeggio alone.
Rigo's ways: the chords broken into an arpeggio on one channel (A), a voice that answers the
tune (the ghost), half-sine music box and arpeggio (wave 1).
Channels: 1 heartbeat kick and thud, 2 snare, toms and gong, 3 arpeggio, 4 drone bass,
5-6 strings, 7 ghost voice, 8 lead, 9 music box.
Form: scream, intro, verse x2, fear x2, memory x2, verse x2, quiet, fear x2.
''')

song.add('heart', bank.KICK.but('Heartbeat', mod={'level': 24}, car={'decay': 5, 'release': 5}))
song.add('snare', bank.SNARE_SOFT.but('Dark snare', car={'level': 2}))
song.add('arp', Ins('Nervous harp', Op(mult=2, level=30, attack=15, decay=4, sustain=6, release=5, hold=True,
                                        wave=1),
                    Op(mult=1, level=8, attack=15, decay=3, sustain=5, release=5, hold=True, wave=1),
                    feedback=3))
song.add('crash', bank.CRASH.but('Gong', mod={'mult': 3}, car={'mult': 1, 'level': 2, 'decay': 2, 'release': 2},
                                 feedback=5))
song.add('drone', Ins('Trembling drone', Op(mult=1, level=26, attack=10, decay=2, sustain=2, release=5, hold=True,
                                             trem=True),
                      Op(mult=1, level=0, attack=9, decay=2, sustain=1, release=5, hold=True, trem=True),
                      feedback=4))
song.add('strings', bank.STRINGS.but('Fear strings', mod={'trem': True}, car={'trem': True, 'level': 6}))
song.add('stab', bank.STRINGS.but('Scream strings', mod={'attack': 15, 'trem': True, 'level': 20},
                                  car={'attack': 15, 'trem': True, 'level': 2}))
song.add('ghost', Ins('Ghost voice', Op(mult=2, level=34, attack=7, decay=2, sustain=2, release=6, hold=True,
                                         vib=True),
                      Op(mult=1, level=2, attack=8, decay=2, sustain=2, release=6, hold=True, vib=True),
                      feedback=2))
song.add('scream', Ins('Ghost scream', Op(mult=2, level=28, attack=15, decay=2, sustain=2, release=5, hold=True,
                                           vib=True),
                       Op(mult=1, level=0, attack=15, decay=2, sustain=2, release=5, hold=True, vib=True),
                       feedback=4))
song.add('lead', bank.FLUTE.but('Cold flute', car={'level': 2}))
song.add('musicbox', bank.CHIME.but('Music box', mod={'wave': 1}, car={'level': 6, 'wave': 1}))
song.add('tom', bank.TOM.but('Low tom'))
song.add('thud', bank.BOOM.but('Thud', mod={'level': 6}, car={'level': 0}, feedback=6))
song.add('piano', bank.PIANO.but('Low piano', car={'level': 4}))

HITS = {'k': ('A2', 'heart', 'D020'), 'K': ('G2', 'heart', 'D020'), 's': ('C4', 'snare', None),
        'g': ('D3', 'crash', None), 't': ('D3', 'tom', 'D008'), 'l': ('A2', 'tom', 'D008')}


def heartbeat(p, bars=4, start=0, snare=True):
    for bar in range(bars):
        s = start + bar * 16
        grid(p, KICK, 'k..K............', HITS, s)
        if snare:
            grid(p, SNARE, '........s.......', HITS, s)


def arpeggio(p, names, start=0, octave=4, rows=16, strike=4):
    """The chord broken into a fast arpeggio, struck again every `strike` rows."""
    for k, name in enumerate(names):
        row = start + rows * k
        param = arp_param(name)
        for r in range(rows):
            if r % strike == 0:
                p.put(ARP, row + r, root_of(name, octave), 'arp', param)
            else:
                p.put(ARP, row + r, fx=param)


def drone(p, roots, start=0, rows=32):
    for k, root in enumerate(roots):
        p.put(DRONE, start + rows * k, root, 'drone')


def swells(p, names, start=0, rows=16, state=None):
    """Chords that swell in for half a bar (X2y) and die away for the rest (X3y)."""
    for k, name in enumerate(names):
        row = start + rows * k
        pads(p, [STR1, STR2], row, rows, [name], 'strings', note('F3'), note('F4'), fx='V008',
             state=state)
        for ch in (STR1, STR2):
            hold_effect(p, ch, row + 1, rows // 2 - 1, 'X22')
            hold_effect(p, ch, row + rows // 2 + 2, rows // 2 - 2, 'X31')


def moan(p, row, pitch, length=8):
    """The ghost voice: a note that sinks, then climbs back, then fades."""
    p.put(MOAN, row, pitch, 'ghost')
    hold_effect(p, MOAN, row + 2, length // 2 - 1, 'D002')
    hold_effect(p, MOAN, row + length // 2 + 1, length // 2 - 1, 'U002')
    p.put(MOAN, row + length, fx='X33')
    p.put(MOAN, row + length + 1, fx='X33')


def music_box(p, text, start=0):
    melody(p, BELL, start, text, 'musicbox', unit=2, rest_fx=())


# The scream: everything strikes at once and trembles, the ghost falls more than an octave,
# the heart races (twice as fast) and calms; the arpeggio creeps in under the music box.
state = {}
scream = song.pattern()
scream.put(KICK, 0, 'D2', 'thud', 'D010')
scream.put(SNARE, 0, 'D3', 'crash')
scream.put(DRONE, 0, 'D1', 'drone')
pads(scream, [STR1, STR2], 0, 32, ['Dm'], 'stab', note('F3'), note('F4'), state=state)
for ch in (STR1, STR2):
    hold_effect(scream, ch, 4, 28, 'X31')
scream.put(MOAN, 0, 'D6', 'scream', 'D006')
hold_effect(scream, MOAN, 1, 13, 'D006')
hold_effect(scream, MOAN, 14, 4, 'X33')
for bar in range(1, 3):
    grid(scream, KICK, 'k..K....k..K....', HITS, bar * 16)
heartbeat(scream, bars=1, start=48, snare=False)
arpeggio(scream, ['Gm', 'A'], start=32, strike=8)
music_box(scream, 'r:16  D6:2 F6:2 A6:2 G6:2  F6:4 E6:2 D6:2')
swells(scream, ['Gm', 'A'], start=32, state=state)
settle(scream, [ARP, LEAD, BELL])
scream.fx_free(0, 'T040')
scream.fx_free(0, 'S006')
scream.fx_free(0, 'X010')
scream.fx_free(0, 'X001')
scream.fx_free(32, 'X000')

intro2 = song.pattern()
heartbeat(intro2, snare=False)
drone(intro2, ['D1', 'G0'])
swells(intro2, ['Dm', 'Dm', 'Gm', 'A'], state=state)
arpeggio(intro2, ['Dm', 'Dm', 'Gm', 'A'], strike=8)
music_box(intro2, 'D6:2 F6:2 A6:2 G6:2  F6:4 E6:2 D6:2  Bb5:4 D6:2 G6:2  E6:6 C#6:2')
moan(intro2, 36, 'A4')

V_CHORDS = ['Dm', 'Gm', 'Bb', 'A']
V_TUNE = ['A5:6 G5:2  F5:4 E5:2 D5:2  E5:2 F5:2 G5:2 Bb5:2  A5:6 r:2',
          'D6:6 C6:2  Bb5:4 A5:2 G5:2  F5:2 G5:2 A5:2 Bb5:2  C#6:4 A5:2 r:2']
verses = []
for k in range(2):
    p = song.pattern()
    heartbeat(p)
    drone(p, ['D1', 'G0'] if k == 0 else ['Bb0', 'A0'])
    swells(p, V_CHORDS, state=state)
    arpeggio(p, V_CHORDS)
    melody(p, LEAD, 0, V_TUNE[k], 'lead', unit=2)
    moan(p, 24, 'F4')
    moan(p, 56, 'E4', 6)
    verses.append(p)

# The fear grows: deep tremolo on, the gong, the ghost higher, the arpeggio twice as often.
fears = []
for k in range(2):
    p = song.pattern()
    heartbeat(p)
    grid(p, SNARE, 'g', HITS, 0)
    drone(p, ['Eb1', 'D1'] if k == 0 else ['Eb1', 'A0'])
    names = ['Ebmaj7', 'Dm', 'Ebmaj7', 'A' if k else 'Dm']
    swells(p, names, state=state)
    arpeggio(p, ['Eb', 'Dm', 'Eb', 'A' if k else 'Dm'], octave=5, strike=2)
    melody(p, LEAD, 0, 'G5:4 Bb5:4  A5:6 F5:2  G5:4 Eb6:4  D6:6 r:2' if k == 0 else
           'G5:4 Bb5:4  A5:4 D6:4  Eb6:6 D6:2  C#6:6 r:2', 'lead', unit=2)
    moan(p, 8, 'A4')
    moan(p, 40, 'Bb4')
    if k == 0:
        p.fx_free(0, 'X001')
    else:
        grid(p, SNARE, 't.t.l.l.tttlll..', HITS, 48)
        p.fx_free(63, 'X000')
    fears.append(p)

# A memory: F major, no heart, no drone; the music box sings the tune over the arpeggio and a
# low piano, and the strings come back in D minor at the end.
M_CHORDS = [['F', 'Am', 'Bb', 'F'], ['Dm', 'Bb', 'C', 'A']]
M_TUNE = ['C6:4 A5:2 F5:2  G5:4 E5:2 C5:2  D5:2 F5:2 Bb5:4  A5:8',
          'A5:4 F5:2 D5:2  D6:4 Bb5:2 F5:2  G5:2 Bb5:2 D6:4  C#6:8']
memories = []
for k in range(2):
    p = song.pattern()
    arpeggio(p, M_CHORDS[k], strike=8)
    music_box(p, M_TUNE[k])
    for bar, name in enumerate(M_CHORDS[k]):
        p.put(DRONE, bar * 16, root_of(name, 2), 'piano')
        p.put(DRONE, bar * 16 + 8, root_of(name, 2) + 7, 'piano')
    if k == 0:
        for ch in (STR1, STR2, MOAN, LEAD):
            hold_effect(p, ch, 0, 4, 'X36')
    else:
        swells(p, ['Gm', 'A'], start=32, state=state)
        moan(p, 48, 'A4', 12)
        melody(p, LEAD, 32, 'Bb5:4 A5:4  G5:4 E5:4', 'lead', unit=2)
    memories.append(p)

# Quiet again: the music box alone over the heartbeat and the drone.
quiet = song.pattern()
heartbeat(quiet, snare=False)
drone(quiet, ['D1', 'A0'])
music_box(quiet, 'A6:2 F6:2 D6:2 E6:2  F6:4 G6:2 A6:2  Bb6:4 A6:2 G6:2  A6:8')
moan(quiet, 0, 'D5', 12)
moan(quiet, 32, 'C#5', 12)
arpeggio(quiet, ['Dm', 'Dm', 'Gm', 'A'], strike=16)

v1, v2 = verses
f1, f2 = fears
m1, m2 = memories
song.order = [scream, intro2, v1, v2, f1, f2, m1, m2, v1, v2, quiet, f1, f2]

if __name__ == '__main__':
    import sys
    song.write(sys.argv[1])
