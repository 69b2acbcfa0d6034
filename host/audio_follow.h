// Rendering a machine's sound (OPL2 and PC speaker) a little behind its clock, for hosts whose
// sound device asks for samples at its own pace: each register write lands on its own sample, and
// a device clock a little fast or slow is followed by repeating or leaving out single samples.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "host/speaker_tone.h"
#include "machine/host_api.h"
#include "machine/opl/opl_synth.h"

// Rendering follows the machine's clock this much later: writes handed over up to this late
// still land on their own sample.
inline constexpr double kAudioFollowMs = 25.0;
inline constexpr int kAudioFullVolume = 256;

struct AudioFollow {
    double follow_ms = kAudioFollowMs;
    OplSynthPtr synth = CreateOplSynth();
    uint64_t synth_base_ns = 0;  // the machine time of the synth's first sample
    std::vector<OplRegWrite> pending;
    std::vector<OplRegWrite> due;
    SpeakerTone speaker;
    std::vector<int16_t> samples;  // what the last render made, at the synth's rate
    std::vector<int16_t> scratch;
    double stretch_carry = 0;
};

// Takes register writes and speaker changes, in the order the program made them.
void AudioFollowAdd(AudioFollow& a, std::span<const OplRegWrite> writes, std::span<const SpeakerChange> speaker);

// Renders about `wanted` samples into a.samples, following machine time `now_ns` (skipping ahead
// when far behind), at `gain_q8` / kAudioFullVolume.
void AudioFollowRender(AudioFollow& a, uint64_t now_ns, size_t wanted, int gain_q8);

// A fresh synth set to `registers` (the chip as the program has left it), starting at machine
// time `now_ns` less the follow distance: what was played while nobody listened is not rendered
// after the fact (a host whose sound was off).
void AudioFollowRestart(AudioFollow& a, const std::array<uint8_t, 256>& registers, uint64_t now_ns,
                        uint16_t speaker_hz);

// The machine's clock as a host sees it: the machine time moves only when the program calls in,
// so a program waiting for its next tick shows a stale time; it never runs ahead of the host
// clock, so the smallest difference seen is the true offset.
struct MachineClockFollow {
    bool have_offset = false;
    int64_t offset_ns = 0;  // host clock minus machine time
};
void NoteMachineTime(MachineClockFollow& c, int64_t host_ns, uint64_t machine_us);
uint64_t MachineNowNs(const MachineClockFollow& c, int64_t host_ns);
