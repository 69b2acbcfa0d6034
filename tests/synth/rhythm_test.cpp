#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "synth_probe.h"

namespace {

constexpr uint8_t kRhythm = 0x20, kBass = 0x10, kSnare = 0x08, kTom = 0x04, kCymbal = 0x02, kHiHat = 0x01;
constexpr size_t kLeadIn = 200;  // past the attacks

VoiceSetup Drum(uint16_t fnum, uint8_t block) {
    VoiceSetup v;
    v.fnum = fnum;
    v.block = block;
    v.modulator = {};  // a held sine at full level like the carrier
    return v;
}

// Channels 6-8 with every operator a held sine at full level: 6 the bass drum (its modulator
// silent), 7 the hi-hat (modulator) and the snare, 8 the tom-tom (modulator) and the cymbal.
struct Kit {
    VoiceSetup bass = [] {
        VoiceSetup v = Drum(544, 2);  // 103 Hz
        v.modulator = VoiceSetup{}.modulator;
        return v;
    }();
    VoiceSetup hihat_snare = Drum(336, 4);  // 255 Hz
    VoiceSetup tom_cymbal = Drum(448, 4);   // 340 Hz
};

// Keys the drums by register BDh alone (no channel key bits) and renders past the attack.
std::vector<int16_t> PlayDrums(uint8_t bd, const Kit& kit = {}, size_t samples = kOplSampleRateHz) {
    OplSynthPtr s = CreateOplSynth();
    SetUpVoice(*s, 6, kit.bass);
    SetUpVoice(*s, 7, kit.hihat_snare);
    SetUpVoice(*s, 8, kit.tom_cymbal);
    OplSynthWrite(*s, 0xBD, bd);
    const std::vector<int16_t> x = Render(*s, kLeadIn + samples);
    return {x.begin() + kLeadIn, x.end()};
}

double Hz(const VoiceSetup& v, uint8_t mult = 1) { return ExpectedHz(v.fnum, v.block, mult); }

double Level(const std::vector<int16_t>& x, double hz) { return ComponentLevel(x, 0, x.size(), hz); }

double ShareAbove(const std::vector<int16_t>& x, int magnitude) {
    const auto n = std::count_if(x.begin(), x.end(), [&](int16_t y) { return std::abs(int{y}) > magnitude; });
    return static_cast<double>(n) / static_cast<double>(x.size());
}

// How much of the signal is in its sample-to-sample steps: about 2 pi f / 49716 for a sine of
// f Hz, about 1 and more for noise.
double Roughness(const std::vector<int16_t>& x) {
    double steps = 0, power = 0;
    for (size_t i = 1; i < x.size(); ++i) {
        steps += std::pow(x[i] - x[i - 1], 2);
        power += std::pow(x[i], 2);
    }
    return std::sqrt(steps / power);
}

TEST(Rhythm, BassDrumIsChannelSixAtTwiceTheLevel) {
    const Kit kit;
    const double hz = Hz(kit.bass);
    EXPECT_NEAR(Level(PlayDrums(kRhythm | kBass), hz), 2.0, 0.02);
    EXPECT_TRUE(IsSilence(PlayDrums(kBass), 0, 3)) << "without rhythm mode the drum bits key nothing";

    // In additive connection only the carrier is heard: a loud modulator an octave up is not.
    Kit additive;
    additive.bass.additive = true;
    additive.bass.modulator = {.mult = 2};
    const std::vector<int16_t> x = PlayDrums(kRhythm | kBass, additive);
    EXPECT_NEAR(Level(x, hz), 2.0, 0.02);
    EXPECT_LT(Level(x, 2 * hz), 0.005);
}

TEST(Rhythm, TomTomIsChannelEightsModulatorAloneWithoutFeedback) {
    Kit kit;
    kit.tom_cymbal.feedback = 7;
    const std::vector<int16_t> x = PlayDrums(kRhythm | kTom, kit);
    const double hz = Hz(kit.tom_cymbal);
    EXPECT_NEAR(MeasureHz(x, 0, x.size()), hz, hz * 0.001);
    EXPECT_NEAR(Level(x, hz), 2.0, 0.02);
    EXPECT_LT(Level(x, 2 * hz), 0.005);
}

// The snare plays no phase of its own: the hi-hat operator's phase bit 8 (a square wave at twice
// its pitch) gives the sign, the noise switches it between full level and silence.
TEST(Rhythm, SnareIsTheHiHatOperatorsSquareGatedByNoise) {
    Kit kit;
    kit.hihat_snare.carrier.mult = 3;  // the snare operator's own pitch, which is not heard
    const std::vector<int16_t> x = PlayDrums(kRhythm | kSnare, kit);
    EXPECT_NEAR(ShareAbove(x, 8000), 0.5, 0.02);
    EXPECT_NEAR(ShareAbove(x, 100), ShareAbove(x, 8000), 1e-9) << "full level or nearly silent";
    // A square of amplitude 2 on half the samples: 4 / pi at its fundamental.
    EXPECT_NEAR(Level(x, 2 * Hz(kit.hihat_snare)), 4.0 / std::numbers::pi, 0.05);
    EXPECT_LT(Level(x, Hz(kit.hihat_snare, 3)), 0.05);
    EXPECT_GT(Roughness(x), 0.8);
}

// The hi-hat and the cymbal take their sign from the same mix of phase bits of channel 7's
// modulator and channel 8's carrier; the hi-hat's noise picks one of two points on the sine.
TEST(Rhythm, HiHatAndCymbalMixTheTwoOperatorsPhases) {
    const Kit kit;
    const std::vector<int16_t> hihat = PlayDrums(kRhythm | kHiHat);
    const double loud = ShareAbove(hihat, 7600);  // 2 x sin(208/1024 of a turn)
    EXPECT_NEAR(loud, 0.5, 0.02);
    EXPECT_NEAR(ShareAbove(hihat, 2400), 1.0, 1e-9);  // the other point: 2 x sin(52/1024 of a turn)
    EXPECT_NEAR(ShareAbove(hihat, 2700), loud, 1e-9);
    EXPECT_GT(Roughness(hihat), 0.5);

    const std::vector<int16_t> cymbal = PlayDrums(kRhythm | kCymbal);
    EXPECT_NEAR(ShareAbove(cymbal, 5700), 1.0, 1e-9);  // 2 x sin(1/8 turn), either sign
    EXPECT_NEAR(ShareAbove(cymbal, 5900), 0.0, 1e-9);
    EXPECT_GT(Roughness(cymbal), 0.3);  // far brighter than its operators' 255 and 340 Hz
    Kit other = kit;
    other.hihat_snare.fnum = 400;
    EXPECT_NE(PlayDrums(kRhythm | kCymbal, other), cymbal) << "the hi-hat's phase takes part";
    other = kit;
    other.tom_cymbal.carrier.mult = 2;
    EXPECT_NE(PlayDrums(kRhythm | kCymbal, other), cymbal) << "and so does the cymbal's own";
}

// The noise runs on while no drum plays: the snare after a melodic stretch is the same however
// that stretch was rendered.
TEST(Rhythm, TheNoiseRunsOnOutsideRhythmMode) {
    std::vector<std::vector<int16_t>> snares;
    for (size_t piece : {size_t{1000}, size_t{64}, size_t{7}}) {
        OplSynthPtr s = CreateOplSynth();
        const Kit kit;
        SetUpVoice(*s, 7, kit.hihat_snare);
        for (size_t done = 0; done < 1000; done += piece) Render(*s, std::min(piece, 1000 - done));
        OplSynthWrite(*s, 0xBD, kRhythm | kSnare);
        snares.push_back(Render(*s, 2000));
    }
    EXPECT_EQ(snares[1], snares[0]);
    EXPECT_EQ(snares[2], snares[0]);
}

TEST(Rhythm, LeavingRhythmModeReleasesTheDrums) {
    OplSynthPtr s = CreateOplSynth();
    const Kit kit;
    SetUpVoice(*s, 6, kit.bass);
    OplSynthWrite(*s, 0xBD, kRhythm | kBass);
    const std::vector<double> playing = PeakDb(Render(*s, 2000), 500);
    EXPECT_GT(playing.back(), 5.0);  // twice full scale
    OplSynthWrite(*s, 0xBD, kBass);
    const std::vector<int16_t> x = Render(*s, 2000);
    EXPECT_TRUE(IsSilence(x, 1000, 3));
}

}  // namespace
