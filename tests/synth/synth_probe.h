// Setting up single voices on a fresh synthesizer and measuring what it renders.
#pragma once

#include <cstdint>
#include <vector>

#include "machine/opl/opl_synth.h"

struct OperatorSetup {
    uint8_t mult = 1;  // register value: 0 is one half, 1..15 as the chip's table
    bool sustain = true;  // EG type: hold at the sustain level
    bool ksr = false;
    bool tremolo = false;
    bool vibrato = false;
    uint8_t ksl = 0;  // register bits 7-6
    uint8_t total_level = 0;
    uint8_t attack = 15, decay = 0, sustain_level = 0, release = 15;
    uint8_t wave = 0;
};

struct VoiceSetup {
    // Silent: it never attacks, and as a half sine it has no lower half-wave whose inverted zero
    // (-1) would nudge the carrier's phase. Tests that play it set a whole new setup.
    OperatorSetup modulator{.attack = 0, .wave = 1};
    OperatorSetup carrier;
    uint16_t fnum = 512;
    uint8_t block = 4;
    uint8_t feedback = 0;
    bool additive = false;
    uint8_t depth = 0;  // BDh
};

void WriteOperator(OplSynth& s, unsigned channel, bool carrier, const OperatorSetup& op);
// Programs channel `channel` (registers, 01h = 20h, BDh) without keying it on.
void SetUpVoice(OplSynth& s, unsigned channel, const VoiceSetup& v);
void KeyOn(OplSynth& s, unsigned channel, const VoiceSetup& v);
void KeyOff(OplSynth& s, unsigned channel, const VoiceSetup& v);
std::vector<int16_t> Render(OplSynth& s, size_t samples);

// Expected frequency of an operator by the chip's formula F-number * 49716 * 2^(block - 20) * mult.
double ExpectedHz(uint16_t fnum, uint8_t block, double mult);

// Mean frequency from the rising zero crossings (interpolated) of samples [begin, end).
double MeasureHz(const std::vector<int16_t>& x, size_t begin, size_t end);

// Peak magnitude in dB below one operator at full level, per window of `window` samples.
std::vector<double> PeakDb(const std::vector<int16_t>& x, size_t window);

// Amplitude of the component at `hz` (Goertzel over the whole span) relative to full scale.
double ComponentLevel(const std::vector<int16_t>& x, size_t begin, size_t end, double hz);

// First index from `from` at which `db` is at or below `threshold`; -1 when never.
long FirstAtOrBelow(const std::vector<double>& db, size_t from, double threshold);
long FirstAtOrAbove(const std::vector<double>& db, size_t from, double threshold);

// Silence as the chip makes it: an operator at the bottom of its envelope still gives the
// inverted zero (-1) on its lower half-waves, so each sample from `from` on lies between
// -`voices` (the operators heard) and 0.
bool IsSilence(const std::vector<int16_t>& x, size_t from, int voices);

// The largest operator output (4084 at zero attenuation).
constexpr double kFullScale = 4084.0;
