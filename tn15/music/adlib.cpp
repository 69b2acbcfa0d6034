/*
 * Writes OPL2 registers through an index port and a data port, with status reads in between as
 * waits. DetectAdlib tests for a card by running timer 1, and OplReset probes again and blanks the
 * registers. PitchOf and SetChannelPitch turn notes into one linear scale and back into block and
 * F-number, so slides can cross octaves by plain addition.
 */
#include "tn15/music/adlib.h"

namespace tn15 {
namespace {

void PauseReads(Machine& m, int reads) {
    for (int i = 0; i < reads; ++i) InPort(m, kAdlibIndexPort);
}

void PacedWrite(Machine& m, uint8_t reg, uint8_t value, int reads_after_data) {
    OutPort(m, kAdlibIndexPort, reg);
    PauseReads(m, 6);
    OutPort(m, kAdlibDataPort, value);
    PauseReads(m, reads_after_data);
}

}  // namespace

void AdlibWrite(Machine& m, uint8_t reg, uint8_t value) { PacedWrite(m, reg, value, 35); }

uint8_t AdlibStatus(Machine& m) { return InPort(m, kAdlibIndexPort); }

// With both timers masked and reset the flag bits must read 0; timer 1, loaded with FFh and
// started, must then overflow and show C0h.
bool DetectAdlib(Machine& m) {
    AdlibWrite(m, 0x04, 0x60);
    AdlibWrite(m, 0x04, 0x80);
    const uint8_t first = AdlibStatus(m);
    AdlibWrite(m, 0x02, 0xFF);
    AdlibWrite(m, 0x04, 0x21);
    Delay(m, 80);
    const uint8_t second = AdlibStatus(m);
    AdlibWrite(m, 0x04, 0x60);
    AdlibWrite(m, 0x04, 0x80);
    return (first & 0xE0) == 0x00 && (second & 0xE0) == 0xC0;
}

void OplWrite(Machine& m, uint8_t reg, uint8_t value) { PacedWrite(m, reg, value, 22); }

void OplReset(Machine& m, bool& opl_present) {
    OutPort(m, kAdlibIndexPort, 0x02);
    OutPort(m, kAdlibDataPort, 0x01);
    if (InPort(m, kAdlibIndexPort) & 0x40) return;
    opl_present = true;
    // The counter is an int because a uint8_t could never pass FFh. Level 3Fh is full attenuation.
    for (int reg = 0x01; reg <= 0xFF; ++reg) {
        const bool level_register = reg >= 0x40 && reg <= 0x5F;
        OplWrite(m, static_cast<uint8_t>(reg), level_register ? 0x3F : 0x00);
    }
    OplWrite(m, 0x01, 0x20);
}

int16_t PitchOf(uint8_t note, uint8_t octave) {
    return static_cast<int16_t>(FNumberTable[note] - 342 + (octave & 7) * kPitchesPerOctave);
}

void SetChannelPitch(Machine& m, uint8_t channel, int16_t pitch) {
    if (pitch < 0) pitch = 0;
    if (pitch > kMaxPitch) pitch = kMaxPitch;
    // Pitch 1611 gives block 4, remainder 235 and F-number 577, which is note 10 in octave 4.
    const int block = pitch / kPitchesPerOctave;
    const int fnumber = 342 + pitch % kPitchesPerOctave;
    OplWrite(m, static_cast<uint8_t>(0xA0 + channel), static_cast<uint8_t>(fnumber & 0xFF));
    OplWrite(m, static_cast<uint8_t>(0xB0 + channel),
             static_cast<uint8_t>(0x20 | block * 4 | fnumber >> 8));
}

}  // namespace tn15
