"""Wvglider: a glider over the waves. D major with the raised fourth, 94 beats a minute, a lead
that glides from note to note."""

import bank
from compose import hold_effect, pads, root_of, settle
from tracker import Song, grid, linear_pitch, note

KICK, SNARE, HAT, BASS, PAD1, PAD2, HARP, LEAD, ECHO = range(9)

song = Song('Wvglider', '', '''
WVGLIDER.AMD: a glider. D major with the raised fourth (G sharp), speed 8 at 50 Hz (16 rows a
bar, 94 beats a minute). The lead glides between its notes with tone portamento (P) and swoops
up into the phrases (U); the pads and the lead float on deep vibrato (X11); the echo is
quieter (V).
In the middle the open sea: B minor, no drums, the sea's waves swelling and ebbing (noise
swells, X2y and X3y), the lead gliding slowly between far notes, the pads with it.
This composer's ways: a lead that never strikes a note it can glide into (P) and swoops into
each phrase (U), everything floating on deep vibrato, the harp rising in broken chords on every
row, and the gliding voices in the absolute sine (wave 2), soft and whistling.
Channels: 1 kick and the sea, 2 snare, 3 shaker, 4 bass, 5-6 pads, 7 harp, 8 gliding lead,
9 echo.
Form: intro, verse x2, chorus x2, high, open sea x3, verse x2, chorus x2.
''')
song.gain = -2  # 1.5 dB quieter, to play as loud as the other tunes

song.add('kick', bank.KICK.but('Soft kick', mod={'level': 22}))
song.add('snare', bank.SNARE_SOFT.but('Snare', car={'level': 6}))
song.add('shaker', bank.HAT.but('Shaker', car={'level': 10}))
song.add('bass', bank.SUBBASS.but('Deep bass', mod={'level': 30}, feedback=2))
song.add('pad', bank.PAD.but('Air pad', car={'level': 8}))
song.add('harp', bank.HARP.but('Harp', car={'level': 6}))
song.add('lead', bank.FLUTE.but('Glider', mod={'level': 30, 'mult': 2}, car={'level': 2, 'wave': 2}, feedback=3))
song.add('echo', bank.FLUTE.but('Glider echo', mod={'level': 30, 'mult': 2}, car={'level': 14, 'wave': 2},
                                feedback=3))
song.add('ohat', bank.HAT_OPEN.but('Wave', mod={'decay': 3, 'release': 3}, car={'decay': 3, 'release': 3,
                                                                                    'level': 14}))
song.add('sea', bank.BOOM.but('Sea', mod={'attack': 4, 'decay': 2, 'release': 3, 'hold': True},
                              car={'attack': 3, 'decay': 2, 'release': 3, 'level': 10, 'hold': True}))

HITS = {'k': ('C3', 'kick', 'D030'), 's': ('D4', 'snare', None), 'h': ('C6', 'shaker', None),
        'w': ('C3', 'ohat', None)}


def drums(p, bars=4, start=0, light=False):
    for bar in range(bars):
        s = start + bar * 16
        grid(p, KICK, 'k.........k.....' if not light else 'k...............', HITS, s)
        grid(p, SNARE, '........s.......' if not light else '........r.......', HITS, s)
        grid(p, HAT, '..h...h...h...hh', HITS, s)


def harp(p, names, start=0):
    """Rising broken chords, two octaves, one note every row."""
    for k, name in enumerate(names):
        tones = harp_tones(name)
        for step in range(16):
            p.put(HARP, start + 16 * k + step, tones[step % len(tones)], 'harp',
                  None if step % 2 == 0 else 'V040')


def harp_tones(name):
    r = root_of(name, 4)
    third = 3 if name.endswith('m') else 4
    return [r, r + 7, r + 12, r + third + 12, r + 19, r + third + 12, r + 12, r + 7]


