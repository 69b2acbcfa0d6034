#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "synth_probe.h"

namespace {

// The YM3812 manual's times for the envelope rates 4..7 (rate = 4 x register + key scale offset):
// attack from 0 to 100 %, decay from 0 to -96 dB. Each further group of four halves them.
constexpr double kAttackMs[4] = {2826.24, 2260.99, 1884.16, 1614.99};
constexpr double kDecayMs[4] = {39280.64, 31424.51, 26187.09, 22446.08};

double DocumentedMs(const double (&table)[4], unsigned rate) {
    return table[rate & 3] / std::exp2(static_cast<double>(rate >> 2) - 1.0);
}

double MsPerWindow(size_t window) { return 1000.0 * static_cast<double>(window) / kOplSampleRateHz; }

// Carrier periods of exactly 16 samples, so a 16-sample window holds the true peak.
struct Register {
    uint8_t block;
    uint8_t mult;
    bool ksr;
};
constexpr size_t kWindow = 16;

VoiceSetup FastCarrier(const Register& r) {
    VoiceSetup v;
    v.fnum = 512;
    v.block = r.block;
    v.carrier.mult = r.mult;
    v.carrier.ksr = r.ksr;
    return v;
}

struct RateCase {
    uint8_t reg;
    Register where;
    unsigned rate;  // the effective rate the chip computes
};

// F-number 512 has bit 9 set: block 7 gives key scale number 15 (rate offset 3 without KSR, 15
// with), block 4 gives 9 (2 and 9).
const RateCase kRateCases[] = {
    {4, {7, 1, false}, 19},
    {6, {7, 1, false}, 27},
    {8, {4, 8, false}, 34},
    {8, {4, 8, true}, 41},
    {7, {7, 1, true}, 43},
};

TEST(Envelope, DecayTimesMatchTheRateTable) {
    for (const RateCase& c : kRateCases) {
        SCOPED_TRACE(c.rate);
        OplSynthPtr s = CreateOplSynth();
        VoiceSetup v = FastCarrier(c.where);
        v.carrier.decay = c.reg;
        v.carrier.sustain_level = 15;
        SetUpVoice(*s, 0, v);
        KeyOn(*s, 0, v);
        const double documented_ms = DocumentedMs(kDecayMs, c.rate);
        const auto samples = static_cast<size_t>(documented_ms * 0.7 * kOplSampleRateHz / 1000.0);
        const std::vector<double> db = PeakDb(Render(*s, samples), kWindow);
        const long from = FirstAtOrBelow(db, 1, -6.0), to = FirstAtOrBelow(db, 1, -54.0);
        ASSERT_GT(from, 0);
        ASSERT_GT(to, from);
        const double measured_ms = static_cast<double>(to - from) * MsPerWindow(kWindow);
        EXPECT_NEAR(measured_ms, documented_ms * 48.0 / 96.0, documented_ms * 48.0 / 96.0 * 0.1);
    }
}

// Register 08h bit 6 (note select) takes the key scale number's low bit from F-number bit 8
// instead of bit 9. F-number 256 in block 7 has only bit 8: with KSR, decay register 4 runs at
// rate 30 without the bit and 31 with it (steps on 7 of 8 counts instead of 6). Set while a note
// plays, the bit takes effect at once, with no new F-number written.
TEST(Envelope, NoteSelectChoosesTheKeyScaleBitAndTakesEffectAtOnce) {
    constexpr size_t kSamples = 12000, kSetAt = 2000;
    const auto decay = [](bool from_start, size_t set_at) {
        OplSynthPtr s = CreateOplSynth();
        VoiceSetup v = FastCarrier({7, 2, true});
        v.fnum = 256;  // with multiplier 2 the period stays 16 samples
        v.carrier.decay = 4;
        v.carrier.sustain_level = 15;
        SetUpVoice(*s, 0, v);
        if (from_start) OplSynthWrite(*s, 0x08, 0x40);
        KeyOn(*s, 0, v);
        std::vector<int16_t> x = Render(*s, set_at);
        if (set_at < kSamples) OplSynthWrite(*s, 0x08, 0x40);
        const std::vector<int16_t> rest = Render(*s, kSamples - set_at);
        x.insert(x.end(), rest.begin(), rest.end());
        return x;
    };
    const std::vector<int16_t> off = decay(false, kSamples), on = decay(true, kSamples),
                               late = decay(false, kSetAt);
    // Samples from -12 to -36 dB (the late bit comes before -12 dB).
    const auto span = [](const std::vector<int16_t>& x) {
        const std::vector<double> db = PeakDb(x, kWindow);
        const long from = FirstAtOrBelow(db, 0, -12.0), to = FirstAtOrBelow(db, 0, -36.0);
        EXPECT_GT(from, static_cast<long>(kSetAt / kWindow));
        EXPECT_GT(to, from);
        return static_cast<double>(to - from);
    };
    EXPECT_NEAR(span(off) / span(on), 7.0 / 6.0, 0.03);
    EXPECT_TRUE(std::equal(off.begin(), off.begin() + kSetAt, late.begin()));
    EXPECT_NEAR(span(late), span(on), span(on) * 0.02);
}

// A carrier at full level with its phase held at the sine's peak, so that each sample shows the
// envelope itself; F-number 0 in `block` gives key scale offset block / 2.
OplSynthPtr HeldAtThePeak(VoiceSetup& v, uint8_t block) {
    OplSynthPtr s = CreateOplSynth();
    v = FastCarrier({7, 1, false});  // 4 samples to the peak
    v.carrier.sustain_level = 15;
    SetUpVoice(*s, 0, v);
    KeyOn(*s, 0, v);
    Render(*s, 4);
    v.fnum = 0;
    v.block = block;
    OplSynthWrite(*s, 0xA0, 0);
    KeyOn(*s, 0, v);
    EXPECT_EQ(Render(*s, 8).back(), kFullScale);
    return s;
}

// The envelope's attenuation in its steps (0.1875 dB) from an output at the sine's peak.
std::vector<int> Levels(const std::vector<int16_t>& x) {
    std::vector<int> levels;
    for (int16_t y : x) levels.push_back(static_cast<int>(std::lround(-32.0 * std::log2(y / kFullScale))));
    return levels;
}

// The effective rates 60-63 (register 15 with a key scale offset of 0-3) all fall 4 units (0.75
// dB) a sample, 48 dB in 64 samples (1.29 ms).
TEST(Envelope, FastestDecayAndReleaseRatesAllFall48DbInAboutOnePointThreeMs) {
    for (bool release : {false, true}) {
        for (uint8_t block : {1, 3, 5, 7}) {  // key scale offsets 0, 1, 2, 3 at F-number 0
            SCOPED_TRACE(testing::Message() << (release ? "release" : "decay") << " rate " << 60 + block / 2);
            VoiceSetup v;
            OplSynthPtr s = HeldAtThePeak(v, block);
            if (release) {
                v.carrier.sustain_level = 0;
                KeyOff(*s, 0, v);
            } else {
                v.carrier.decay = 15;
            }
            WriteOperator(*s, 0, true, v.carrier);
            const std::vector<int16_t> x = Render(*s, 200);
            const auto below = std::find_if(x.begin(), x.end(), [](int16_t y) { return y < kFullScale / 251.2; });
            EXPECT_NEAR(static_cast<double>(below - x.begin()), 64.0, 3.0);
        }
    }
}

// From rate 48 on the chip's counter gives every sample a step (every other one at rates 48-51),
// one size larger on 2, 4 or 6 samples of every 8 for the rate's low bits: rate 52 falls 1 unit
// every sample, 53 falls 1 or 2, 56 falls 2.
TEST(Envelope, FastRatesFallEverySampleAsTheChipsCounterGives) {
    struct Case {
        uint8_t reg, block;
        int smaller, larger;  // the two step sizes
        int larger_in_8;      // samples of every 8 with the larger step
    };
    for (const Case& c : {Case{12, 0, 0, 1, 4}, Case{12, 2, 0, 1, 5}, Case{13, 0, 1, 1, 8}, Case{13, 2, 1, 2, 2},
                          Case{13, 6, 1, 2, 6}, Case{14, 0, 2, 2, 8}}) {
        SCOPED_TRACE(testing::Message() << "rate " << c.reg * 4 + c.block / 2);
        VoiceSetup v;
        OplSynthPtr s = HeldAtThePeak(v, c.block);
        v.carrier.decay = c.reg;
        WriteOperator(*s, 0, true, v.carrier);
        const std::vector<int> levels = Levels(Render(*s, 40));
        int larger = 0;
        for (size_t i = 8; i < 40; ++i) {
            const int fall = levels[i] - levels[i - 1];
            EXPECT_TRUE(fall == c.smaller || fall == c.larger) << i << ": " << fall;
            larger += fall == c.larger;
        }
        EXPECT_EQ(larger, c.larger_in_8 * 4);
    }
}

// The chip ends the decay where the level reaches the sustain level: a sustain level written
// above a decay that has already passed it is never reached, and the note decays on to silence.
TEST(Envelope, ASustainLevelAlreadyPassedIsNotReached) {
    VoiceSetup v = FastCarrier({7, 1, false});
    v.carrier.decay = 6;
    v.carrier.sustain_level = 15;
    OplSynthPtr s = CreateOplSynth();
    SetUpVoice(*s, 0, v);
    KeyOn(*s, 0, v);
    Render(*s, 8000);
    const double passed = PeakDb(Render(*s, kWindow), kWindow)[0];
    ASSERT_LT(passed, -12.0);
    v.carrier.sustain_level = 2;  // 6 dB
    WriteOperator(*s, 0, true, v.carrier);
    const std::vector<double> db = PeakDb(Render(*s, 20000), kWindow);
    EXPECT_LT(db.back(), passed - 30.0);
}

TEST(Envelope, ReleaseUsesTheSameRateTable) {
    const RateCase& c = kRateCases[2];
    OplSynthPtr s = CreateOplSynth();
    VoiceSetup v = FastCarrier(c.where);
    v.carrier.release = c.reg;
    SetUpVoice(*s, 0, v);
    KeyOn(*s, 0, v);
    Render(*s, 1000);
    KeyOff(*s, 0, v);
    const double documented_ms = DocumentedMs(kDecayMs, c.rate);
    const auto at = [&](double share) { return static_cast<long>(documented_ms * share * kOplSampleRateHz / 1000.0); };
    const std::vector<int16_t> x = Render(*s, static_cast<size_t>(at(1.2)));
    const std::vector<double> db = PeakDb(x, kWindow);
    const long from = FirstAtOrBelow(db, 0, -6.0), to = FirstAtOrBelow(db, 0, -54.0);
    ASSERT_GE(from, 0);
    ASSERT_GT(to, from);
    EXPECT_NEAR(static_cast<double>(to - from) * MsPerWindow(kWindow), documented_ms / 2, documented_ms / 2 * 0.1);
    // By the documented time only the lower half-wave's inverted zero (-1) is left.
    EXPECT_TRUE(IsSilence(x, static_cast<size_t>(at(1.0)), 1));
}

TEST(Envelope, AttackTimesMatchTheRateTable) {
    const RateCase attacks[] = {
        {4, {7, 1, false}, 19},
        {7, {4, 8, false}, 30},
        {8, {4, 8, true}, 41},
    };
    for (const RateCase& c : attacks) {
        SCOPED_TRACE(c.rate);
        OplSynthPtr s = CreateOplSynth();
        VoiceSetup v = FastCarrier(c.where);
        v.carrier.attack = c.reg;
        SetUpVoice(*s, 0, v);
        KeyOn(*s, 0, v);
        const double documented_ms = DocumentedMs(kAttackMs, c.rate);
        const auto samples = static_cast<size_t>(documented_ms * 1.5 * kOplSampleRateHz / 1000.0);
        const std::vector<double> db = PeakDb(Render(*s, samples), kWindow);
        const long full = FirstAtOrAbove(db, 0, -0.09);  // the last step below is 0.1875 dB
        ASSERT_GT(full, 0);
        EXPECT_NEAR(static_cast<double>(full) * MsPerWindow(kWindow), documented_ms, documented_ms * 0.1);
        // The attack is exponential in dB: well past half the time it is within 6 dB of the top.
        EXPECT_GT(db[static_cast<size_t>(full) * 6 / 10], -6.0);
    }
}

TEST(Envelope, AttackRateFifteenIsImmediateAndZeroNeverStarts) {
    OplSynthPtr s = CreateOplSynth();
    VoiceSetup v = FastCarrier({7, 1, false});
    SetUpVoice(*s, 0, v);
    KeyOn(*s, 0, v);
    EXPECT_GE(PeakDb(Render(*s, 2 * kWindow), kWindow)[1], -0.01);

    v.carrier.attack = 0;
    SetUpVoice(*s, 1, v);
    KeyOn(*s, 1, v);
    KeyOff(*s, 0, v);
    // Held at the bottom, as the released channel 0 soon is: only the inverted zeros.
    const std::vector<int16_t> x = Render(*s, 20000);
    EXPECT_TRUE(IsSilence(x, 1000, 2));
    EXPECT_GT(std::count(x.begin() + 1000, x.end(), -2), 0);
}

TEST(Envelope, SustainBitHoldsTheSustainLevelOtherwiseTheNoteDiesAway) {
    for (bool hold : {true, false}) {
        SCOPED_TRACE(hold);
        OplSynthPtr s = CreateOplSynth();
        VoiceSetup v = FastCarrier({7, 1, false});
        v.carrier.decay = 12;
        v.carrier.sustain_level = 4;  // 12 dB
        v.carrier.release = 10;
        v.carrier.sustain = hold;
        SetUpVoice(*s, 0, v);
        KeyOn(*s, 0, v);
        const std::vector<double> db = PeakDb(Render(*s, 20000), kWindow);
        if (hold) {
            EXPECT_NEAR(db[db.size() / 2], -12.0, 0.2);
            EXPECT_NEAR(db.back(), -12.0, 0.2);
        } else {
            EXPECT_LT(db.back(), -60.0);
        }
    }
}

TEST(Envelope, SilentAfterKeyOffAndRelease) {
    OplSynthPtr s = CreateOplSynth();
    VoiceSetup v;
    v.modulator = {.total_level = 10};
    v.feedback = 5;
    for (unsigned ch = 0; ch < 9; ++ch) {
        v.fnum = static_cast<uint16_t>(400 + 30 * ch);
        SetUpVoice(*s, ch, v);
        KeyOn(*s, ch, v);
    }
    const std::vector<int16_t> sounding = Render(*s, 5000);
    EXPECT_GT(*std::max_element(sounding.begin(), sounding.end()), 1000);
    for (unsigned ch = 0; ch < 9; ++ch) KeyOff(*s, ch, v);
    // Release rate 15 at block 4: 39280.64 / 2^14 * 4/6 ms to the bottom, about 1.6 ms.
    const std::vector<int16_t> after = Render(*s, 5000);
    EXPECT_TRUE(IsSilence(after, 200, 9));
}

// The chip looks at the key bit once per sample: off and on again between two samples is not seen,
// off for one sample restarts the note, on and off again between two samples never starts it.
TEST(Envelope, TheKeyBitIsSeenOncePerSample) {
    VoiceSetup v = FastCarrier({7, 1, false});
    v.carrier.decay = 6;
    v.carrier.sustain_level = 15;
    const auto play = [&](int gap) {  // -1: no key off at all
        OplSynthPtr s = CreateOplSynth();
        SetUpVoice(*s, 0, v);
        KeyOn(*s, 0, v);
        Render(*s, 3000);
        if (gap >= 0) {
            KeyOff(*s, 0, v);
            Render(*s, static_cast<size_t>(gap));
            KeyOn(*s, 0, v);
        }
        return Render(*s, 3000);
    };
    const std::vector<int16_t> held = play(-1);
    EXPECT_EQ(play(0), held);
    const std::vector<int16_t> restarted = play(1);
    EXPECT_GT(PeakDb(restarted, kWindow).back(), PeakDb(held, kWindow).back() + 3.0);

    OplSynthPtr s = CreateOplSynth();
    SetUpVoice(*s, 0, v);
    KeyOn(*s, 0, v);
    KeyOff(*s, 0, v);
    EXPECT_TRUE(IsSilence(Render(*s, 1000), 0, 1));
}

TEST(Envelope, KeyOnAgainRestartsTheAttackFromTheCurrentLevel) {
    OplSynthPtr s = CreateOplSynth();
    VoiceSetup v = FastCarrier({7, 1, false});
    v.carrier.attack = 6;
    v.carrier.release = 6;
    SetUpVoice(*s, 0, v);
    KeyOn(*s, 0, v);
    Render(*s, 20000);
    KeyOff(*s, 0, v);
    Render(*s, 3000);
    const double released = PeakDb(Render(*s, kWindow), kWindow)[0];
    EXPECT_LT(released, -6.0);
    KeyOn(*s, 0, v);
    const std::vector<double> db = PeakDb(Render(*s, 4 * kWindow), kWindow);
    EXPECT_NEAR(db[0], released, 1.0);  // no jump to silence, no jump to full level
    EXPECT_GE(db[3], db[0]);
}

}  // namespace
