/*
 * A silent synthesizer that only counts samples: register writes are dropped, output is zeros, and
 * time is derived from the count.
 */
#include "machine/opl_synth.h"

#include <algorithm>

struct OplSynth {
    uint64_t samples = 0;
};

void OplSynthDeleter::operator()(OplSynth* s) const { delete s; }

OplSynthPtr CreateOplSynth() { return OplSynthPtr(new OplSynth); }

void OplSynthWrite(OplSynth&, uint8_t, uint8_t) {}

void OplSynthGenerate(OplSynth& s, std::span<int16_t> out) {
    std::fill(out.begin(), out.end(), int16_t{0});
    s.samples += out.size();
}

uint64_t OplSynthSampleCount(const OplSynth& s) { return s.samples; }

uint64_t OplSynthTimeNs(const OplSynth& s) { return s.samples * 1000000000ull / kOplSampleRateHz; }

void OplSynthRenderWrites(OplSynth& s, std::span<const OplRegWrite>, uint64_t until_ns,
                          std::vector<int16_t>& out) {
    // Rounds down, so 1 ms gives 49 samples; working from absolute time keeps the dropped fraction
    // from adding up over calls.
    const uint64_t target = until_ns * kOplSampleRateHz / 1000000000ull;
    if (target > s.samples) {
        const size_t n = static_cast<size_t>(target - s.samples);
        out.resize(out.size() + n, 0);
        s.samples = target;
    }
}
