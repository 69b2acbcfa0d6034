#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "synth_probe.h"

namespace {

constexpr uint8_t kPreset = 156;         // 100 counts of 4 samples
constexpr size_t kPeriod = 4 * (256 - kPreset);

// Channels 0 and 8 set up but not keyed: attack at once, gone within about 300 samples.
OplSynthPtr Unkeyed(uint8_t reg08) {
    OplSynthPtr s = CreateOplSynth();
    VoiceSetup v;
    v.fnum = 512;
    v.block = 7;
    v.carrier.release = 13;
    SetUpVoice(*s, 0, v);
    v.fnum = 600;
    SetUpVoice(*s, 8, v);
    OplSynthWrite(*s, 0x08, reg08);
    OplSynthWrite(*s, 0x02, kPreset);
    return s;
}

// Samples where the output jumps from (nearly) silent to loud.
std::vector<size_t> Onsets(const std::vector<int16_t>& x) {
    std::vector<size_t> at;
    bool quiet = true;
    for (size_t i = 0; i < x.size(); ++i) {
        const int m = std::abs(int{x[i]});
        if (quiet && m > 1000) at.push_back(i);
        if (m > 1000) quiet = false;
        if (i >= 20 && std::all_of(x.begin() + static_cast<long>(i) - 20, x.begin() + static_cast<long>(i) + 1,
                                   [](int16_t y) { return std::abs(int{y}) < 10; }))
            quiet = true;
    }
    return at;
}

// The overflows key the channels whether or not 04h bit 6 masks timer 1's flag: the mask keeps
// the flag from the status register, the timer runs on.
TEST(Csm, EachTimerOneOverflowKeysEveryChannelForOneSample) {
    for (const uint8_t reg04 : {uint8_t{0x01}, uint8_t{0x41}}) {
        SCOPED_TRACE(int{reg04});
        OplSynthPtr s = Unkeyed(0x80);
        OplSynthWrite(*s, 0x04, reg04);
        const std::vector<int16_t> x = Render(*s, 5 * kPeriod + 10);
        const std::vector<size_t> onsets = Onsets(x);
        ASSERT_EQ(onsets.size(), 5u);
        for (size_t k = 0; k < onsets.size(); ++k)
            EXPECT_NEAR(static_cast<double>(onsets[k]), (k + 1) * kPeriod, 2.0) << k;
        // Both channels sound (two pitches), and each burst dies away at the release rate.
        const size_t burst = onsets[0];
        EXPECT_GT(ComponentLevel(x, burst, burst + 64, ExpectedHz(512, 7, 1)), 0.2);
        EXPECT_GT(ComponentLevel(x, burst, burst + 64, ExpectedHz(600, 7, 1)), 0.2);
        EXPECT_LT(std::abs(int{x[burst + kPeriod / 2]}), 10);
    }
}

TEST(Csm, NothingWithoutTheModeBitOrWithTheTimerStopped) {
    for (const auto& [reg08, reg04] : {std::pair<uint8_t, uint8_t>{0x00, 0x01}, {0x80, 0x00}, {0x80, 0x80}}) {
        SCOPED_TRACE(testing::Message() << int{reg08} << " " << int{reg04});
        OplSynthPtr s = Unkeyed(reg08);
        OplSynthWrite(*s, 0x04, reg04);  // with bit 7 the start bit is ignored
        const std::vector<int16_t> x = Render(*s, 3 * kPeriod);
        EXPECT_TRUE(std::all_of(x.begin(), x.end(), [](int16_t y) { return std::abs(int{y}) <= 2; }));
    }

    // Stopped after two bursts: no third.
    OplSynthPtr s = Unkeyed(0x80);
    OplSynthWrite(*s, 0x04, 0x01);
    Render(*s, 2 * kPeriod + 200);
    OplSynthWrite(*s, 0x04, 0x00);
    const std::vector<int16_t> x = Render(*s, 2 * kPeriod);
    EXPECT_TRUE(Onsets(x).empty());
}

// A note keyed by its channel is not restarted by the overflows (the other channels, never set
// up, have attack rate 0 and stay silent).
TEST(Csm, ANoteKeyedByItsChannelPlaysOnUntouched) {
    const auto play = [](uint8_t reg08) {
        OplSynthPtr s = CreateOplSynth();
        VoiceSetup v;
        v.fnum = 512;
        v.block = 7;
        v.carrier.decay = 6;
        v.carrier.sustain_level = 15;
        SetUpVoice(*s, 3, v);
        KeyOn(*s, 3, v);
        OplSynthWrite(*s, 0x08, reg08);
        OplSynthWrite(*s, 0x02, kPreset);
        OplSynthWrite(*s, 0x04, 0x01);
        return Render(*s, 5 * kPeriod);
    };
    EXPECT_EQ(play(0x80), play(0x00));
}

}  // namespace
