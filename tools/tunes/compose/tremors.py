"""Tremors of fear: D minor, slow, a heartbeat, a trembling drone, moaning slides."""

import bank
from compose import hold_effect, melody, pads
from tracker import Ins, Op, Song, grid, note

KICK, SNARE, HAT, DRONE, STR1, STR2, MOAN, LEAD, BELL = range(9)

song = Song('Tremors of fear', 'Rigo', '''
TREMORS.AMD: tremors of fear. D minor, timer at 40 Hz and speed 6 (16 rows a bar, 100 beats a
minute, the drums at half time). The drone and the strings tremble: deep tremolo is switched on
with the depth bit (X01) when the fear grows and off again (X00). The string chords swell in
and die away tick by tick (X2y, X3y); the ghost voice moans with slides down and up (D, U).
Channels: 1 heartbeat kick, 2 snare, 3 hihat and crash, 4 drone bass, 5-6 strings, 7 ghost
voice, 8 lead, 9 music box.
''')

song.add('heart', bank.KICK.but('Heartbeat', mod={'level': 24}, car={'decay': 5, 'release': 5}))
song.add('snare', bank.SNARE_SOFT.but('Dark snare', car={'level': 2}))
song.add('hat', bank.HAT.but('Tick', car={'level': 16}))
song.add('crash', bank.CRASH.but('Gong', mod={'mult': 3}, car={'mult': 1, 'level': 2, 'decay': 2, 'release': 2},
                                 feedback=5))
song.add('drone', Ins('Trembling drone', Op(mult=1, level=26, attack=10, decay=2, sustain=2, release=5, hold=True,
                                             trem=True),
                      Op(mult=1, level=0, attack=9, decay=2, sustain=1, release=5, hold=True, trem=True),
                      feedback=4))
song.add('strings', bank.STRINGS.but('Fear strings', mod={'trem': True}, car={'trem': True, 'level': 6}))
song.add('ghost', Ins('Ghost voice', Op(mult=2, level=34, attack=7, decay=2, sustain=2, release=6, hold=True,
                                         vib=True),
                      Op(mult=1, level=2, attack=8, decay=2, sustain=2, release=6, hold=True, vib=True),
                      feedback=2))
song.add('lead', bank.FLUTE.but('Cold flute', car={'level': 2}))
song.add('musicbox', bank.CHIME.but('Music box', car={'level': 6}))
song.add('tom', bank.TOM.but('Low tom'))
song.add('bell', bank.BELL)
song.add('piano', bank.PIANO.but('Low piano', car={'level': 4}))
song.add('choir', bank.CHOIR)
song.add('pad', bank.PAD)
song.add('organ', bank.ORGAN)
song.add('harp', bank.HARP)
song.add('epiano', bank.EPIANO)
song.add('brass', bank.STAB)
song.add('arp', bank.ARP)
song.add('saw', bank.SAW)
song.add('square', bank.LEAD)
song.add('synbass', bank.SYNBASS)
song.add('bass', bank.BASS)
song.add('clap', bank.CLAP)
song.add('rim', bank.RIM)
song.add('boom', bank.BOOM)

HITS = {'k': ('A2', 'heart', 'D020'), 'K': ('G2', 'heart', 'D020'), 's': ('C4', 'snare', None),
        'h': ('C5', 'hat', None), 'g': ('D3', 'crash', None),
        't': ('D3', 'tom', 'D008'), 'l': ('A2', 'tom', 'D008')}


def heartbeat(p, bars=4, start=0, snare=True, tick=True):
    for bar in range(bars):
        s = start + bar * 16
        grid(p, KICK, 'k..K............', HITS, s)
        if snare:
            grid(p, SNARE, '........s.......', HITS, s)
        if tick:
            grid(p, HAT, '..h...h...h...h.', HITS, s)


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


def tempo(p):
    p.fx_free(0, 'T040')
    p.fx_free(0, 'S006')
    p.fx_free(0, 'X000')
    p.fx_free(0, 'X010')


# The beginning: only the heart, the drone and the music box.
state = {}
intro = song.pattern()
heartbeat(intro, snare=False, tick=False)
drone(intro, ['D1', 'D1'])
music_box(intro, 'D6:2 F6:2 A6:2 G6:2  F6:4 E6:2 D6:2  C#6:4 E6:2 A5:2  D6:8')
tempo(intro)

intro2 = song.pattern()
heartbeat(intro2, snare=False)
drone(intro2, ['D1', 'Bb0'])
swells(intro2, ['Dm', 'Dm', 'Bbmaj7', 'A'], state=state)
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
    melody(p, LEAD, 0, V_TUNE[k], 'lead', unit=2)
    moan(p, 24, 'F4')
    moan(p, 56, 'E4', 6)
    verses.append(p)

# The fear grows: deep tremolo on, the crash as a gong, the ghost higher.
fears = []
for k in range(2):
    p = song.pattern()
    heartbeat(p)
    grid(p, HAT, 'g', HITS, 0)
    drone(p, ['Eb1', 'D1'] if k == 0 else ['Eb1', 'A0'])
    swells(p, ['Ebmaj7', 'Dm', 'Ebmaj7', 'A' if k else 'Dm'], state=state)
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

# Quiet again: the music box alone over the heartbeat and the drone.
quiet = song.pattern()
heartbeat(quiet, tick=False, snare=False)
drone(quiet, ['D1', 'A0'])
music_box(quiet, 'A6:2 F6:2 D6:2 E6:2  F6:4 G6:2 A6:2  Bb6:4 A6:2 G6:2  A6:8')
moan(quiet, 0, 'D5', 12)
moan(quiet, 32, 'C#5', 12)

v1, v2 = verses
f1, f2 = fears
song.order = [intro, intro2, v1, v2, f1, f2, v1, v2, quiet, f1, f2]

if __name__ == '__main__':
    import sys
    song.write(sys.argv[1])
