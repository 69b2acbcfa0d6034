"""The base bank of FM instruments the tunes start from; each tune takes the few it plays, or its
own variants of them (Ins.but)."""

from tracker import Ins, Op

# Drums, all from the two operators (no rhythm mode): pitch drops come from slide effects.
KICK = Ins('Kick', Op(mult=1, level=18, attack=15, decay=8, sustain=15, release=8),
           Op(mult=1, level=0, attack=15, decay=6, sustain=15, release=6), feedback=1)
KICK_HARD = KICK.but('Kick hard', mod={'level': 12, 'decay': 7}, feedback=3)
SNARE = Ins('Snare', Op(mult=15, level=0, attack=15, decay=6, sustain=15, release=6),
            Op(mult=12, level=0, attack=15, decay=6, sustain=15, release=6), feedback=7)
SNARE_SOFT = Ins('Snare brush', Op(mult=1, level=0, attack=15, decay=5, sustain=15, release=5),
                 Op(mult=0, level=4, attack=15, decay=6, sustain=15, release=6), feedback=7)
CLAP = Ins('Clap', Op(mult=15, level=0, attack=14, decay=5, sustain=15, release=5),
           Op(mult=4, level=0, attack=14, decay=6, sustain=15, release=6), feedback=7)
HAT = Ins('Hihat closed', Op(mult=15, level=0, attack=15, decay=7, sustain=15, release=7),
          Op(mult=15, level=6, attack=15, decay=7, sustain=15, release=7), feedback=7)
HAT_OPEN = HAT.but('Hihat open', mod={'decay': 5, 'release': 5}, car={'decay': 5, 'release': 5})
CRASH = Ins('Crash', Op(mult=15, level=0, attack=15, decay=3, sustain=15, release=3),
            Op(mult=12, level=0, attack=15, decay=3, sustain=15, release=3), feedback=7)
TOM = Ins('Tom', Op(mult=1, level=22, attack=15, decay=7, sustain=15, release=7),
          Op(mult=1, level=0, attack=15, decay=6, sustain=15, release=6), feedback=3)
RIM = Ins('Rimshot', Op(mult=7, level=12, attack=15, decay=10, sustain=15, release=10),
          Op(mult=3, level=0, attack=15, decay=8, sustain=15, release=8), feedback=3)
BOOM = Ins('Explosion', Op(mult=1, level=0, attack=15, decay=3, sustain=15, release=3),
           Op(mult=0, level=0, attack=15, decay=3, sustain=15, release=3), feedback=7)

# Bass.
BASS = Ins('Finger bass', Op(mult=1, level=22, attack=15, decay=5, sustain=6, release=5),
           Op(mult=1, level=0, attack=15, decay=3, sustain=4, release=5), feedback=4)
SYNBASS = Ins('Synth bass', Op(mult=1, level=19, attack=15, decay=4, sustain=4, release=5),
              Op(mult=1, level=0, attack=15, decay=2, sustain=3, release=6), feedback=6)
SUBBASS = Ins('Sub bass', Op(mult=1, level=40, attack=15, decay=2, sustain=2, release=5, hold=True),
              Op(mult=1, level=0, attack=14, decay=2, sustain=2, release=5, hold=True), feedback=0)
PLUCKBASS = Ins('Pluck bass', Op(mult=2, level=24, attack=15, decay=6, sustain=10, release=6),
                Op(mult=1, level=0, attack=15, decay=4, sustain=10, release=5), feedback=3)

# Chords and pads.
PAD = Ins('Warm pad', Op(mult=1, level=30, attack=6, decay=2, sustain=2, release=4, hold=True, vib=True),
          Op(mult=1, level=4, attack=5, decay=2, sustain=2, release=4, hold=True, vib=True),
          feedback=3)
