// The fixed tables of the OPL2: the chip works in logarithmic attenuation (1/256 octave steps)
// and turns it back to linear amplitude through an exponent table, as the die does.
#pragma once

#include <array>
#include <cstdint>

// A waveform entry: bits 0-12 the log-sin attenuation, kOplNegative (bit 15) for the lower half-wave.
// Silent parts of a waveform carry kOplSilentAtt (large enough to give 0 at any envelope; with
// the largest envelope attenuation, 4088, the sum stays inside the linear table).
constexpr uint16_t kOplNegative = 0x8000;
constexpr uint16_t kOplSilentAtt = 0x0FFF;

// Envelope attenuation reaches 511 << 3; the largest sum must stay inside `linear`.
static_assert(kOplSilentAtt + (511 << 3) < 8192);

struct OplTables {
    std::array<std::array<uint16_t, 1024>, 4> wave{};  // by waveform select, by 10-bit phase
    std::array<int16_t, 8192> linear{};                // 13-bit magnitude by total attenuation
};

// Built once on first use; read-only afterwards.
const OplTables& GetOplTables();

// Frequency multiplier times two (the 0 setting is one half).
constexpr std::array<uint8_t, 16> kOplMultiplierX2 = {1,  2,  4,  6,  8,  10, 12, 14,
                                                      16, 18, 20, 20, 24, 24, 30, 30};

// Key scale level attenuation by the top four F-number bits, in 0.75 dB units, before the
// block's share is taken off (the chip takes 8 x (8 - block) from it, so block 7 tops at 42 dB).
constexpr std::array<uint8_t, 16> kOplKslBase = {0,  32, 40, 45, 48, 51, 53, 55,
                                                 56, 58, 59, 60, 61, 62, 63, 64};

// Envelope steps of a rate's low two bits over eight envelope clocks, one bit per clock:
// 4, 5, 6 and 7 steps in 8, so the four rates of one group run at 4/4, 5/4, 6/4 and 7/4.
constexpr std::array<uint8_t, 4> kOplEgStepPattern = {0b10101010, 0b10111010, 0b11101110, 0b11111110};
