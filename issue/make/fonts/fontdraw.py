"""Faces drawn as text art, made into 8 x 16 fonts of the CWI code page.

A face file holds a few settings and sheets of glyphs. A sheet is a header line naming its glyphs
after a ':' and then the glyphs side by side, eight columns each, one space between them:

    : A B
    ........ ........
    ...##... .#####..
    (16 rows; '#' is ink, '.' paper)

Names are the characters themselves, U+XXXX, or the accent marks (acute, grave, circ, uml,
dacute, ring, tilde, cedilla; Acute... for the capitals' flatter ones), whose sheets may be any
number of rows high: a mark is placed over (the cedilla under) its letter, centred on it. The
accented letters are composed from letter and mark, the box-drawing and block characters are
drawn from the face's line positions, and what the face leaves out comes from the shared sheet
(common.txt), moved to the face's baseline. Lines starting with ';' are comments.

Settings: `cap` and `x` (top rows of capitals and of the x-height), `base` (the baseline: the
last row of ink of an x), `box-single`, `box-double` (columns of the vertical lines: "3 4" or
"2 3 | 5 6"), `box-row`, `box-rows` (rows of the horizontal lines: "7", "6 | 8"), `bold-common`
(yes, for faces with two-pixel stems: the shared glyphs come from common-bold.txt where it draws
them, and are made one pixel wider where it does not).
"""

import os
import unicodedata

ROWS = 16
SETTINGS = ('cap', 'x', 'base', 'box-single', 'box-double', 'box-row', 'box-rows', 'bold-common')
MARKS = ('acute', 'grave', 'circ', 'uml', 'dacute', 'ring', 'tilde', 'cedilla')

# The graphic symbols of the character generator at 00h..1Fh and 7Fh; the rest is code page 437.
LOW_SYMBOLS = ' ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼'
CWI_LETTERS = {0x8D: 'Í', 0x8F: 'Á', 0x93: 'ő', 0x95: 'Ó', 0x96: 'ű', 0x97: 'Ú', 0x98: 'Ű', 0xA7: 'Ő'}


def cwi_characters():
    """The character of each of the 256 codes (00h and FFh: blanks)."""
    chars = []
    for code in range(256):
        if code < 0x20:
            c = LOW_SYMBOLS[code]
        elif code == 0x7F:
            c = '⌂'
        else:
            c = bytes([code]).decode('cp437')
        chars.append(CWI_LETTERS.get(code, c))
    return chars


# The mark of each accent as Unicode names it, the more specific names first.
MARK_NAMES = (('DOUBLE ACUTE', 'dacute'), ('ACUTE', 'acute'), ('GRAVE', 'grave'),
              ('CIRCUMFLEX', 'circ'), ('DIAERESIS', 'uml'), ('RING', 'ring'), ('TILDE', 'tilde'),
              ('CEDILLA', 'cedilla'))


def composed_letters():
    """Each accented letter of the code page: its base letter and its mark. Dotless i carries
    the marks of i."""
    letters = {}
    for base, accented in (('a', 'áàâäå'), ('e', 'éèêë'), ('ı', 'íìîï'), ('o', 'óòôöő'),
                           ('u', 'úùûüű'), ('y', 'ÿ'), ('n', 'ñ'), ('c', 'ç'), ('A', 'ÁÄ'),
                           ('E', 'É'), ('I', 'Í'), ('O', 'ÓÖŐ'), ('U', 'ÚÜŰ'), ('N', 'Ñ'),
                           ('C', 'Ç')):
        for c in accented:
            name = unicodedata.name(c)
            letters[c] = (base, next(mark for words, mark in MARK_NAMES if words in name))
    return letters


COMPOSED = composed_letters()

# Box drawing: the arms (up, down, left, right) of each character, 1 single and 2 double.
BOX_ARMS = {
    '─': (0, 0, 1, 1), '│': (1, 1, 0, 0), '┌': (0, 1, 0, 1), '┐': (0, 1, 1, 0), '└': (1, 0, 0, 1),
    '┘': (1, 0, 1, 0), '├': (1, 1, 0, 1), '┤': (1, 1, 1, 0), '┬': (0, 1, 1, 1), '┴': (1, 0, 1, 1),
    '┼': (1, 1, 1, 1), '═': (0, 0, 2, 2), '║': (2, 2, 0, 0), '╒': (0, 1, 0, 2), '╓': (0, 2, 0, 1),
    '╔': (0, 2, 0, 2), '╕': (0, 1, 2, 0), '╖': (0, 2, 1, 0), '╗': (0, 2, 2, 0), '╘': (1, 0, 0, 2),
    '╙': (2, 0, 0, 1), '╚': (2, 0, 0, 2), '╛': (1, 0, 2, 0), '╜': (2, 0, 1, 0), '╝': (2, 0, 2, 0),
    '╞': (1, 1, 0, 2), '╟': (2, 2, 0, 1), '╠': (2, 2, 0, 2), '╡': (1, 1, 2, 0), '╢': (2, 2, 1, 0),
    '╣': (2, 2, 2, 0), '╤': (0, 1, 2, 2), '╥': (0, 2, 1, 1), '╦': (0, 2, 2, 2), '╧': (1, 0, 2, 2),
    '╨': (2, 0, 1, 1), '╩': (2, 0, 2, 2), '╪': (1, 1, 2, 2), '╫': (2, 2, 1, 1), '╬': (2, 2, 2, 2),
}


