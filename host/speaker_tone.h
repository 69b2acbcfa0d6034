// The PC speaker as sound: a square wave at the machine's speaker tone, mixed into the samples a
// host renders for the OPL2 (same rate, same clock), each change landing on its own sample.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "machine/host_api.h"

struct SpeakerTone {
    uint16_t hz = 0;
    double phase = 0;  // 0..1 through the current period
    std::vector<SpeakerChange> pending;  // in the order the program made them
};

void SpeakerToneAdd(SpeakerTone& tone, std::span<const SpeakerChange> changes);

// Adds the tone to `samples`, the first of which is at machine time `start_ns`, at the OPL2's
// sample rate; takes every change due by the end of them.
void SpeakerToneMix(SpeakerTone& tone, uint64_t start_ns, std::vector<int16_t>& samples);