def glide(p, text, start=0, speed=10):
    """The lead: '>' before a note glides into it instead of striking it; '_' leaves the rows to
    what is already there (a swoop)."""
    items = []
    for token in text.split():
        glide_in = token.startswith('>')
        token = token.lstrip('>')
        items.append((glide_in, token))
    row = start
    previous = None
    for glide_in, token in items:
        name, _, length = token.partition(':')
        rows = int(length or 1) * 2
        if name == '_':
            pass
        elif name == 'r':
            p.put(LEAD, row, fx='X39')
            p.put(LEAD, row + 1, fx='X39')
        elif glide_in:
            # The glide runs until it arrives (8 ticks a row), at least three rows.
            distance = abs(linear_pitch(name) - linear_pitch(previous)) if previous else 0
            glide_rows = min(rows, max(3, -(-distance // (8 * speed))))
            p.put(LEAD, row, name, None, 'P%03d' % speed)
            hold_effect(p, LEAD, row + 1, glide_rows - 1, 'P%03d' % speed)
        else:
            p.put(LEAD, row, name, 'lead')
        if name not in ('_', 'r'):
            previous = name
        row += rows


def swoop(p, row, pitch, rows=3, ticks=8):
    """Into a phrase from a fifth below: the note slides up to its pitch over a few rows."""
    low = note(pitch) - 7
    step = 'U%03d' % round((linear_pitch(pitch) - linear_pitch(low)) / (rows * ticks))
    p.put(LEAD, row, low, 'lead', step)
    hold_effect(p, LEAD, row + 1, rows - 1, step)


def echo(p, delay=3):
    for row in range(64 - delay):
        cell = p.cells[row][LEAD]
        if cell.note is not None and cell.effect != 'P':
            p.put(ECHO, row + delay, cell.note, 'echo', 'V044')
        elif cell.effect in ('P', 'U', 'X'):
            p.put(ECHO, row + delay, cell.note, None, '%s%03d' % (cell.effect, cell.param))


def start(p):
    p.fx_free(0, 'S008')
    p.fx_free(0, 'X011')
    p.fx_free(0, 'X000')


VERSE = ['D', 'E', 'Bm', 'G']
VERSE2 = ['D', 'E', 'G', 'A']
CHORUS = ['Em', 'A', 'F#m', 'Bm']

state = {}
intro = song.pattern()
pads(intro, [PAD1, PAD2], 0, 16, VERSE, 'pad', note('F#4'), note('E5'), state=state)
harp(intro, VERSE)
intro.put(BASS, 0, 'D2', 'bass')
intro.put(BASS, 32, 'B1', 'bass')
intro.put(SNARE, 0, 'C3', 'ohat')
intro.put(SNARE, 32, 'C3', 'ohat')
settle(intro, [KICK, HAT, LEAD, ECHO])
start(intro)

verses = []
for k, names in enumerate([VERSE, VERSE2]):
    p = song.pattern()
    drums(p)
    pads(p, [PAD1, PAD2], 0, 16, names, 'pad', note('F#4'), note('E5'), state=state)
    for bar, name in enumerate(names):
        p.put(BASS, bar * 16, root_of(name, 2), 'bass')
        p.put(BASS, bar * 16 + 10, root_of(name, 2) + 7, 'bass')
    if k == 0:
        glide(p, '_:4 >D6:2 >C#6:2  B5:4 >G#5:4  F#5:2 >A5:2 >B5:4  D6:6 r:2')
    else:
        glide(p, '_:4 >F#6:2 >E6:2  D6:4 >G#5:4  B5:2 >D6:2 >E6:4  C#6:6 r:2')
    swoop(p, 0, 'A5')
    echo(p)
    verses.append(p)

choruses = []
for k in range(2):
    p = song.pattern()
    drums(p)
    pads(p, [PAD1, PAD2], 0, 16, CHORUS, 'pad', note('F#4'), note('E5'), state=state)
    harp(p, CHORUS)
    for bar, name in enumerate(CHORUS):
        p.put(BASS, bar * 16, root_of(name, 2), 'bass')
        p.put(BASS, bar * 16 + 8, root_of(name, 2) + 12, 'bass', 'P012')
        hold_effect(p, BASS, bar * 16 + 9, 1, 'P012')
    if k == 0:
        glide(p, '_:4 >D6:4  C#6:2 >E6:2 >A6:4  F#6:4 >C#6:4  D6:2 >B5:6')
    else:
        glide(p, '_:4 >G6:4  E6:2 >A6:2 >C#7:4  A6:4 >F#6:2 >E6:2  D6:6 r:2')
    swoop(p, 0, 'B5')
    echo(p)
    choruses.append(p)

# Gliding high: no drums, the harp and long slow glides.
high = song.pattern()
pads(high, [PAD1, PAD2], 0, 16, ['G', 'A', 'Bm', 'D'], 'pad', note('F#4'), note('E5'), state=state)
harp(high, ['G', 'A', 'Bm', 'D'])
high.put(BASS, 0, 'G1', 'bass')
high.put(BASS, 16, 'A1', 'bass')
high.put(BASS, 32, 'B1', 'bass')
high.put(BASS, 48, 'D2', 'bass')
glide(high, 'D6:8 >G#6:8  >A6:8 >E6:8', speed=4)
high.put(SNARE, 0, 'C3', 'ohat')
high.put(SNARE, 32, 'C3', 'ohat')
echo(high, 4)

# The open sea: B minor, no drums; the sea swells for a bar and ebbs for the next, the lead
# glides slowly between far notes, the harp rests in the first pattern.
SEA = [['Bm', 'G', 'Bm', 'G'], ['Em', 'A', 'F#m', 'Bm'], ['G', 'A', 'Bm', 'A']]
SEA_TUNE = ['F#5:8 >B5:8  >D6:8 >B5:8', 'E6:8 >C#6:8  >A5:8 >F#6:8', 'D6:8 >E6:8  >F#6:8 >E6:8']
seas = []
for k in range(3):
    p = song.pattern()
    pads(p, [PAD1, PAD2], 0, 16, SEA[k], 'pad', note('F#4'), note('E5'), state=state)
    if k > 0:
        harp(p, SEA[k])
    for bar, name in enumerate(SEA[k]):
        p.put(BASS, bar * 16, root_of(name, 2), 'bass')
    for bar in range(0, 4, 2):
        p.put(KICK, bar * 16, 'C2', 'sea', 'V010')
        hold_effect(p, KICK, bar * 16 + 1, 15, 'X21')
        hold_effect(p, KICK, bar * 16 + 16, 14, 'X31')
    glide(p, SEA_TUNE[k], speed=3)
    if k == 0:
        p.put(HARP, 0, fx='X36')
        p.put(HARP, 1, fx='X36')
        p.put(SNARE, 0, 'C3', 'ohat')
    echo(p, 4)
    seas.append(p)

v1, v2 = verses
c1, c2 = choruses
song.order = [intro, v1, v2, c1, c2, high] + seas + [v1, v2, c1, c2]

if __name__ == '__main__':
    import sys
    song.write(sys.argv[1])
