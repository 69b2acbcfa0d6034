#include "host/audio_follow.h"

#include <algorithm>

namespace {

// Further behind than this (start-up, a stalled device) the synth skips ahead instead.
constexpr double kSkipAheadMs = 100.0;
// Against a device clock a little fast or slow: a rate correction of the deviation divided by
// this, at most kMaxCorrection (a few samples per second for a real device).
constexpr double kCorrectionMs = 200.0;
constexpr double kMaxCorrection = 0.05;

// Repeats (delta > 0) or leaves out (delta < 0) single samples spread evenly over the batch.
void Stretch(std::vector<int16_t>& samples, long delta, std::vector<int16_t>& scratch) {
    const size_t changes = static_cast<size_t>(delta < 0 ? -delta : delta);
    if (changes == 0 || samples.size() <= changes) return;
    const size_t stride = samples.size() / (changes + 1);
    scratch.clear();
    for (size_t i = 0; i < samples.size(); ++i) {
        const bool marked = (i + 1) % stride == 0 && (i + 1) / stride <= changes;
        if (!marked || delta > 0) scratch.push_back(samples[i]);
        if (marked && delta > 0) scratch.push_back(samples[i]);
    }
    samples.swap(scratch);
}

void ApplyGain(std::vector<int16_t>& samples, int gain) {
    if (gain == kAudioFullVolume) return;
    for (int16_t& v : samples) v = static_cast<int16_t>(v * gain / kAudioFullVolume);
}

// The synth's position in machine time.
uint64_t SynthTimeNs(const AudioFollow& a) { return a.synth_base_ns + OplSynthTimeNs(*a.synth); }

// Renders synth samples up to machine time `until_ns` with the writes due by then (kept in the
// program's order).
void RenderWithWrites(AudioFollow& a, uint64_t until_ns) {
    const auto split = std::find_if(a.pending.begin(), a.pending.end(),
                                    [until_ns](const OplRegWrite& w) { return w.time_ns > until_ns; });
    a.due.assign(a.pending.begin(), split);
    a.pending.erase(a.pending.begin(), split);
    for (OplRegWrite& w : a.due) w.time_ns -= std::min(w.time_ns, a.synth_base_ns);
    a.samples.clear();
    const uint64_t start_ns = SynthTimeNs(a);
    OplSynthRenderWrites(*a.synth, a.due, until_ns - std::min(until_ns, a.synth_base_ns), a.samples);
    SpeakerToneMix(a.speaker, start_ns, a.samples);
}

}  // namespace

void AudioFollowAdd(AudioFollow& a, std::span<const OplRegWrite> writes, std::span<const SpeakerChange> speaker) {
    a.pending.insert(a.pending.end(), writes.begin(), writes.end());
    SpeakerToneAdd(a.speaker, speaker);
}

void AudioFollowRender(AudioFollow& a, uint64_t now_ns, size_t wanted, int gain_q8) {
    const double follow_ns = a.follow_ms * 1e6;
    const double target_ns = static_cast<double>(now_ns) - follow_ns;
    double behind_ms = (target_ns - static_cast<double>(SynthTimeNs(a))) / 1e6;
    if (behind_ms > kSkipAheadMs) {
        RenderWithWrites(a, static_cast<uint64_t>(target_ns));
        behind_ms = 0;
    }
    const uint64_t start_ns = SynthTimeNs(a);
    RenderWithWrites(a, start_ns + (wanted * 1000000000ull + kOplSampleRateHz - 1) / kOplSampleRateHz);
    const double correction = std::clamp(-behind_ms / kCorrectionMs, -kMaxCorrection, kMaxCorrection);
    a.stretch_carry += correction * static_cast<double>(a.samples.size());
    const auto delta = static_cast<long>(a.stretch_carry);
    a.stretch_carry -= static_cast<double>(delta);
    Stretch(a.samples, delta, a.scratch);
    ApplyGain(a.samples, gain_q8);
}

void AudioFollowRestart(AudioFollow& a, const std::array<uint8_t, 256>& registers, uint64_t now_ns,
                        uint16_t speaker_hz) {
    a.synth = CreateOplSynth();
    for (int reg = 0; reg < 256; ++reg) {
        // Frequencies and key-on bits last, so each note starts with its sound set up.
        if (reg < 0xA0 || reg >= 0xC0) OplSynthWrite(*a.synth, static_cast<uint8_t>(reg), registers[reg]);
    }
    for (int reg = 0xA0; reg < 0xC0; ++reg) OplSynthWrite(*a.synth, static_cast<uint8_t>(reg), registers[reg]);
    const auto follow_ns = static_cast<uint64_t>(a.follow_ms * 1e6);
    a.synth_base_ns = now_ns - std::min(now_ns, follow_ns);
    a.pending.clear();
    a.speaker = SpeakerTone{};
    a.speaker.hz = speaker_hz;
    a.stretch_carry = 0;
}

void NoteMachineTime(MachineClockFollow& c, int64_t host_ns, uint64_t machine_us) {
    const int64_t offset = host_ns - static_cast<int64_t>(machine_us * 1000);
    if (!c.have_offset || offset < c.offset_ns) c.offset_ns = offset;
    c.have_offset = true;
}

uint64_t MachineNowNs(const MachineClockFollow& c, int64_t host_ns) {
    return static_cast<uint64_t>(std::max<int64_t>(0, host_ns - c.offset_ns));
}