class FaceError(Exception):
    pass


def blank():
    return [[0] * 8 for _ in range(ROWS)]


def parse_name(token, where):
    if token.startswith('U+'):
        return chr(int(token[2:], 16))
    if len(token) == 1 or token in MARKS or token[0].lower() + token[1:] in MARKS:
        return token
    raise FaceError(f'{where}: "{token}" is not a character, U+XXXX or a mark')


def read_face(path):
    """(settings, glyphs): glyphs by name, each a list of rows of 8 pixels (0 or 1)."""
    settings, glyphs = {}, {}
    with open(path, encoding='utf-8') as f:
        lines = f.read().split('\n')
    i = 0
    while i < len(lines):
        line = lines[i].rstrip()
        where = f'{path}:{i + 1}'
        i += 1
        if not line or line.startswith(';'):
            continue
        if not line.startswith(':'):
            key, _, value = line.partition(' ')
            if key not in SETTINGS:
                raise FaceError(f'{where}: "{key}" is not a setting ({", ".join(SETTINGS)})')
            settings[key] = value.split(';')[0].strip()
            continue
        names = [parse_name(t, where) for t in line[1:].split()]
        art = []
        while i < len(lines) and lines[i].strip() and not lines[i].startswith((':', ';')):
            art.append(lines[i].rstrip())
            i += 1
        is_marks = all(n in MARKS or n.lower() in MARKS for n in names)
        if not is_marks and len(art) != ROWS:
            raise FaceError(f'{where}: {len(art)} rows of art, glyphs have {ROWS}')
        for row_number, row in enumerate(art):
            cells = row.split(' ')
            if len(cells) != len(names) or any(len(c) != 8 or c.strip('.#') for c in cells):
                raise FaceError(f'{path}:{i - len(art) + row_number + 1}: a row is '
                                f'{len(names)} x 8 of "." and "#", one space between glyphs')
        for k, name in enumerate(names):
            if name in glyphs:
                raise FaceError(f'{where}: "{name}" drawn twice')
            glyphs[name] = [[1 if c == '#' else 0 for c in row.split(' ')[k]] for row in art]
    return settings, glyphs


def ink_rows(g):
    return [r for r, row in enumerate(g) if any(row)]


def ink_columns(g):
    return [c for c in range(8) if any(row[c] for row in g)]


def shifted(g, down, right=0):
    out = blank()
    for r, row in enumerate(g):
        for c, v in enumerate(row):
            if v and 0 <= r + down < ROWS and 0 <= c + right < 8:
                out[r + down][c + right] = 1
    return out


def union(a, b):
    return [[x | y for x, y in zip(ra, rb)] for ra, rb in zip(a, b)]


def turned(g):
    """Turned half round, kept at the glyph's own columns."""
    cols = ink_columns(g)
    out = [list(reversed(row)) for row in reversed(g)]
    return shifted(out, 0, cols[0] - ink_columns(out)[0]) if cols else out


def emboldened(g):
    return [[row[c] | (row[c - 1] if c else 0) for c in range(8)] for row in g]


def compose(base, mark, lower_top, name):
    """The mark over the base letter (under it for the cedilla), centred on the letter."""
    cols = ink_columns(mark)
    mark = [row for row in mark if any(row)]
    base_cols = ink_columns(base)
    right = (base_cols[0] + base_cols[-1] - cols[0] - cols[-1]) // 2
    if name == 'cedilla':
        top = ink_rows(base)[-1] + 1
    else:
        top = lower_top - 1 - len(mark)
    if top < 0 or top + len(mark) > ROWS:
        raise FaceError(f'the {name} mark does not fit in the cell')
    placed = blank()
    for r, row in enumerate(mark):
        for c in range(8):
            if row[c] and 0 <= c + right < 8:
                placed[top + r][c + right] = 1
    return union(base, placed)


def numbers(text):
    """"2 3 | 5 6" -> [[2, 3], [5, 6]]."""
    return [[int(n) for n in part.split()] for part in text.split('|')]


