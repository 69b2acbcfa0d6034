"""Writes tracker texts (docs/tracker-format.md) from songs put together in Python.

A helper for composing: chord progressions, drum grids and melodies are expanded into the rows
of patterns here, and the result is the readable tracker text that tnpack compiles.
"""

NOTE_NAMES = ['C-', 'C#', 'D-', 'D#', 'E-', 'F-', 'F#', 'G-', 'G#', 'A-', 'A#', 'B-']
PITCH_CLASS = {'C': 0, 'D': 2, 'E': 4, 'F': 5, 'G': 7, 'A': 9, 'B': 11}
ROWS = 64
CHANNELS = 9


def note(name):
    """'C4', 'F#3', 'Bb2' -> semitone number octave * 12 + pitch class."""
    if isinstance(name, int):
        return name
    pc = PITCH_CLASS[name[0].upper()]
    rest = name[1:]
    while rest and rest[0] in '#b':
        pc += 1 if rest[0] == '#' else -1
        rest = rest[1:]
    return int(rest) * 12 + pc


def chord(root, kind='maj'):
    """Semitone numbers of a chord: root plus the intervals of the kind."""
    shapes = {'maj': (0, 4, 7), 'min': (0, 3, 7), 'dim': (0, 3, 6), 'aug': (0, 4, 8),
              'sus4': (0, 5, 7), 'sus2': (0, 2, 7), '7': (0, 4, 10), 'maj7': (0, 4, 11),
              'min7': (0, 3, 10), 'm7b5': (0, 3, 6), '5': (0, 7, 12), 'add9': (0, 4, 14)}
    r = note(root)
    return [r + i for i in shapes[kind]]


class Op:
    def __init__(self, mult=1, level=0, attack=15, decay=0, sustain=0, release=0, wave=0,
                 ksl=0, trem=False, vib=False, hold=False, ksr=False):
        self.__dict__.update(locals())
        del self.__dict__['self']

    def text(self):
        words = ['mult=%d' % self.mult, 'ksl=%d' % self.ksl, 'level=%d' % self.level,
                 'attack=%d' % self.attack, 'decay=%d' % self.decay,
                 'sustain=%d' % self.sustain, 'release=%d' % self.release, 'wave=%d' % self.wave]
        for flag in ('trem', 'vib', 'hold', 'ksr'):
            if getattr(self, flag):
                words.append(flag)
        return ' '.join(words)

    def but(self, **changes):
        copy = Op(**{k: v for k, v in self.__dict__.items()})
        copy.__dict__.update(changes)
        return copy


class Ins:
    def __init__(self, name, mod, car, feedback=0, additive=False):
        assert len(name) <= 23, name
        self.name, self.mod, self.car, self.feedback, self.additive = \
            name, mod, car, feedback, additive

    def but(self, name=None, mod=None, car=None, **changes):
        copy = Ins(name or self.name, self.mod.but(**(mod or {})), self.car.but(**(car or {})),
                   self.feedback, self.additive)
        copy.__dict__.update(changes)
        return copy

    def text(self, number, gain=0):
        """The instrument's statement; gain (in the chip's 0.75 dB steps) is taken off the level of
        the operators that sound: the carrier, and the modulator too when additive."""
        def louder(op):
            return op.but(level=min(63, max(0, op.level - gain)))
        mod = louder(self.mod) if self.additive else self.mod
        return ('instrument %02d "%s"\n  modulator %s\n  carrier   %s\n  channel   feedback=%d %s\n'
                % (number, self.name, mod.text(), louder(self.car).text(), self.feedback,
                   'additive' if self.additive else 'fm'))


