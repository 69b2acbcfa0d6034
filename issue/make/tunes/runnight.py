"""Runnin' through the night: A minor synth-pop, octave bass, a gated pad, 140 beats a minute."""

import bank
from compose import bass, melody, pads, root_of, settle
from tracker import Song, grid, note

KICK, SNARE, HAT, BASS, PAD1, PAD2, SEQ, LEAD, ECHO = range(9)

song = Song("Runnin' thru the night", 'Nyuszi', '''
RUNNIGHT.AMD: running through the night. A minor, timer at 56 Hz and speed 6 (16 rows a bar,
140 beats a minute). The pad is gated by volume steps (V), the sequencer line opens and closes
its sound note by note with operator levels (L), the lead has an echo one beat behind (V), and
the last pattern ends after its first half with a position jump back to the start (J).
In the middle the empty road: C major, half-time kick, no snare, the pad held open, the bass
in long notes and a new lead in long notes over the sequencer.
Nyuszi's ways: four to the floor, every line in sixteenths, sounds that are not sine waves
(the sequencer in the absolute sine, wave 2, the bass and the road lead in the quarter sine,
wave 3), the gated pad and the echo a beat behind.
Channels: 1 kick, 2 snare and clap, 3 hihat, 4 octave bass, 5-6 gated pad, 7 sequencer,
8 lead, 9 echo.
Form: intro, verse x2, chorus x2, verse x2, chorus x2, road x4, verse x2, breakdown, chorus x2,
half a turnaround that jumps home.
''')
song.gain = -4  # 3 dB quieter, to play as loud as the other tunes

song.add('kick', bank.KICK_HARD.but('Kick', feedback=2))
song.add('snare', bank.SNARE.but('Snare', car={'level': 3}))
song.add('clap', bank.CLAP.but('Clap', car={'level': 4}))
song.add('hat', bank.HAT.but('Hihat', car={'level': 12}))
song.add('ohat', bank.HAT_OPEN.but('Hihat open', car={'level': 10}))
song.add('crash', bank.CRASH.but('Crash', car={'level': 6}))
song.add('bass', bank.SYNBASS.but('Octave bass', car={'decay': 4, 'sustain': 6, 'wave': 3}))
song.add('pad', bank.PAD.but('Night pad', mod={'attack': 12}, car={'attack': 12, 'level': 8}))
song.add('seq', bank.ARP.but('Sequencer', mod={'level': 30, 'wave': 2}, car={'level': 6, 'wave': 2}))
song.add('lead', bank.LEAD.but('Night lead', car={'level': 2}))
song.add('echo', bank.LEAD.but('Lead echo', car={'level': 10}))
song.add('road', bank.LEAD.but('Road lead', mod={'level': 26, 'wave': 1}, car={'level': 4, 'wave': 3}))
song.add('roadecho', bank.LEAD.but('Road echo', mod={'level': 26, 'wave': 1}, car={'level': 12, 'wave': 3}))
song.add('tom', bank.TOM)

HITS = {'k': ('C3', 'kick', 'D050'), 's': ('D4', 'snare', None), 'c': ('C4', 'clap', None),
        'h': ('C5', 'hat', None), 'o': ('C5', 'ohat', None),
        't': ('A3', 'tom', 'D010'), 'm': ('E3', 'tom', 'D010'), 'l': ('A2', 'tom', 'D010')}


def beat(p, bars=4, start=0, full=True, crash=False):
    for bar in range(bars):
        s = start + bar * 16
        grid(p, KICK, 'k...k...k...k...', HITS, s)
        if full:
            grid(p, SNARE, '....s.......s..c', HITS, s)
            grid(p, HAT, 'h.o.h.o.h.o.h.oh', HITS, s)
        else:
            grid(p, HAT, '..h...h...h...h.', HITS, s)
    if crash:
        p.put(HAT, start, 'C4', 'crash')


def octave_bass(p, names, start=0):
    bass(p, BASS, start, 16, names, 'bass', 2, [(r, 'o' if r % 4 == 2 else 0) for r in range(0, 16, 2)])


def gated_pad(p, names, start=0, state=None):
    """A held chord chopped into sixteenths by the volume: loud on the beat, low in between."""
    for k, name in enumerate(names):
        row = start + 16 * k
        pads(p, [PAD1, PAD2], row, 16, [name], 'pad', note('E4'), note('D5'), state=state)
        for r in range(1, 16):
            for ch in (PAD1, PAD2):
                p.put(ch, row + r, fx='V%03d' % (50 if r % 4 == 0 else 34 if r % 2 == 0 else 16))


# The sequencer brightens over each bar: operator levels from dull (1) to bright (9).
SEQ_FIGURE = [0, 12, 7, 12, 3, 12, 7, 15]


def sequencer(p, names, start=0, octave=4):
    for k, name in enumerate(names):
        r = root_of(name, octave)
        minor = name.endswith('m')
        for step in range(16):
            interval = SEQ_FIGURE[step % 8]
            if interval in (3, 15) and not minor:
                interval += 1
            bright = 1 + step * 8 // 15
            p.put(SEQ, start + 16 * k + step, r + interval, 'seq', 'L8%d' % bright)


def echo_line(p, delay=4, ins='echo'):
    for row in range(64):
        cell = p.cells[row][LEAD]
        if cell.note is not None and row + delay < 64:
            p.put(ECHO, row + delay, cell.note, ins, 'V036')
        elif cell.effect == 'X' and row + delay < 64:
            p.put(ECHO, row + delay, fx='X39')


