#include "host/speaker_tone.h"

#include <algorithm>

#include "machine/opl/opl_synth.h"

namespace {

// About a quarter of full scale: clearly heard over music, never clipping alone.
constexpr int kLevel = 8000;
// Tones the speaker cannot make audibly (the timer's divisor limits them) stay silent.
constexpr uint16_t kLowestHz = 19;

uint64_t SampleTimeNs(uint64_t start_ns, size_t i) {
    return start_ns + static_cast<uint64_t>(i) * 1'000'000'000ull / kOplSampleRateHz;
}

}  // namespace

void SpeakerToneAdd(SpeakerTone& tone, std::span<const SpeakerChange> changes) {
    tone.pending.insert(tone.pending.end(), changes.begin(), changes.end());
}

void SpeakerToneMix(SpeakerTone& tone, uint64_t start_ns, std::vector<int16_t>& samples) {
    size_t next = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const uint64_t now_ns = SampleTimeNs(start_ns, i);
        for (; next < tone.pending.size() && tone.pending[next].time_ns <= now_ns; ++next) {
            tone.hz = tone.pending[next].hz;
            tone.phase = 0;  // the timer starts its count again
        }
        if (tone.hz < kLowestHz) continue;
        const int v = samples[i] + (tone.phase < 0.5 ? kLevel : -kLevel);
        samples[i] = static_cast<int16_t>(std::clamp(v, -32768, 32767));
        tone.phase += static_cast<double>(tone.hz) / kOplSampleRateHz;
        if (tone.phase >= 1) tone.phase -= 1;
    }
    tone.pending.erase(tone.pending.begin(), tone.pending.begin() + static_cast<long>(next));
}
