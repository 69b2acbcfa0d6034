/*
 * Builds the tables that let an operator's sample come from adding attenuations instead of
 * multiplying: a quarter sine in logarithmic form is mirrored and signed into four waveforms, and
 * the linear table undoes the logarithm for each sum.
 */
#include "machine/opl/opl_synth_tables.h"

#include <cmath>
#include <numbers>

namespace {

// The chip's exponent stage: a total attenuation (log-sin plus envelope, 1/256 octave units) to
// a 13-bit magnitude, from a table of (2^(i/256) - 1) * 1024.
int AttToLinear(const std::array<uint16_t, 256>& exp, unsigned att) {
    if (att > 0xFFF) att = 0xFFF;
    // Attenuation 0 reads exp[255] = 1018, giving (1018 + 1024) * 2 = 4084; 256 more halves that
    // to 2042.
    return static_cast<int>(((exp[(~att) & 0xFF] | 0x400u) << 1) >> (att >> 8));
}

OplTables BuildTables() {
    OplTables t;
    std::array<uint16_t, 256> log_sin{};
    std::array<uint16_t, 256> exp{};
    for (int i = 0; i < 256; ++i) {
        // The half-step offset keeps the sine above zero, so the logarithm stays finite at i = 0.
        const double s = std::sin((i + 0.5) * std::numbers::pi / 512.0);
        log_sin[i] = static_cast<uint16_t>(std::lround(-std::log2(s) * 256.0));
        exp[i] = static_cast<uint16_t>(std::lround((std::exp2(i / 256.0) - 1.0) * 1024.0));
    }
    for (unsigned p = 0; p < 1024; ++p) {
        const unsigned quarter = p & 0xFF;
        const uint16_t rising = log_sin[quarter];
        const uint16_t mirrored = (p & 0x100) ? log_sin[255 - quarter] : rising;
        const bool lower_half = (p & 0x200) != 0;
        t.wave[0][p] = mirrored | (lower_half ? kOplNegative : 0);
        t.wave[1][p] = lower_half ? kOplSilentAtt : mirrored;
        t.wave[2][p] = mirrored;
        t.wave[3][p] = (p & 0x100) ? kOplSilentAtt : rising;
    }
    for (unsigned att = 0; att < t.linear.size(); ++att) t.linear[att] = static_cast<int16_t>(AttToLinear(exp, att));
    return t;
}

}  // namespace

const OplTables& GetOplTables() {
    static const OplTables tables = BuildTables();
    return tables;
}
