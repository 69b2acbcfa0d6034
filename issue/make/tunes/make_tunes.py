"""Writes the ten tracker texts of the sample issue: python3 make_tunes.py ../../../issue/tunes"""

import importlib
import os
import sys

from tracker import loop_seconds

SONGS = ['kakukk2', 'airstrik', 'dangerm', 'runnight', 'tremors', 'shelter', 'revenge', 'neointro',
         'wvglider', 'sleeping']

if __name__ == '__main__':
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', '..', '..',
                                                                  'issue', 'tunes')
    for name in SONGS:
        song = importlib.import_module(name).song
        song.write(os.path.join(folder, name + '.txt'))
        seconds = round(loop_seconds(song))
        print('%-9s %d:%02d' % (name, seconds // 60, seconds % 60))
