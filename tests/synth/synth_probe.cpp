/*
 * Turns voice descriptions into register writes for the synthesizer under test and measures the
 * samples it renders. A test normally calls SetUpVoice, then KeyOn, then Render, and hands the
 * result to the measuring functions. Those keep no state; what carries over between calls lives in
 * the OplSynth.
 */
#include "synth_probe.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Channel 4, for example, has its modulator at 0x09 and its carrier three higher at 0x0C. The
// channel must be below 9, as nothing checks the index.
constexpr uint8_t kModulatorSlot[9] = {0x00, 0x01, 0x02, 0x08, 0x09, 0x0A, 0x10, 0x11, 0x12};

}  // namespace

void WriteOperator(OplSynth& s, unsigned channel, bool carrier, const OperatorSetup& op) {
    const uint8_t slot = static_cast<uint8_t>(kModulatorSlot[channel] + (carrier ? 3 : 0));
    OplSynthWrite(s, 0x20 + slot,
                  static_cast<uint8_t>((op.tremolo ? 0x80 : 0) | (op.vibrato ? 0x40 : 0) |
                                       (op.sustain ? 0x20 : 0) | (op.ksr ? 0x10 : 0) | (op.mult & 15)));
    // ksl 1 with total_level 8 gives 0x48. A ksl above 3 would lose its high bits in the cast.
    OplSynthWrite(s, 0x40 + slot, static_cast<uint8_t>((op.ksl << 6) | (op.total_level & 63)));
    OplSynthWrite(s, 0x60 + slot, static_cast<uint8_t>((op.attack << 4) | (op.decay & 15)));
    OplSynthWrite(s, 0x80 + slot, static_cast<uint8_t>((op.sustain_level << 4) | (op.release & 15)));
    OplSynthWrite(s, 0xE0 + slot, op.wave & 3);
}

void SetUpVoice(OplSynth& s, unsigned channel, const VoiceSetup& v) {
    OplSynthWrite(s, 0x01, 0x20);
    // Replaces the whole register, rhythm bits included, so drums have to be keyed after the
    // voices are set up.
    OplSynthWrite(s, 0xBD, v.depth);
    WriteOperator(s, channel, false, v.modulator);
    WriteOperator(s, channel, true, v.carrier);
    OplSynthWrite(s, 0xC0 + channel, static_cast<uint8_t>((v.feedback << 1) | (v.additive ? 1 : 0)));
    OplSynthWrite(s, 0xA0 + channel, v.fnum & 0xFF);
    // Leaves bit 0x20 clear, so the channel stays keyed off until KeyOn. F-number 433 in block 4
    // writes 0xB1 to 0xA0 and 0x11 here; KeyOn then writes 0x31.
    OplSynthWrite(s, 0xB0 + channel, static_cast<uint8_t>((v.block << 2) | (v.fnum >> 8)));
}

void KeyOn(OplSynth& s, unsigned channel, const VoiceSetup& v) {
    OplSynthWrite(s, 0xB0 + channel, static_cast<uint8_t>(0x20 | (v.block << 2) | (v.fnum >> 8)));
}

void KeyOff(OplSynth& s, unsigned channel, const VoiceSetup& v) {
    OplSynthWrite(s, 0xB0 + channel, static_cast<uint8_t>((v.block << 2) | (v.fnum >> 8)));
}

std::vector<int16_t> Render(OplSynth& s, size_t samples) {
    std::vector<int16_t> out(samples);
    OplSynthGenerate(s, out);
    return out;
}

double ExpectedHz(uint16_t fnum, uint8_t block, double mult) {
    // F-number 512 in block 7 gives a sixteenth of the sample rate, one period in 16 samples. mult
    // is the real factor, not the register code.
    return fnum * static_cast<double>(kOplSampleRateHz) * std::exp2(block - 20.0) * mult;
}

double MeasureHz(const std::vector<int16_t>& x, size_t begin, size_t end) {
    double first = -1, last = -1;
    int crossings = 0;
    for (size_t i = begin + 1; i < end; ++i) {
        if (x[i - 1] < 0 && x[i] >= 0) {
            // Interpolates between the two samples: from -30 to 10 the crossing lies 0.75 of a
            // sample after the first.
            const double t = (i - 1) + static_cast<double>(-x[i - 1]) / (x[i] - x[i - 1]);
            if (first < 0) first = t;
            last = t;
            ++crossings;
        }
    }
    // n crossings enclose n - 1 periods, so fewer than two give no frequency.
    if (crossings < 2) return 0;
    return (crossings - 1) * static_cast<double>(kOplSampleRateHz) / (last - first);
}

std::vector<double> PeakDb(const std::vector<int16_t>& x, size_t window) {
    std::vector<double> db;
    for (size_t i = 0; i + window <= x.size(); i += window) {
        int peak = 0;
        for (size_t j = i; j < i + window; ++j) peak = std::max(peak, std::abs(static_cast<int>(x[j])));
        // -200 stands in for silence, whose logarithm would be minus infinity. An incomplete last
        // window is dropped.
        db.push_back(peak == 0 ? -200.0 : 20.0 * std::log10(peak / kFullScale));
    }
    return db;
}

double ComponentLevel(const std::vector<int16_t>& x, size_t begin, size_t end, double hz) {
    const double w = 2.0 * std::numbers::pi * hz / kOplSampleRateHz;
    double re = 0, im = 0;
    for (size_t i = begin; i < end; ++i) {
        re += x[i] * std::cos(w * static_cast<double>(i));
        im -= x[i] * std::sin(w * static_cast<double>(i));
    }
    // Twice the mean correlation is the sine's amplitude, exact when the range holds whole
    // periods; 1.0 means kFullScale.
    return 2.0 * std::hypot(re, im) / static_cast<double>(end - begin) / kFullScale;
}

bool IsSilence(const std::vector<int16_t>& x, size_t from, int voices) {
    // With voices at 3, samples from -3 to 0 pass, while 1 or -4 fails.
    return std::all_of(x.begin() + static_cast<long>(from), x.end(), [&](int16_t y) { return y <= 0 && y >= -voices; });
}

// The index counts from the start of db, not from the given position. A -1 cast to size_t and
// passed on as the next start skips the loop and yields -1 again.
long FirstAtOrBelow(const std::vector<double>& db, size_t from, double threshold) {
    for (size_t i = from; i < db.size(); ++i)
        if (db[i] <= threshold) return static_cast<long>(i);
    return -1;
}

long FirstAtOrAbove(const std::vector<double>& db, size_t from, double threshold) {
    for (size_t i = from; i < db.size(); ++i)
        if (db[i] >= threshold) return static_cast<long>(i);
    return -1;
}
