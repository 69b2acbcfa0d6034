"""Building blocks shared by the songs: chord names, voicings, pads, bass figures, arpeggios."""

from tracker import SOFT_REST, chord, note, parse_melody, line

KINDS = [('maj7', 'maj7'), ('m7b5', 'm7b5'), ('min7', 'm7'), ('sus4', 'sus4'), ('sus2', 'sus2'),
         ('add9', 'add9'), ('dim', 'dim'), ('aug', 'aug'), ('min', 'm'), ('7', '7'), ('5', '5')]


def parse_chord(name, octave=3):
    """'Am', 'F#m7', 'Bb', 'Csus4', 'E5' -> (root semitone in the octave, kind)."""
    root = name[0]
    rest = name[1:]
    if rest[:1] in ('#', 'b'):
        root += rest[0]
        rest = rest[1:]
    for kind, suffix in KINDS:
        if rest == suffix:
            return note(root + str(octave)), kind
    assert rest == '', name
    return note(root + str(octave)), 'maj'


def voice(name, low, high, previous=None, count=3):
    """Chord tones between low and high (semitone numbers), `count` of them, moving as little as
    possible from the previous voicing."""
    root, kind = parse_chord(name, 0)
    classes = sorted({t % 12 for t in chord(root, kind)})
    pitches = [n for n in range(low, high + 1) if n % 12 in classes]
    best = None
    for start in range(len(pitches) - count + 1):
        candidate = pitches[start:start + count]
        if {c % 12 for c in candidate} != set(classes) and len(classes) <= count:
            continue
        cost = sum(abs(a - b) for a, b in zip(candidate, previous)) if previous else \
            abs(sum(candidate) / count - (low + high) / 2)
        if best is None or cost < best[0]:
            best = (cost, candidate)
    return best[1]


def arp_param(name):
    """The arpeggio effect of a chord: the two intervals above its root, as 'Axy'."""
    root, kind = parse_chord(name)
    tones = chord(root, kind)
    x, y = tones[1] - tones[0], tones[2] - tones[0]
    return 'A%03d' % (x * 10 + y)


def root_of(name, octave):
    return parse_chord(name, octave)[0]


def pads(p, channels, start, rows, names, ins, low, high, fx=None, state=None):
    """One chord after the other on the channels, each lasting `rows`; `state` keeps the last
    voicing across calls so voice leading runs on."""
    previous = state.get('voicing') if state is not None else None
    row = start
    for name in names:
        v = voice(name, low, high, previous, len(channels))
        for ch, n in zip(channels, v):
            effect = fx(ch) if callable(fx) else fx
            p.put(ch, row, n, ins, effect)
        previous = v
        row += rows
    if state is not None:
        state['voicing'] = previous
    return row


def bass(p, ch, start, rows, names, ins, octave, figure, fx=None):
    """A bass figure repeated under each chord: figure is a list of (row offset, interval in
    semitones above the root, or 'o' for the octave) within `rows`."""
    row = start
    for name in names:
        r = root_of(name, octave)
        for offset, interval in figure:
            n = r + (12 if interval == 'o' else interval)
            effect = fx(offset) if callable(fx) else fx
            p.put(ch, row + offset, n, ins, effect)
        row += rows
    return row


def melody(p, ch, start, text, ins, unit=1, fx=None, rest_fx=SOFT_REST):
    return line(p, ch, start, parse_melody(text, unit), ins, fx, rest_fx)


def hold_effect(p, ch, start, rows, fx):
    """Continues an effect on a channel for the rows after its event (an effect lasts only for
    the row of its event, so slides and arpeggios are written on every row they run)."""
    for row in range(start, start + rows):
        p.put(ch, row, fx=fx)


def settle(p, channels, rows=3, fx='X36'):
    """Fades out, at the top of the song, what the end of the song left sounding on channels the
    beginning does not use, so that every pass starts alike."""
    for ch in channels:
        for row in range(rows):
            p.put(ch, row, fx=fx)
