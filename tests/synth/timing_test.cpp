/*
 * Checks when timed register writes reach the synthesizer's output. Each test first renders a
 * reference by calling Render and KeyOn directly, with the key-on falling between two known
 * samples, then makes the same voice through OplSynthRenderWrites with a timestamped write and
 * expects identical samples.
 */
#include <gtest/gtest.h>

#include "synth_probe.h"

namespace {

constexpr uint64_t kNsPerSecond = 1000000000ull;

// Rounds the sample's exact time down and adds 1 ns, so the result is just past sample n and
// rendering up to it yields samples 0 to n, n + 1 in all.
uint64_t SampleTimeNs(uint64_t sample) { return sample * kNsPerSecond / kOplSampleRateHz + 1; }

// A voice and a reference render with the key-on written directly before sample `at`.
struct Reference {
    VoiceSetup voice;
    std::vector<int16_t> samples;
};
Reference KeyOnBefore(size_t at, size_t total) {
    Reference r;
    r.voice.fnum = 600;
    OplSynthPtr s = CreateOplSynth();
    SetUpVoice(*s, 2, r.voice);
    r.samples = Render(*s, at);
    KeyOn(*s, 2, r.voice);
    const std::vector<int16_t> rest = Render(*s, total - at);
    r.samples.insert(r.samples.end(), rest.begin(), rest.end());
    return r;
}

// Same value as KeyOn's for channel 2: fnum 600 (258h) and block 4 give 20h | 10h | 2 = 32h. The
// low F-number byte must already be set by SetUpVoice.
OplRegWrite KeyOnWrite(const VoiceSetup& v, uint64_t time_ns) {
    return {time_ns / 1000, time_ns, 0xB2, static_cast<uint8_t>(0x20 | (v.block << 2) | (v.fnum >> 8))};
}

TEST(Timing, AWriteTakesEffectAtTheFirstSampleAtOrAfterItsTime) {
    const Reference ref = KeyOnBefore(1000, 3000);
    // The two ends of the gap between samples 999 and 1000; both must act at 1000.
    for (uint64_t time_ns : {SampleTimeNs(999) + 1, SampleTimeNs(1000) - 1}) {
        SCOPED_TRACE(time_ns);
        OplSynthPtr s = CreateOplSynth();
        SetUpVoice(*s, 2, ref.voice);
        std::vector<int16_t> out;
        const OplRegWrite w = KeyOnWrite(ref.voice, time_ns);
        OplSynthRenderWrites(*s, {&w, 1}, SampleTimeNs(2999), out);
        EXPECT_EQ(out, ref.samples);
    }
}

TEST(Timing, RenderingInPiecesGivesTheSameSamples) {
    const Reference ref = KeyOnBefore(1234, 5000);
    const OplRegWrite w = KeyOnWrite(ref.voice, SampleTimeNs(1233) + 5);
    OplSynthPtr s = CreateOplSynth();
    SetUpVoice(*s, 2, ref.voice);
    std::vector<int16_t> out;
    OplSynthRenderWrites(*s, {}, SampleTimeNs(400), out);
    EXPECT_EQ(out.size(), 401u);
    OplSynthRenderWrites(*s, {&w, 1}, SampleTimeNs(2999), out);
    OplSynthRenderWrites(*s, {}, SampleTimeNs(2999), out);  // nothing more to render
    OplSynthRenderWrites(*s, {}, SampleTimeNs(4999), out);
    EXPECT_EQ(out, ref.samples);
    EXPECT_EQ(OplSynthSampleCount(*s), 5000u);
    EXPECT_EQ(OplSynthTimeNs(*s), 5000 * kNsPerSecond / kOplSampleRateHz);
}

TEST(Timing, ALateWriteAppliesAtOnce) {
    const Reference ref = KeyOnBefore(2000, 3000);
    OplSynthPtr s = CreateOplSynth();
    SetUpVoice(*s, 2, ref.voice);
    std::vector<int16_t> out;
    OplSynthRenderWrites(*s, {}, SampleTimeNs(1999), out);
    // Stamped for sample 500 when 2000 samples are already out, so it must act before sample 2000.
    const OplRegWrite w = KeyOnWrite(ref.voice, SampleTimeNs(500));
    OplSynthRenderWrites(*s, {&w, 1}, SampleTimeNs(2999), out);
    EXPECT_EQ(out, ref.samples);
}

}  // namespace
