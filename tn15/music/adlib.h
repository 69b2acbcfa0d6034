// The AdLib (OPL2) card at 388h/389h: the start-up timer test, paced register writes, the reset
// that probes for the chip, and the map between notes, linear pitch and the frequency registers.
#pragma once

#include <array>
#include <cstdint>

#include "machine/machine.h"

namespace tn15 {

constexpr uint16_t kAdlibIndexPort = 0x388;
constexpr uint16_t kAdlibDataPort = 0x389;

// Modulator register of each melodic channel in the 20h group; the carrier is 3 higher.
constexpr std::array<uint8_t, 9> OperatorBase = {0x20, 0x21, 0x22, 0x28, 0x29,
                                                 0x2A, 0x30, 0x31, 0x32};

// F-numbers of C .. B, indexed by note 1-12 (entry 0 unused).
constexpr std::array<uint16_t, 13> FNumberTable = {0,   343, 363, 385, 408, 432, 458,
                                                   485, 514, 544, 577, 611, 647};

constexpr int16_t kPitchesPerOctave = 344;
constexpr int16_t kMaxPitch = 2713;

// True when a card answered the timer test. Leaves both timers stopped and masked.
bool DetectAdlib(Machine& m);
// The detection's own writes: 6 status reads after the index, 35 after the data.
void AdlibWrite(Machine& m, uint8_t reg, uint8_t value);
uint8_t AdlibStatus(Machine& m);

// The player's writes: 6 status reads after the index, 22 after the data.
void OplWrite(Machine& m, uint8_t reg, uint8_t value);
// Probes for the chip; when it answers, sets `opl_present` and silences every register. A chip
// that does not answer gets only the two probe bytes and leaves `opl_present` as it was.
void OplReset(Machine& m, bool& opl_present);

// Linear pitch of note 1-12 in octave 0-7 (the octave is taken modulo 8).
int16_t PitchOf(uint8_t note, uint8_t octave);
// Sounds a linear pitch on a channel (clamped to 0..2713), key-on set, without retriggering.
void SetChannelPitch(Machine& m, uint8_t channel, int16_t pitch);

}  // namespace tn15