class Cell:
    __slots__ = ('note', 'ins', 'effect', 'param')

    def __init__(self):
        self.note = self.ins = self.effect = None
        self.param = 0

    def empty(self):
        return self.note is None and self.ins is None and self.effect is None

    def text(self):
        if self.empty():
            return '... .. ....'
        if self.note is None:
            n = '...'
        else:
            assert 0 <= self.note < 96, self.note
            n = NOTE_NAMES[self.note % 12] + str(self.note // 12)
        i = '..' if self.ins is None else '%02d' % self.ins
        if self.effect is None:
            e = '....'
        else:
            e = '%s%03d' % (self.effect, self.param)
        return '%s %s %s' % (n, i, e)


class Pattern:
    def __init__(self, song, number):
        self.song = song
        self.number = number
        self.cells = [[Cell() for _ in range(CHANNELS)] for _ in range(ROWS)]

    def put(self, ch, row, n=None, ins=None, fx=None):
        """One event; ins by name; fx like 'V032'. Fields already set must agree."""
        if row >= ROWS:
            return
        cell = self.cells[row][ch]
        if n is not None:
            cell.note = note(n)
        if ins is not None:
            cell.ins = self.song.ins_number(ins)
        if fx is not None:
            letter, param = fx[0], int(fx[1:])
            assert cell.effect is None or (cell.effect, cell.param) == (letter, param), \
                (self.number, row, ch, fx, cell.effect, cell.param)
            cell.effect, cell.param = letter, param

    def fx(self, ch, row, fx):
        self.put(ch, row, fx=fx)

    def fx_free(self, row, fx, prefer=(8, 7, 6, 5, 4, 3, 2, 1, 0)):
        """Puts a global effect (speed, tempo, jump, break, depth bits) on a channel whose cell
        has no effect yet."""
        for ch in prefer:
            if self.cells[row][ch].effect is None:
                self.put(ch, row, fx=fx)
                return
        raise ValueError('no free effect slot in row %d of pattern %d' % (row, self.number))

    def clear(self, ch, start=0, end=ROWS):
        for row in range(start, end):
            self.cells[row][ch] = Cell()

    def copy_from(self, other, channels=range(CHANNELS), rows=range(ROWS)):
        for row in rows:
            for ch in channels:
                src = other.cells[row][ch]
                dst = self.cells[row][ch]
                dst.note, dst.ins, dst.effect, dst.param = src.note, src.ins, src.effect, src.param

    def text(self):
        lines = ['pattern %d' % self.number,
                 '#    ' + ''.join(('| %d' % c).ljust(14) for c in range(1, CHANNELS + 1)).rstrip()]
        for row in range(ROWS):
            lines.append('  %02d | ' % row + ' | '.join(c.text() for c in self.cells[row]))
        return '\n'.join(lines) + '\n'


class Song:
    def __init__(self, title, composer, comment):
        self.title, self.composer, self.comment = title, composer, comment
        # Steps of 0.75 dB added to every instrument's output level, so that the ten tunes play
        # about equally loud (one pass of each within a dB or two RMS).
        self.gain = 0
        self.instruments = []  # (key, Ins)
        self.patterns = []
        self.order = []

    def add(self, key, instrument):
        assert len(self.instruments) < 26
        assert key not in dict(self.instruments), key
        self.instruments.append((key, instrument))
        return key

    def ins_number(self, key):
        for i, (k, _) in enumerate(self.instruments):
            if k == key:
                return i + 1
        raise KeyError(key)

    def pattern(self):
        p = Pattern(self, len(self.patterns))
        self.patterns.append(p)
        return p

    def unused(self):
        """The keys of the instruments no cell names."""
        named = {cell.ins for p in self.patterns for row in p.cells for cell in row}
        return [k for i, (k, _) in enumerate(self.instruments) if i + 1 not in named]

    def text(self):
        # A module holds only the instruments its tune plays; the other records stay empty (all
        # zeros), as a tracker saves the slots nobody loaded.
        assert not self.unused(), ('instruments no cell plays', self.unused())
        out = ['# ' + line if line else '#' for line in self.comment.strip('\n').split('\n')]
        out.append('title "%s"' % self.title)
        out.append('composer "%s"' % self.composer)
        text = '\n'.join(out) + '\n'
        for i, (_, ins) in enumerate(self.instruments):
            text += '\n' + ins.text(i + 1, self.gain)
        text += '\n'
        for k in range(0, len(self.order), 16):
            text += 'order ' + ' '.join('%02d' % p.number if isinstance(p, Pattern) else '%02d' % p
                                         for p in self.order[k:k + 16]) + '\n'
        for p in self.patterns:
            text += '\n' + p.text()
        return text

    def write(self, path):
        with open(path, 'w') as f:
            f.write(self.text())


def grid(p, ch, steps, hits, start=0, step_rows=1):
    """A drum line from a string: each character one step of step_rows rows; '.' is nothing,
    other characters name (note, instrument, effect) in `hits`."""
    for k, c in enumerate(steps):
        if c in ' |':
            continue
        if c == '.':
            continue
        n, ins, fx = hits[c]
        p.put(ch, start + k * step_rows, n, ins, fx)


SOFT_REST = ('X39', 'X39')


def line(p, ch, start, items, ins, fx=None, rest_fx=SOFT_REST):
    """A melody: items are (note, rows, effect, effect rows); note None is a rest, '~' holds on.
    A rest fades the note out with the effects of rest_fx on its first rows (two quick volume
    slides, so the note does not stop with a click). A note's own effect runs on its first
    `effect rows` rows; fx (or a function of the index and note) adds one to the others."""
    row = start
    for k, item in enumerate(items):
        n, rows, effect, effect_rows = (tuple(item) + (None, 1))[:4]
        if n is None:
            for r, rest in enumerate(rest_fx[:rows]):
                p.put(ch, row + r, fx=rest)
        elif n != '~':
            if effect is None:
                effect = fx(k, n) if callable(fx) else fx
            p.put(ch, row, n, ins, effect)
            for r in range(1, effect_rows if effect else 0):
                p.put(ch, row + r, fx=effect)
        row += rows
    return row


def parse_melody(text, unit=1):
    """'E5:2 D5 C5:4/P012*2 r:2 ~:2' -> [(note, rows, effect, effect rows)]: note names, r for a
    rest, ~ to hold; the number after the colon counts units of `unit` rows (1 when left out);
    after a slash an effect for the note, after a star the rows it runs."""
    items = []
    for token in text.split():
        token, _, effect = token.partition('/')
        effect, _, effect_rows = effect.partition('*')
        name, _, length = token.partition(':')
        rows = int(length or 1) * unit
        if name == 'r':
            items.append((None, rows))
        elif name == '~':
            items.append(('~', rows))
        else:
            items.append((note(name), rows, effect or None, int(effect_rows or 1)))
    return items


PIT_HZ = 1193180
F_NUMBERS = [343, 363, 385, 408, 432, 458, 485, 514, 544, 577, 611, 647]


def linear_pitch(n):
    """The player's linear pitch of a semitone number (344 units an octave)."""
    n = note(n)
    return F_NUMBERS[n % 12] - 342 + (n // 12) * 344


def loop_seconds(song):
    """How long one pass of the song lasts, following speed, timer rate, jumps and breaks as the
    player does, from the player's start (speed 6, 50 Hz) to the first row played again."""
    speed, divisor = 6, 23863
    seconds = 0.0
    position, row = 0, 0
    seen = set()
    while True:
        key = (position, row, speed, divisor)
        if key in seen:
            return seconds
        seen.add(key)
        p = song.order[position]
        p = p if isinstance(p, Pattern) else song.patterns[p]
        jump = None
        for cell in p.cells[row]:
            if cell.effect == 'S':
                speed = cell.param
            elif cell.effect == 'T':
                divisor = 65535 if cell.param == 0 else PIT_HZ // cell.param
            elif cell.effect == 'J':
                jump = (cell.param, 0)
            elif cell.effect == 'B':
                jump = (position + 1, cell.param & 63)
        seconds += speed * divisor / PIT_HZ
        if jump:
            position, row = jump
        else:
            row += 1
            if row == ROWS:
                row, position = 0, position + 1
        if position >= len(song.order):
            position, row = 0, 0
        if (position, row) == (0, 0):
            return seconds
