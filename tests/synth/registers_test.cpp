/*
 * Checks that register writes reach the operators and channels they should and leave the rest
 * alone. The tests compare rendered samples for exact equality, with PlayOn supplying the
 * reference from a fresh synthesizer, so both sides must render the same number of samples since
 * key-on. The last two tests cover the waveform enable bit and a long run of random writes.
 */
#include <gtest/gtest.h>

#include <random>

#include "synth_probe.h"

namespace {

// Uses feedback, tremolo, vibrato, key scaling and two different waveforms, so that a write
// landing on the wrong operator is likely to alter the samples. Each braced assignment replaces
// the whole operator: fields not named take OperatorSetup's defaults.
VoiceSetup RichVoice() {
    VoiceSetup v;
    v.fnum = 433;
    v.block = 4;
    v.feedback = 4;
    v.depth = 0xC0;
    v.modulator = {.mult = 2, .tremolo = true, .total_level = 20, .attack = 12, .decay = 4, .sustain_level = 3, .wave = 1};
    v.carrier = {.mult = 1, .vibrato = true, .ksl = 1, .attack = 10, .decay = 3, .sustain_level = 2, .wave = 2};
    return v;
}

std::vector<int16_t> PlayOn(unsigned channel) {
    OplSynthPtr s = CreateOplSynth();
    const VoiceSetup v = RichVoice();
    SetUpVoice(*s, channel, v);
    KeyOn(*s, channel, v);
    return Render(*s, 20000);
}

TEST(Registers, EveryChannelReachesItsOwnOperatorPair) {
    const std::vector<int16_t> reference = PlayOn(0);
    for (unsigned ch = 1; ch < 9; ++ch) {
        SCOPED_TRACE(ch);
        EXPECT_EQ(PlayOn(ch), reference);
    }
}

TEST(Registers, UnusedAddressesChangeNothing) {
    // 0x26 and 0x2E, for example, fall in the gaps between the operator slots 0x00-0x05, 0x08-0x0D
    // and 0x10-0x15.
    const uint8_t unused[] = {0x00, 0x02, 0x03, 0x04, 0x05, 0x26, 0x27, 0x2E, 0x2F, 0x36, 0x3F, 0x46, 0x5F,
                              0x66, 0x7E, 0x87, 0x9F, 0xA9, 0xAF, 0xB9, 0xBC, 0xBE, 0xC9, 0xCF, 0xD0,
                              0xDF, 0xE6, 0xEF, 0xF6, 0xFF};
    OplSynthPtr s = CreateOplSynth();
    const VoiceSetup v = RichVoice();
    SetUpVoice(*s, 4, v);
    KeyOn(*s, 4, v);
    Render(*s, 1000);
    // Written in mid-note with all bits set, so the 19000 samples that follow must match the
    // reference from sample 1000 on.
    for (uint8_t reg : unused) OplSynthWrite(*s, reg, 0xFF);
    const std::vector<int16_t> after = Render(*s, 19000);
    const std::vector<int16_t> reference = PlayOn(4);
    EXPECT_EQ(after, std::vector<int16_t>(reference.begin() + 1000, reference.end()));
}

TEST(Registers, OtherChannelsAreUntouched) {
    OplSynthPtr s = CreateOplSynth();
    const VoiceSetup v = RichVoice();
    SetUpVoice(*s, 7, v);
    KeyOn(*s, 7, v);
    VoiceSetup other = RichVoice();
    other.fnum = 600;
    other.carrier.total_level = 63;
    for (unsigned ch = 0; ch < 9; ++ch)
        if (ch != 7) SetUpVoice(*s, ch, other);  // keyed off: silent
    // 0xBD is shared by all channels and SetUpVoice rewrites it each time, so channel 7's depth is
    // put back before rendering.
    OplSynthWrite(*s, 0xBD, v.depth);
    EXPECT_EQ(Render(*s, 20000), PlayOn(7));
}

TEST(Registers, WaveformSelectionComesBackWhenEnabledAgain) {
    OplSynthPtr s = CreateOplSynth();
    VoiceSetup v;
    v.fnum = 512;
    v.block = 1;
    v.carrier.wave = 1;  // half sine: the lower half of a period is silent
    SetUpVoice(*s, 0, v);
    KeyOn(*s, 0, v);
    OplSynthWrite(*s, 0x01, 0x00);
    OplSynthWrite(*s, 0x01, 0x20);
    const std::vector<int16_t> x = Render(*s, 2048);
    // F-number 512 in block 1 has a period of 1024 samples, so 1536 to 2047 is the lower half of
    // the second period. A plain sine would be negative there.
    for (size_t i = 1024 + 512; i < 2048; ++i) EXPECT_EQ(x[i], 0) << i;
}

// A register log from anywhere can reach the synthesizer: any writes at all, rhythm mode and CSM
// with the fastest timer included, render without fault (the sanitizer build watches) and the
// same every time.
TEST(Registers, AnyWritesAtAllRenderTheSameEveryTime) {
    const auto play = [] {
        std::mt19937 random(17);
        OplSynthPtr s = CreateOplSynth();
        std::vector<int16_t> all;
        for (int burst = 0; burst < 400; ++burst) {
            for (int i = 0; i < 40; ++i) {
                const auto reg = static_cast<uint8_t>(random());
                OplSynthWrite(*s, reg, static_cast<uint8_t>(random()));
            }
            // Written after the random burst, so that no random write can undo the timer setting
            // before the render.
            OplSynthWrite(*s, 0x02, 0xFF);  // timer 1 overflowing every 4 samples
            OplSynthWrite(*s, 0x04, 0x01);
            const std::vector<int16_t> x = Render(*s, random() % 300);
            all.insert(all.end(), x.begin(), x.end());
        }
        return all;
    };
    const std::vector<int16_t> first = play();
    // 400 renders of 0 to 299 samples average about 59800 in total; the check keeps the comparison
    // below from passing on little or no output.
    EXPECT_GT(first.size(), 50000u);
    EXPECT_EQ(play(), first);
}

}  // namespace