STRINGS = Ins('Strings', Op(mult=1, level=24, attack=7, decay=2, sustain=3, release=5, hold=True,
                            vib=True),
              Op(mult=1, level=6, attack=6, decay=2, sustain=2, release=5, hold=True, vib=True),
              feedback=5)
ORGAN = Ins('Organ', Op(mult=2, level=8, attack=15, decay=3, sustain=3, release=7, hold=True),
            Op(mult=1, level=6, attack=15, decay=3, sustain=3, release=7, hold=True), feedback=2,
            additive=True)
EPIANO = Ins('Electric piano', Op(mult=14, level=38, attack=15, decay=6, sustain=15, release=6),
             Op(mult=1, level=2, attack=15, decay=3, sustain=8, release=4), feedback=1)
PIANO = Ins('Piano', Op(mult=1, level=26, attack=15, decay=4, sustain=10, release=5, ksr=True),
            Op(mult=1, level=2, attack=15, decay=3, sustain=9, release=5, ksr=True), feedback=4)
STAB = Ins('Brass stab', Op(mult=1, level=18, attack=12, decay=5, sustain=4, release=6),
           Op(mult=1, level=2, attack=13, decay=3, sustain=3, release=6), feedback=5)
CHOIR = Ins('Choir', Op(mult=2, level=20, attack=5, decay=2, sustain=2, release=4, hold=True,
                        vib=True, trem=True),
            Op(mult=1, level=6, attack=5, decay=2, sustain=2, release=4, hold=True, vib=True),
            feedback=0, additive=True)
HARP = Ins('Harp', Op(mult=2, level=32, attack=15, decay=5, sustain=15, release=5),
           Op(mult=1, level=2, attack=15, decay=4, sustain=15, release=4), feedback=2)

# Leads.
FLUTE = Ins('Flute', Op(mult=1, level=40, attack=8, decay=2, sustain=2, release=6, hold=True, vib=True),
            Op(mult=1, level=4, attack=8, decay=2, sustain=1, release=6, hold=True, vib=True),
            feedback=6)
LEAD = Ins('Square lead', Op(mult=1, level=20, attack=15, decay=2, sustain=2, release=6, hold=True,
                             vib=True),
           Op(mult=1, level=2, attack=15, decay=2, sustain=2, release=6, hold=True, vib=True),
           feedback=6)
SAW = Ins('Saw lead', Op(mult=1, level=18, attack=15, decay=2, sustain=2, release=6, hold=True,
                         vib=True),
          Op(mult=1, level=2, attack=15, decay=2, sustain=2, release=6, hold=True, vib=True),
          feedback=6)
BELL = Ins('Bell', Op(mult=7, level=24, attack=15, decay=4, sustain=15, release=4),
           Op(mult=1, level=2, attack=15, decay=3, sustain=15, release=3), feedback=0)
CHIME = Ins('Chime', Op(mult=4, level=30, attack=15, decay=4, sustain=15, release=4),
            Op(mult=2, level=4, attack=15, decay=4, sustain=15, release=4), feedback=0)
ARP = Ins('Arp blip', Op(mult=2, level=22, attack=15, decay=5, sustain=8, release=6),
          Op(mult=1, level=2, attack=15, decay=4, sustain=6, release=6), feedback=5)
SIREN = Ins('Siren', Op(mult=1, level=36, attack=15, decay=0, sustain=0, release=4, hold=True),
            Op(mult=1, level=0, attack=12, decay=0, sustain=0, release=4, hold=True, vib=True),
            feedback=2)
WHISTLE = Ins('Bomb whistle', Op(mult=1, level=63, attack=15, decay=0, sustain=0, release=4, hold=True),
              Op(mult=2, level=4, attack=13, decay=3, sustain=4, release=4, hold=True), feedback=0)
CUCKOO = Ins('Cuckoo', Op(mult=1, level=44, attack=12, decay=4, sustain=6, release=6),
             Op(mult=1, level=0, attack=13, decay=4, sustain=6, release=6, vib=True), feedback=0)
