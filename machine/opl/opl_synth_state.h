// The OPL2 synthesizer's own records, shared by its melodic and its rhythm renderers.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "machine/opl/opl_synth_tables.h"

namespace opl_detail {

constexpr unsigned kMaxLevel = 511;  // envelope attenuation, 0.1875 dB units (9 bits, 96 dB)
constexpr int kChannels = 9;

// A note's envelope runs attack -> decay -> sustain, and release from key off.
enum class EgStage : uint8_t { Attack, Decay, Sustain, Release };
// A key change the envelope has seen at the sample being rendered, in force after it.
enum class KeyEvent : uint8_t { None, On, Off };

struct Operator {
    uint32_t phase = 0;  // bits 10-19 address the waveform
    uint32_t phase_inc = 0;
    uint32_t eg_mask = ~0u;  // the envelope may step at samples where (clock & eg_mask) == 0
    uint16_t level = kMaxLevel;
    uint16_t base_att = 0;  // total level plus key scale level, envelope units
    uint16_t sustain_level = 0;
    int16_t out = 0;
    int16_t prev_out = 0;
    uint8_t am_mask = 0;    // FFh when the operator follows the tremolo
    uint8_t rate = 0;       // effective envelope rate 0..63 of the current stage
    uint8_t wave = 0;
    EgStage stage = EgStage::Release;
    KeyEvent key_event = KeyEvent::None;
    uint8_t reg20 = 0, reg40 = 0, reg60 = 0, reg80 = 0, regE0 = 0;
};
static_assert(sizeof(Operator) == 32, "two operators to a cache line's half keep the render loop lean");

struct Channel {
    std::array<Operator, 2> op;  // modulator, carrier
    uint16_t fnum = 0;
    uint8_t block = 0;
    uint8_t feedback = 0;
    bool key = false;
    bool additive = false;
};

// One waveform sample at 10-bit phase `index`, attenuation `att` (1/256 octave units) added in
// the log domain, then back to linear. The lower half-wave inverts the magnitude's bits: one
// step below its negation, as on the chip.
[[gnu::always_inline]] inline int WaveOutput(const OplTables& t, const uint16_t* wave, unsigned index, unsigned att) {
    const uint16_t w = wave[index & 1023];
    const int negative = -static_cast<int>(w >> 15);
    return t.linear[(w & 0x1FFFu) + att] ^ negative;
}

// One operator sample: its phase plus the modulation.
[[gnu::always_inline]] inline int OperatorOutput(const OplTables& t, const uint16_t* wave, uint32_t phase,
                                                 int modulation, unsigned att) {
    return WaveOutput(t, wave, (phase >> 10) + static_cast<unsigned>(modulation), att);
}

inline unsigned EnvelopeAtt(const Operator& op, unsigned am) {
    return std::min<unsigned>(kMaxLevel, op.level + op.base_att + (am & op.am_mask)) << 3;
}

}  // namespace opl_detail

struct OplSynth {
    const OplTables& tables = GetOplTables();
    std::array<opl_detail::Channel, opl_detail::kChannels> channels{};
    uint64_t samples = 0;
    bool wave_select = false;
    bool note_select = false;  // 08h bit 6: key scale number from F-number bit 8 instead of 9
    bool am_deep = false;
    bool am_deep_seen = false;  // the tremolo depth as the last sample rendered had it
    bool vib_deep = false;
    bool keys_changed = false;  // a key bit was written since the envelopes last looked
    bool rhythm = false;        // BDh bit 5: channels 6-8 play the five drums
    uint8_t drum_keys = 0;      // BDh bits 4-0: bass drum, snare, tom-tom, cymbal, hi-hat
    uint8_t vib_pos = 0;
    uint16_t cymbal_phase = 0;  // the top cymbal's 10-bit phase of the sample before
    uint32_t noise = 1;         // the chip's 23-bit noise register
    // Timer 1 as far as CSM mode (08h bit 7) keys the channels by it.
    bool csm = false;
    bool csm_key = false;  // timer 1 overflowed at the sample being rendered: every operator keyed
    bool timer1_running = false;
    uint32_t timer1_period = 1024;  // samples: 4 per count of 256 - register 02h
    uint64_t timer1_next = 0;       // the sample of its next overflow
};

namespace opl_detail {

// Lets the envelopes see the key bits as they are now (channel, drum and CSM keys) at the sample
// about to render; true when that changes an operator, which then FinishKeys applies after it.
bool SampleKeys(OplSynth& s);
void FinishKeys(OplSynth& s);

// Registers 02h and 04h: timer 1's preset, its start and stop.
void WriteTimer(OplSynth& s, uint8_t reg, uint8_t value);

// Before samples [s.samples, s.samples + n) render: keys and unkeys the channels for CSM mode
// (setting `keys` when that changes an operator), and gives how many of them may render before
// timer 1 next overflows.
size_t CsmChunk(OplSynth& s, size_t n, bool& keys);

// One step of an operator's envelope at sample `clock`.
void EnvelopeStep(const OplSynth& s, const Channel& ch, Operator& op, uint32_t clock);

// Adds `n` samples of the five drums (channels 6-8 in rhythm mode) to `mix`.
void RenderRhythm(OplSynth& s, int* mix, size_t n, uint32_t clock, unsigned am);

// Runs the noise register on through `n` samples in which no drum listens to it.
void SkipNoise(OplSynth& s, size_t n);

}  // namespace opl_detail
