// Rhythm mode (BDh bit 5): channel 6 plays the bass drum with both operators; the hi-hat and
// the snare take channel 7's operators, the tom-tom and the top cymbal channel 8's. The hi-hat,
// snare and cymbal do not play their own phase: the chip builds it from bits of the hi-hat's
// and the cymbal's phases and from its noise register. Each drum comes out at twice an
// operator's level, as the chip adds it twice.
#include <array>

#include "machine/opl/opl_synth_state.h"

using namespace opl_detail;

namespace {

// The noise register shifts right once per operator slot, its new bit 22 the xor of bits 0 and
// 14: 36 times a sample, as the die of the OPL3 (the only one of the family traced cycle by
// cycle) does it; the hi-hat (slot 13) and the snare (slot 16) hear its bit 0 at their slots.
// Nine steps at once: each new bit still comes from bits of the register as it was.
constexpr uint32_t NineNoiseSteps(uint32_t r) {
    const uint32_t fresh = (r ^ (r >> 14)) & 0x1FF;
    return (r >> 9) | (fresh << 14);
}

constexpr uint32_t NextSampleNoise(uint32_t r) {
    return NineNoiseSteps(NineNoiseSteps(NineNoiseSteps(NineNoiseSteps(r))));
}

// The register is linear in its bits, so 64 samples of it are the xor of what 64 samples make of
// each of its bits alone.
constexpr std::array<uint32_t, 23> kNoiseAfter64 = [] {
    std::array<uint32_t, 23> after{};
    for (unsigned bit = 0; bit < after.size(); ++bit) {
        uint32_t r = 1u << bit;
        for (int i = 0; i < 64; ++i) r = NextSampleNoise(r);
        after[bit] = r;
    }
    return after;
}();

unsigned Bit(unsigned value, unsigned bit) { return (value >> bit) & 1; }

// The hi-hat's and the cymbal's phase select: a one where the pairs of phase bits differ.
unsigned PhaseSelect(unsigned hihat, unsigned cymbal) {
    return (Bit(hihat, 2) ^ Bit(hihat, 7)) | (Bit(hihat, 3) ^ Bit(cymbal, 5)) | (Bit(cymbal, 3) ^ Bit(cymbal, 5));
}

}  // namespace

void opl_detail::SkipNoise(OplSynth& s, size_t n) {
    if (n == 64) {
        uint32_t r = 0;
        for (unsigned bit = 0; bit < kNoiseAfter64.size(); ++bit) r ^= kNoiseAfter64[bit] & (0u - ((s.noise >> bit) & 1));
        s.noise = r;
        return;
    }
    for (size_t i = 0; i < n; ++i) s.noise = NextSampleNoise(s.noise);
}

void opl_detail::RenderRhythm(OplSynth& s, int* mix, size_t n, uint32_t clock, unsigned am) {
    const OplTables& t = s.tables;
    Channel& bass = s.channels[6];
    Channel& ch7 = s.channels[7];
    Channel& ch8 = s.channels[8];
    Operator& hihat = ch7.op[0];
    Operator& snare = ch7.op[1];
    Operator& tom = ch8.op[0];
    Operator& cymbal = ch8.op[1];
    struct Voice {
        Channel* ch;
        Operator* op;
        const uint16_t* wave;
        unsigned att;
    };
    std::array<Voice, 6> v{};
    const std::array<Operator*, 6> ops = {&bass.op[0], &bass.op[1], &hihat, &snare, &tom, &cymbal};
    for (size_t k = 0; k < v.size(); ++k)
        v[k] = Voice{k < 2 ? &bass : k < 4 ? &ch7 : &ch8, ops[k], t.wave[ops[k]->wave].data(), EnvelopeAtt(*ops[k], am)};
    // The bass drum is an ordinary channel, except that in additive connection only its carrier
    // is heard.
    const int fb_mask = bass.feedback ? -1 : 0, fb_shift = bass.feedback ? 9 - bass.feedback : 0;
    const int mod_mask = bass.additive ? 0 : -1;
    int out = bass.op[0].out, prev = bass.op[0].prev_out;
    int hihat_out = hihat.out, hihat_prev = hihat.prev_out, tom_out = tom.out, tom_prev = tom.prev_out;
    for (size_t i = 0; i < n; ++i, ++clock) {
        const int mod_out = OperatorOutput(t, v[0].wave, bass.op[0].phase, ((out + prev) >> fb_shift) & fb_mask, v[0].att);
        prev = out;
        out = mod_out;
        int sum = OperatorOutput(t, v[1].wave, bass.op[1].phase, mod_out & mod_mask, v[1].att);

        // The hi-hat comes before the cymbal in the chip's slot order, so it sees the cymbal's
        // phase of the sample before; the snare and the hi-hat hear the noise at their slots.
        const unsigned h = hihat.phase >> 10, c = cymbal.phase >> 10;
        const unsigned hihat_select = PhaseSelect(h, s.cymbal_phase);
        const unsigned cymbal_select = PhaseSelect(h, c);
        const unsigned h8 = Bit(h, 8);
        hihat_prev = hihat_out;
        tom_prev = tom_out;
        hihat_out = WaveOutput(t, v[2].wave, (hihat_select << 9) | ((hihat_select ^ Bit(s.noise, 13)) ? 0xD0 : 0x34), v[2].att);
        tom_out = OperatorOutput(t, v[4].wave, tom.phase, 0, v[4].att);
        sum += hihat_out + tom_out;
        sum += WaveOutput(t, v[3].wave, (h8 << 9) | ((h8 ^ Bit(s.noise, 16)) << 8), v[3].att);
        sum += WaveOutput(t, v[5].wave, (cymbal_select << 9) | 0x80, v[5].att);
        mix[i] += 2 * sum;
        s.cymbal_phase = static_cast<uint16_t>(c & 1023);
        s.noise = NextSampleNoise(s.noise);

        for (Voice& voice : v) {
            Operator& op = *voice.op;
            op.phase += op.phase_inc;
            if ((clock & op.eg_mask) != 0) continue;
            EnvelopeStep(s, *voice.ch, op, clock);
            voice.att = EnvelopeAtt(op, am);
        }
    }
    bass.op[0].out = static_cast<int16_t>(out);
    bass.op[0].prev_out = static_cast<int16_t>(prev);
    // Channels 7 and 8 keep their modulators' last outputs as feedback for melodic play.
    hihat.out = static_cast<int16_t>(hihat_out);
    hihat.prev_out = static_cast<int16_t>(hihat_prev);
    tom.out = static_cast<int16_t>(tom_out);
    tom.prev_out = static_cast<int16_t>(tom_prev);
}
