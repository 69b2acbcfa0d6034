#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "synth_probe.h"

namespace {

constexpr size_t kWindow = 16;  // one period of F-number 512, block 7

// Steady level in dB of a held sine carrier, from its fundamental over 1024 samples.
double SteadyDb(const VoiceSetup& v) {
    OplSynthPtr s = CreateOplSynth();
    SetUpVoice(*s, 0, v);
    KeyOn(*s, 0, v);
    const std::vector<int16_t> x = Render(*s, 2048);
    const double hz = ExpectedHz(v.fnum, v.block, v.carrier.mult == 0 ? 0.5 : v.carrier.mult);
    return 20.0 * std::log10(ComponentLevel(x, 1024, 2048, hz));
}

// The chip's attenuation step is 1/32 of a factor two (0.188 dB, nominally 0.1875) and small
// outputs lose their low bits: allow a tenth of a decibel and one per cent.
void ExpectDb(double measured, double expected) { EXPECT_NEAR(measured, expected, 0.1 + 0.01 * std::abs(expected)); }

VoiceSetup Carrier(uint16_t fnum, uint8_t block) {
    VoiceSetup v;
    v.fnum = fnum;
    v.block = block;
    return v;
}

TEST(Level, TotalLevelAttenuatesInSteps_of_0_75_dB) {
    for (uint8_t tl : {1, 4, 8, 16, 32, 48, 63}) {
        SCOPED_TRACE(static_cast<int>(tl));
        VoiceSetup v = Carrier(512, 7);
        v.carrier.total_level = tl;
        ExpectDb(SteadyDb(v), -0.75 * tl);
    }
}

// Key scale level 3 (6 dB/octave) along the keyboard: the chip's table at the top four F-number
// bits less 6 dB for every block below 8, never below zero (as a cycle-exact chip measures).
TEST(Level, KeyScaleLevelFollowsTheChipsTableAndOctave) {
    struct Case {
        uint16_t fnum;
        uint8_t block;
        uint8_t mult;  // lifts low notes to a pitch the measurement resolves
        double db;
    };
    const Case cases[] = {{1023, 7, 1, 42.0}, {512, 7, 1, 36.0}, {64, 7, 8, 18.0}, {63, 7, 8, 0.0},
                          {1023, 5, 1, 30.0}, {512, 3, 8, 12.0}, {1023, 1, 8, 6.0}, {512, 1, 8, 0.0},
                          {1023, 0, 8, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fnum << " block " << int{c.block});
        VoiceSetup v = Carrier(c.fnum, c.block);
        v.carrier.ksl = 3;
        v.carrier.mult = c.mult;
        ExpectDb(SteadyDb(v), -c.db);
    }
}

TEST(Level, KeyScaleLevelRegisterBitOrder) {
    struct Case {
        uint8_t bits;
        double db_per_octave;
    };
    // Register bits 01 = 3 dB/octave, 10 = 1.5, 11 = 6 (not in ascending order).
    for (const Case& c : {Case{1, 3.0}, Case{2, 1.5}, Case{3, 6.0}}) {
        SCOPED_TRACE(static_cast<int>(c.bits));
        const double scale = c.db_per_octave / 6.0;
        VoiceSetup v = Carrier(1023, 7);
        v.carrier.ksl = c.bits;
        ExpectDb(SteadyDb(v), -42.0 * scale);
        v.fnum = 512;
        v.block = 5;
        v.carrier.mult = 4;  // two octaves down the blocks
        ExpectDb(SteadyDb(v), -24.0 * scale);
    }
}

TEST(Level, KeyScaleLevelAddsToTotalLevel) {
    VoiceSetup v = Carrier(512, 7);
    v.carrier.ksl = 1;
    v.carrier.total_level = 8;
    ExpectDb(SteadyDb(v), -18.0 - 6.0);
}

// Level swing of a tremolo carrier over one and a half cycles of the 3.7 Hz triangle.
struct Swing {
    double top_db, bottom_db;
    long period_windows;
};
Swing TremoloSwing(uint8_t depth) {
    OplSynthPtr s = CreateOplSynth();
    VoiceSetup v = Carrier(512, 7);
    v.depth = depth;
    v.carrier.tremolo = true;
    SetUpVoice(*s, 0, v);
    KeyOn(*s, 0, v);
    const std::vector<double> db = PeakDb(Render(*s, 13440 * 5 / 2), kWindow);
    Swing w{};
    w.top_db = *std::max_element(db.begin() + 4, db.end());
    w.bottom_db = *std::min_element(db.begin() + 4, db.end());
    // Two successive arrivals at the bottom mark one period.
    const long first = FirstAtOrBelow(db, 4, w.bottom_db);
    const long top = FirstAtOrAbove(db, static_cast<size_t>(first), w.top_db);
    const long second = FirstAtOrBelow(db, static_cast<size_t>(top), w.bottom_db);
    w.period_windows = second - first;
    return w;
}

TEST(Level, TremoloDepthsAreOneAndFourPointEightDecibelsAtThreePointSevenHertz) {
    struct Case {
        uint8_t depth;
        double swing_db;
    };
    // The chip's steps are 0.1875 dB: 6 of them (1.1 dB) and 26 (4.9 dB).
    for (const Case& c : {Case{0x00, 1.125}, Case{0x80, 4.875}}) {
        SCOPED_TRACE(c.depth);
        const Swing w = TremoloSwing(c.depth);
        EXPECT_NEAR(w.top_db, 0.0, 0.05);
        EXPECT_NEAR(w.top_db - w.bottom_db, c.swing_db, 0.1);
        const double hz = kOplSampleRateHz / static_cast<double>(w.period_windows * kWindow);
        EXPECT_NEAR(hz, 3.7, 0.15);
    }
}

TEST(Level, WithoutTheTremoloBitTheLevelStaysPut) {
    OplSynthPtr s = CreateOplSynth();
    VoiceSetup v = Carrier(512, 7);
    v.depth = 0x80;
    SetUpVoice(*s, 0, v);
    KeyOn(*s, 0, v);
    const std::vector<double> db = PeakDb(Render(*s, 13440), kWindow);
    EXPECT_NEAR(*std::min_element(db.begin() + 4, db.end()), 0.0, 0.05);
}

TEST(Level, NineFullChannelsSaturateInsteadOfWrapping) {
    OplSynthPtr s = CreateOplSynth();
    VoiceSetup v = Carrier(512, 7);
    for (unsigned ch = 0; ch < 9; ++ch) {
        SetUpVoice(*s, ch, v);
        KeyOn(*s, ch, v);
    }
    const std::vector<int16_t> x = Render(*s, 64);
    EXPECT_EQ(*std::max_element(x.begin(), x.end()), 32767);
    EXPECT_EQ(*std::min_element(x.begin(), x.end()), -32768);
    for (size_t i = 1; i < x.size(); ++i) EXPECT_LT(std::abs(x[i] - x[i - 1]), 40000);
}

}  // namespace
