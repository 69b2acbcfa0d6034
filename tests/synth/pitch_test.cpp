/*
 * Measures the pitch of sine carriers by rendering samples and timing their rising zero crossings,
 * then compares it with the frequency worked out from F-number, block and multiplier. A
 * synthesizer is created, given a voice and keyed on before it renders, because rendering moves
 * the chip's state on. Vibrato is followed window by window, while the repeated key-on is checked
 * by comparing two synthesizers sample for sample.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "synth_probe.h"

namespace {

// mult is the code written to the register and factor the multiplication expected from it: code 0
// stands for 0.5, and code 11 for 10.
struct PitchCase {
    uint16_t fnum;
    uint8_t block;
    uint8_t mult;
    double factor;
};

class SineCarrierPitch : public testing::TestWithParam<PitchCase> {};

TEST_P(SineCarrierPitch, FollowsFNumberBlockAndMultiplier) {
    const PitchCase& c = GetParam();
    OplSynthPtr s = CreateOplSynth();
    VoiceSetup v;
    v.fnum = c.fnum;
    v.block = c.block;
    v.carrier.mult = c.mult;
    SetUpVoice(*s, 3, v);
    KeyOn(*s, 3, v);
    // F-number 342 in block 0 sounds at only about 16 Hz, so even a full second holds few periods
    // to average over.
    const std::vector<int16_t> x = Render(*s, kOplSampleRateHz);
    const double expected = ExpectedHz(c.fnum, c.block, c.factor);
    EXPECT_NEAR(MeasureHz(x, 100, x.size()), expected, expected * 0.001);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, SineCarrierPitch,
    testing::Values(PitchCase{577, 4, 1, 1.0},    // A, about 437.7 Hz
                    PitchCase{342, 0, 1, 1.0},
                    PitchCase{647, 7, 1, 1.0},    // highest B of the player, about 3.93 kHz
                    PitchCase{1023, 3, 1, 1.0},
                    PitchCase{256, 5, 0, 0.5},    // multiplier one half
                    PitchCase{432, 3, 3, 3.0},
                    PitchCase{400, 2, 10, 10.0},
                    PitchCase{400, 2, 11, 10.0},  // 11 repeats 10
                    PitchCase{300, 2, 12, 12.0},
                    PitchCase{300, 2, 13, 12.0},
                    PitchCase{200, 2, 15, 15.0}));

// The phase generator keeps whole steps only: block 0 loses the lowest F-number bit, and the
// multiplier of one half the low bit of an odd increment.
TEST(Pitch, LowBitsTheChipDrops) {
    struct Case {
        uint16_t fnum;
        uint8_t block, mult;
        double factor;
        uint16_t heard_fnum;
    };
    // 343 in block 0 halves to 171 whole steps, just as 342 does. 345 in block 1 gives 345 steps,
    // whose half drops to 172, as for 344. 641 in block 4 gives 5128, an even number, so nothing
    // is lost.
    for (const Case& c : {Case{343, 0, 1, 1.0, 342}, Case{345, 1, 0, 0.5, 344}, Case{641, 4, 0, 0.5, 641}}) {
        SCOPED_TRACE(c.fnum);
        OplSynthPtr s = CreateOplSynth();
        VoiceSetup v;
        v.fnum = c.fnum;
        v.block = c.block;
        v.carrier.mult = c.mult;
        SetUpVoice(*s, 0, v);
        KeyOn(*s, 0, v);
        const std::vector<int16_t> x = Render(*s, kOplSampleRateHz * 2);
        const double expected = ExpectedHz(c.heard_fnum, c.block, c.factor);
        // One F-number step at 342 is about 0.29 per cent, so this tolerance tells 342 from 343.
        EXPECT_NEAR(MeasureHz(x, 100, x.size()), expected, expected * 0.0005);
    }
}

TEST(Pitch, ChangingTheFrequencyWithKeyOnHeldDoesNotRestartTheNote) {
    OplSynthPtr a = CreateOplSynth();
    OplSynthPtr b = CreateOplSynth();
    VoiceSetup v;
    // The decay gives the envelope a shape, so a restarted attack would show in the samples.
    v.carrier.decay = 5;
    v.carrier.sustain_level = 10;
    for (OplSynth* s : {a.get(), b.get()}) {
        SetUpVoice(*s, 0, v);
        KeyOn(*s, 0, v);
        Render(*s, 3000);
    }
    KeyOn(*b, 0, v);  // the same pitch again, key-on bit set, no key off in between
    EXPECT_EQ(Render(*a, 3000), Render(*b, 3000));
}

// Instantaneous frequency per 1024-sample vibrato step, as cents around the centre.
std::vector<double> VibratoCents(uint8_t depth) {
    OplSynthPtr s = CreateOplSynth();
    VoiceSetup v;
    v.fnum = 900;
    v.block = 4;
    v.depth = depth;
    v.carrier.vibrato = true;
    SetUpVoice(*s, 0, v);
    KeyOn(*s, 0, v);
    const std::vector<int16_t> x = Render(*s, 8192 * 3);
    const double centre = ExpectedHz(v.fnum, v.block, 1.0);
    std::vector<double> cents;
    // Skips the first eight windows, one vibrato cycle, and measures the next two cycles. Starting
    // four samples into each window keeps the change of step out of the measurement.
    for (size_t w = 8; w < 24; ++w)
        cents.push_back(1200.0 * std::log2(MeasureHz(x, w * 1024 + 4, (w + 1) * 1024) / centre));
    return cents;
}

TEST(Pitch, VibratoDepthsAreSevenAndFourteenCentsAtSixHertz) {
    struct Case {
        uint8_t depth;
        double low_cents, high_cents;
    };
    // The two ranges do not overlap, so a depth bit without effect would fail one of the cases.
    for (const Case& c : {Case{0x00, 5.0, 8.0}, Case{0x40, 11.5, 15.0}}) {
        SCOPED_TRACE(c.depth);
        const std::vector<double> cents = VibratoCents(c.depth);
        const double top = *std::max_element(cents.begin(), cents.end());
        const double bottom = *std::min_element(cents.begin(), cents.end());
        EXPECT_GT(top, c.low_cents);
        EXPECT_LT(top, c.high_cents);
        EXPECT_NEAR(bottom, -top, 0.5);
        // One cycle is eight steps of 1024 samples (6.07 Hz): the pattern repeats after eight.
        for (size_t i = 0; i + 8 < cents.size(); ++i) EXPECT_NEAR(cents[i], cents[i + 8], 0.3);
    }
}

TEST(Pitch, WithoutTheVibratoBitThePitchStaysPut) {
    OplSynthPtr s = CreateOplSynth();
    VoiceSetup v;
    v.fnum = 900;
    v.depth = 0x40;
    SetUpVoice(*s, 0, v);
    KeyOn(*s, 0, v);
    const std::vector<int16_t> x = Render(*s, 8192 * 2);
    const double centre = ExpectedHz(v.fnum, v.block, 1.0);
    // 0.05 per cent is about 0.9 cents, well below the 5 cents that even the shallow vibrato must
    // exceed.
    for (size_t w = 1; w < 16; ++w) EXPECT_NEAR(MeasureHz(x, w * 1024, (w + 1) * 1024), centre, centre * 0.0005);
}

}  // namespace
