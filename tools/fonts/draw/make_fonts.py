"""Writes the issue's drawn fonts, issue/fonts/TNCHARSn.hex, from the face drawings beside this
file. Python 3, no packages: python3 tools/fonts/draw/make_fonts.py"""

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
    for number, drawing, name in FACES:
        out = os.path.join(FONTS, f'TNCHARS{number}.hex')
        try:
            fontdraw.write_hex(os.path.join(HERE, drawing), os.path.join(HERE, 'common.txt'), out,
                               f'Font {number}, "{name}"')
        except fontdraw.FaceError as e:
            sys.exit(f'make_fonts: {e}')
        print(os.path.relpath(out))


if __name__ == '__main__':
    main()
