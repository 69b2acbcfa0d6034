#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "synth_probe.h"

namespace {

// F-number 512, block 1: one period is 1024 samples, one sample per step of the chip's phase.
std::vector<int16_t> OnePeriod(uint8_t wave, bool wave_select) {
    OplSynthPtr s = CreateOplSynth();
    VoiceSetup v;
    v.fnum = 512;
    v.block = 1;
    v.carrier.wave = wave;
    SetUpVoice(*s, 0, v);
    if (!wave_select) OplSynthWrite(*s, 0x01, 0x00);
    KeyOn(*s, 0, v);
    const std::vector<int16_t> x = Render(*s, 2048);
    return {x.begin() + 1024, x.end()};
}

double IdealShape(uint8_t wave, size_t i) {
    const double sine = std::sin(2.0 * std::numbers::pi * (static_cast<double>(i) + 0.5) / 1024.0);
    switch (wave) {
    case 1: return std::max(sine, 0.0);
    case 2: return std::abs(sine);
    case 3: return (i & 0x100) ? 0.0 : std::abs(sine);
    default: return sine;
    }
}

TEST(Waveform, TheFourShapesOfRegisterE0) {
    for (uint8_t wave = 0; wave < 4; ++wave) {
        SCOPED_TRACE(static_cast<int>(wave));
        const std::vector<int16_t> x = OnePeriod(wave, true);
        ASSERT_EQ(x.size(), 1024u);
        double worst = 0;
        for (size_t i = 0; i < x.size(); ++i)
            worst = std::max(worst, std::abs(x[i] / kFullScale - IdealShape(wave, i)));
        EXPECT_LT(worst, 0.01);  // the log-sin and exponent tables are this close to the curve
    }
}

// The chip makes the lower half-wave by inverting the magnitude's bits, so each sample there is
// one step below the negated upper one, at full level as at the quietest total level.
TEST(Waveform, LowerHalfWaveIsTheInvertedUpperHalf) {
    for (uint8_t tl : {0, 40, 63}) {
        SCOPED_TRACE(static_cast<int>(tl));
        OplSynthPtr s = CreateOplSynth();
        VoiceSetup v;
        v.fnum = 512;
        v.block = 1;
        v.carrier.total_level = tl;
        SetUpVoice(*s, 0, v);
        KeyOn(*s, 0, v);
        const std::vector<int16_t> x = Render(*s, 2048);
        long sum = 0;
        for (size_t i = 1024; i < 1024 + 512; ++i) {
            ASSERT_EQ(x[i + 512], -x[i] - 1) << i;
            sum += x[i] + x[i + 512];
        }
        EXPECT_EQ(sum, -512);  // half a step of DC, as on the chip
    }
}

TEST(Waveform, SelectionNeedsBitFiveOfRegister01) {
    for (uint8_t wave = 1; wave < 4; ++wave) EXPECT_EQ(OnePeriod(wave, false), OnePeriod(0, false));
}

// Harmonic content of the modulator alone (additive connection, carrier silent).
double OvertoneShare(uint8_t feedback) {
    OplSynthPtr s = CreateOplSynth();
    VoiceSetup v;
    v.fnum = 512;
    v.block = 1;  // 48.55 Hz: its harmonics fall on whole cycles of 1024 samples
    v.additive = true;
    v.feedback = feedback;
    v.modulator = {};
    v.carrier.attack = 0;
    SetUpVoice(*s, 0, v);
    KeyOn(*s, 0, v);
    const std::vector<int16_t> x = Render(*s, 1024 * 9);
    const double f0 = ExpectedHz(512, 1, 1.0);
    const double fundamental = ComponentLevel(x, 1024, x.size(), f0);
    double overtones = 0;
    for (int h = 2; h <= 12; ++h) overtones += std::pow(ComponentLevel(x, 1024, x.size(), f0 * h), 2);
    return std::sqrt(overtones) / fundamental;
}

TEST(Waveform, FeedbackMakesTheSpectrumRicher) {
    double previous = OvertoneShare(0);
    EXPECT_LT(previous, 0.01);
    for (uint8_t fb : {2, 4, 6, 7}) {
        SCOPED_TRACE(static_cast<int>(fb));
        const double share = OvertoneShare(fb);
        EXPECT_GT(share, previous);
        previous = share;
    }
    EXPECT_GT(previous, 0.3);
}

TEST(Waveform, FrequencyModulationAndAdditiveConnection) {
    for (bool additive : {false, true}) {
        SCOPED_TRACE(additive);
        OplSynthPtr s = CreateOplSynth();
        VoiceSetup v;
        v.fnum = 512;
        v.block = 1;
        v.additive = additive;
        v.modulator = {.mult = 2, .total_level = 32};  // -24 dB: a modulation index of about 1.6
        SetUpVoice(*s, 0, v);
        KeyOn(*s, 0, v);
        const std::vector<int16_t> x = Render(*s, 1024 * 9);
        const double f0 = ExpectedHz(512, 1, 1.0);
        const double h1 = ComponentLevel(x, 1024, x.size(), f0);
        const double h2 = ComponentLevel(x, 1024, x.size(), 2 * f0);
        const double h3 = ComponentLevel(x, 1024, x.size(), 3 * f0);
        const double h5 = ComponentLevel(x, 1024, x.size(), 5 * f0);
        if (additive) {
            // Two plain partials: the carrier at full level, the modulator at -24 dB an octave up.
            EXPECT_NEAR(h1, 1.0, 0.02);
            EXPECT_NEAR(h2, 0.063, 0.005);
            EXPECT_LT(h3, 0.005);
        } else {
            // Sidebands at f0 + 2n f0, all odd harmonics: about 0.32 at 3 f0 and 5 f0.
            EXPECT_LT(h2, 0.005);
            EXPECT_NEAR(h3, 0.32, 0.05);
            EXPECT_NEAR(h5, 0.32, 0.05);
        }
    }
}

}  // namespace