def tempo(p):
    p.fx_free(0, 'T056')
    p.fx_free(0, 'S006')


VERSE = ['Am', 'Dm', 'C', 'G']
CHORUS = ['F', 'G', 'C', 'Am']
V_TUNE = ['E5:3 D5 C5:2 D5:2  A4:4 C5:2 D5:2  E5:3 G5 E5:2 D5:2  D5:6 r:2',
          'E5:3 D5 C5:2 D5:2  F5:4 E5:2 D5:2  C5:3 D5 E5:2 G5:2  G5:4 A5:2 r:2']
C_TUNE = ['A5:3 G5 F5:2 A5:2  G5:3 F5 E5:2 D5:2  E5:3 D5 B4:2 G5:2  A5:6 r:2',
          'C6:3 B5 A5:2 C6:2  B5:3 A5 G5:2 D6:2  B5:3 A5 G5:2 E5:2  A5:8']

state = {}
intro = song.pattern()
beat(intro, full=False)
sequencer(intro, VERSE)
gated_pad(intro, VERSE, state=state)
bass(intro, BASS, 48, 16, ['G'], 'bass', 2, [(r, 0) for r in range(0, 16, 2)])
grid(intro, SNARE, '........t.t.m.ml', HITS, 48)
settle(intro, [LEAD, ECHO])
tempo(intro)

verses = []
for k in range(2):
    p = song.pattern()
    beat(p, crash=(k == 0))
    octave_bass(p, VERSE)
    gated_pad(p, VERSE, state=state)
    sequencer(p, VERSE)
    melody(p, LEAD, 0, V_TUNE[k], 'lead', unit=2)
    echo_line(p)
    verses.append(p)

choruses = []
for k in range(2):
    p = song.pattern()
    beat(p, crash=(k == 0))
    octave_bass(p, CHORUS)
    gated_pad(p, CHORUS, state=state)
    sequencer(p, CHORUS, octave=5)
    melody(p, LEAD, 0, C_TUNE[k], 'lead', unit=2)
    echo_line(p)
    choruses.append(p)
choruses[1].clear(SNARE, 56)
grid(choruses[1], SNARE, 'ssssssss', HITS, 56)

# The breakdown: no drums but the kick, the sequencer alone with the pad.
breakdown = song.pattern()
grid(breakdown, KICK, 'k...............k...............k...............k...k...k...k...', HITS)
gated_pad(breakdown, ['F', 'Em', 'Am', 'Am'], state=state)
sequencer(breakdown, ['F', 'Em', 'Am', 'Am'], octave=5)
melody(breakdown, LEAD, 0, 'C6:8 D6:8  E6:12 r:4', 'lead', unit=2)
echo_line(breakdown)
for row in range(48, 64):
    breakdown.put(SNARE, row, 'D4', 'snare', 'V%03d' % (24 + (row - 48) * 39 // 15))

# Two bars of turnaround, then back to the top.
turn = song.pattern()
beat(turn, bars=2)
octave_bass(turn, ['F', 'G'])
gated_pad(turn, ['F', 'G'], state=state)
sequencer(turn, ['F', 'G'], octave=5)
melody(turn, LEAD, 0, 'A5:3 G5 F5:2 E5:2  D5:4 E5:2 G5:2', 'lead', unit=2)
echo_line(turn)
turn.fx_free(31, 'J000')

# The empty road: C major, the kick on one and three, no snare; the pad held open, the bass in
# long notes, the road lead in long notes; the hihats come back in the last pattern.
R_CHORDS = [['C', 'Em', 'F', 'Dm'], ['C', 'G', 'Am', 'G'], ['Dm', 'Am', 'Dm', 'Em'], ['Am', 'G', 'C', 'G']]
R_TUNE = ['E5:6 G5:2  D5:8  C5:4 E5:4  A5:8',
          'G5:6 E5:2  D5:4 B4:4  C5:4 A5:4  G5:8',
          'F5:6 A5:2  E5:8  D5:4 F5:4  G5:6 B5:2',
          'C6:6 A5:2  B5:4 D6:4  C6:8  B5:4 r:4']
roads = []
for k in range(4):
    p = song.pattern()
    for bar, name in enumerate(R_CHORDS[k]):
        grid(p, KICK, 'k.......k.......', HITS, bar * 16)
        p.put(BASS, bar * 16, root_of(name, 1) + 12, 'bass')
        p.put(BASS, bar * 16 + 10, root_of(name, 1) + 24, 'bass')
        pads(p, [PAD1, PAD2], bar * 16, 16, [name], 'pad', note('E4'), note('D5'), fx='V044', state=state)
        if k == 3:
            grid(p, HAT, 'h.o.h.o.h.o.h.oh', HITS, bar * 16)
    sequencer(p, R_CHORDS[k], octave=5)
    melody(p, LEAD, 0, R_TUNE[k], 'road', unit=2)
    echo_line(p, 6, 'roadecho')
    if k == 0:
        p.put(HAT, 0, 'C4', 'crash')
    if k == 3:
        for row in range(56, 64):
            p.put(SNARE, row, 'D4', 'snare', 'V%03d' % (30 + (row - 56) * 4))
    roads.append(p)

v1, v2 = verses
c1, c2 = choruses
song.order = [intro, v1, v2, c1, c2, v1, v2, c1, c2] + roads + [v1, v2, breakdown, c1, c2, turn]

if __name__ == '__main__':
    import sys
    song.write(sys.argv[1])