def box_glyph(arms, settings):
    """A box-drawing character: the walls of the pipes that meet in the cell, less the inside of
    the double pipes, so that double lines join without crossing."""
    up, down, left, right = arms
    vertical = max(up, down)
    horizontal = max(left, right)
    v_lines = numbers(settings['box-single' if vertical == 1 else 'box-double']) if vertical else []
    h_lines = numbers(settings['box-row' if horizontal == 1 else 'box-rows']) if horizontal else []
    v_cols = [c for part in v_lines for c in part]
    h_rows = [r for part in h_lines for r in part]
    ink, inside = set(), set()
    # Vertical arms run from the cell's edge to the far horizontal line.
    if vertical:
        top = 0 if up else min(h_rows, default=0)
        bottom = ROWS - 1 if down else max(h_rows, default=ROWS - 1)
        for c in v_cols:
            ink.update((r, c) for r in range(top, bottom + 1))
        if vertical == 2:
            gap = range(max(v_lines[0]) + 1, min(v_lines[1]))
            if up and down:
                rows = range(0, ROWS)
            elif up:
                rows = range(0, min(h_rows, default=ROWS))
            else:
                rows = range(max(h_rows, default=-1) + 1, ROWS)
            inside.update((r, c) for r in rows for c in gap)
    if horizontal:
        first = 0 if left else min(v_cols, default=0)
        last = 7 if right else max(v_cols, default=7)
        for r in h_rows:
            ink.update((r, c) for c in range(first, last + 1))
        if horizontal == 2:
            gap = range(max(h_lines[0]) + 1, min(h_lines[1]))
            if left and right:
                cols = range(0, 8)
            elif left:
                cols = range(0, min(v_cols, default=8))
            else:
                cols = range(max(v_cols, default=-1) + 1, 8)
            inside.update((r, c) for r in gap for c in cols)
    g = blank()
    for r, c in ink - inside:
        g[r][c] = 1
    return g


def pattern(rows):
    return [[(rows[r % len(rows)] >> (7 - c)) & 1 for c in range(8)] for r in range(ROWS)]


BLOCKS = {'░': [0x22, 0x88], '▒': [0x55, 0xAA], '▓': [0xDD, 0x77], '█': [0xFF]}


def block_glyph(c):
    if c in BLOCKS:
        return pattern(BLOCKS[c])
    g = blank()
    for r in range(ROWS):
        for col in range(8):
            g[r][col] = {'▄': r >= 8, '▀': r < 8, '▌': col < 4, '▐': col >= 4}[c]
    return g


class Face:
    def __init__(self, path, common_path):
        self.path = path
        self.settings, self.glyphs = read_face(path)
        _, self.common = read_face(common_path)
        self.bold = self.settings.get('bold-common') == 'yes'
        # The bold faces' own drawings of the shared symbols that widening would clog.
        self.common_bold = read_face(bold_sheet(common_path))[1] if self.bold else {}
        for key in ('cap', 'x', 'base', 'box-single', 'box-double', 'box-row', 'box-rows'):
            if key not in self.settings:
                raise FaceError(f'{path}: no "{key}" setting')

    def value(self, key):
        return int(self.settings[key])

    def mark(self, name, capital):
        if capital and name != 'cedilla' and name.capitalize() in self.glyphs:
            return self.glyphs[name.capitalize()]
        if name not in self.glyphs:
            raise FaceError(f'{self.path}: the {name} mark is not drawn')
        return self.glyphs[name]

    def glyph(self, c):
        """The face's glyph for character c."""
        if c == ' ' or c == '\u00a0':
            return blank()
        if c in BOX_ARMS:
            return box_glyph(BOX_ARMS[c], self.settings)
        if c in '░▒▓█▄▀▌▐':
            return block_glyph(c)
        if c in self.glyphs:
            return self.glyphs[c]
        if c in COMPOSED:
            base, mark = COMPOSED[c]
            capital = base.isupper()
            if base not in self.glyphs:
                raise FaceError(f'{self.path}: "{base}" is not drawn, so "{c}" cannot be composed')
            top = self.value('cap' if capital else 'x')
            return compose(self.glyphs[base], self.mark(mark, capital), top, mark)
        if c in '¡¿' and {'¡': '!', '¿': '?'}[c] in self.glyphs:
            g = turned(self.glyphs[{'¡': '!', '¿': '?'}[c]])
            return shifted(g, self.value('base') + 3 - ink_rows(g)[-1])
        if c in self.common_bold:
            return shifted(self.common_bold[c], self.value('base') - COMMON_BASE)
        if c in self.common:
            g = self.common[c]
            if c not in LOW_SYMBOLS:
                g = shifted(g, self.value('base') - COMMON_BASE)
            return emboldened(g) if self.bold else g
        raise FaceError(f'{self.path}: nothing draws "{c}" (U+{ord(c):04X})')


COMMON_BASE = 12


def bold_sheet(common_path):
    """common-bold.txt beside common.txt."""
    return os.path.join(os.path.dirname(common_path), 'common-bold.txt')


def hex_lines(face):
    """The font as GNU Unifont .hex lines, one a character of the code page."""
    lines, seen = [], set()
    for c in cwi_characters():
        if c in seen:
            continue
        seen.add(c)
        g = face.glyph(c)
        bits = ''.join('%02X' % sum(v << (7 - k) for k, v in enumerate(row)) for row in g)
        lines.append(f'{ord(c):04X}:{bits}')
    return lines


def hex_text(face_path, common_path, title):
    """The whole .hex file of a face, with a heading that says where it comes from."""
    lines = hex_lines(Face(face_path, common_path))
    return (f'# {title}\n# Written by issue/make/fonts/make_fonts.py from '
            f'{os.path.basename(face_path)}: edit the drawing there.\n' + '\n'.join(lines) + '\n')
