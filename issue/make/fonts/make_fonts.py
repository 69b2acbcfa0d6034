"""Writes the issue's fonts, issue/fonts/TNCHARSn.hex, from the face drawings beside this file.
Python 3, no packages:

    python3 issue/make/fonts/make_fonts.py           # write the six .hex files
    python3 issue/make/fonts/make_fonts.py --check   # only say which differ from their drawing
"""

import os
import sys

import fontdraw

HERE = os.path.dirname(os.path.abspath(__file__))
FONTS = os.path.join(HERE, '..', '..', '..', 'issue', 'fonts')

# Font number, face drawing, the name the settings screen gives it.
FACES = [
    (0, 'plain.txt', 'ASCII karakterkészlet'),
    (1, 'typewriter.txt', 'Dervo-féle charset'),
    (2, 'medieval.txt', 'Középkori ihletésű'),
    (3, 'scifi.txt', 'Wing Commander-stílusú'),
    (4, 'thin.txt', 'A CWI.COM betűkészlete'),
    (5, 'heavy.txt', 'Vendrik advanced'),
]


def main():
    check = sys.argv[1:] == ['--check']
    if sys.argv[1:] and not check:
        sys.exit(__doc__)
    stale = []
    for number, drawing, name in FACES:
        out = os.path.normpath(os.path.join(FONTS, f'TNCHARS{number}.hex'))
        try:
            text = fontdraw.hex_text(os.path.join(HERE, drawing), os.path.join(HERE, 'common.txt'),
                                     f'Font {number}, "{name}"')
        except fontdraw.FaceError as e:
            sys.exit(f'make_fonts: {e}')
        if check:
            try:
                with open(out, encoding='utf-8') as f:
                    same = f.read() == text
            except OSError:
                same = False
            if not same:
                stale.append(out)
            continue
        with open(out, 'w', encoding='utf-8', newline='\n') as f:
            f.write(text)
        print(os.path.relpath(out))
    if stale:
        sys.exit('make_fonts: not as drawn: ' + ', '.join(os.path.relpath(p) for p in stale))


if __name__ == '__main__':
    main()
