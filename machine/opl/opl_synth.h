// A YM3812 (OPL2) synthesizer of our own: nine two-operator channels rendered at the chip's own
// sample rate from register writes, in integer arithmetic, sample-exact.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "machine/host_api.h"

constexpr uint32_t kOplSampleRateHz = 49716;

struct OplSynth;
struct OplSynthDeleter {
    void operator()(OplSynth* s) const;
};
using OplSynthPtr = std::unique_ptr<OplSynth, OplSynthDeleter>;

// A chip after reset: all registers zero, every envelope silent, time zero.
OplSynthPtr CreateOplSynth();

// Applies a register write now (between two samples).
void OplSynthWrite(OplSynth& s, uint8_t reg, uint8_t value);

// Renders the next samples, mono.
void OplSynthGenerate(OplSynth& s, std::span<int16_t> out);

// Renders from the synth's current time up to machine time `until_ns`, applying each timestamped
// write at its sample (writes must come in time order; late ones apply at once); appends to `out`.
void OplSynthRenderWrites(OplSynth& s, std::span<const OplRegWrite> writes, uint64_t until_ns,
                          std::vector<int16_t>& out);

// The number of samples rendered so far, and the machine time they reach.
uint64_t OplSynthSampleCount(const OplSynth& s);
uint64_t OplSynthTimeNs(const OplSynth& s);
