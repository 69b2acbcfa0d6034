#include "machine/opl/opl_synth.h"

#include <algorithm>
#include <array>

#include "machine/opl/opl_synth_state.h"

using namespace opl_detail;

namespace {

constexpr uint64_t kNsPerSecond = 1000000000ull;

// The size of an envelope step at envelope clock `clock` (the sample number less 3): 0 for none,
// else a decay of 2^(n-1) units or an attack of a 2^(n-4) share of the way to the top. Rates below
// 48 step 1 every 2^(12 - rate/4) samples in the 4-, 5-, 6- and 7-in-8 patterns of their low
// bits; from 48 on the chip's counter gives every sample a step, the low bits raising some of
// them one size, capped at 3: rates 60-63 all fall 4 units a sample.
unsigned EgShift(unsigned rate, uint32_t clock) {
    const unsigned group = rate >> 2;
    if (group == 0) return 0;
    if (group < 12) {
        const unsigned shift = 12 - group;
        if (clock & ((1u << shift) - 1)) return 0;
        return (kOplEgStepPattern[rate & 3] >> ((clock >> shift) & 7)) & 1;
    }
    constexpr uint8_t kRaise[4] = {0b0000, 0b0001, 0b0101, 0b0111};  // by the counter's bits 2-1
    const unsigned shift = (group & 3) + ((kRaise[rate & 3] >> (((clock + 1) >> 1) & 3)) & 1);
    if (shift == 0) return (clock + 1) & 1;  // every other sample
    return std::min(shift, 3u);
}

uint32_t RateMask(unsigned rate) {
    const unsigned group = rate >> 2;
    if (group == 0) return ~0u;
    return group < 12 ? (1u << (12 - group)) - 1 : 0;
}

// The chip's envelope changes stage (attack to decay at the top, decay to sustain at the sustain
// level) and drops the last 1.5 dB to the bottom at the sample after the one that got it there,
// whatever the rate: such an operator is looked at every sample until then.
bool FollowUpDue(const Operator& op) {
    switch (op.stage) {
    case EgStage::Attack: return op.level == 0;
    case EgStage::Decay:
        if ((op.level >> 4) == (op.sustain_level >> 4)) return true;
        [[fallthrough]];
    default: return (op.level & 0x1F8) == 0x1F8 && op.level != kMaxLevel;
    }
}

unsigned KeyScaleNumber(const OplSynth& s, const Channel& ch) {
    return ch.block * 2u + ((ch.fnum >> (s.note_select ? 8 : 9)) & 1);
}

void UpdateRate(const OplSynth& s, const Channel& ch, Operator& op) {
    unsigned reg = 0;
    switch (op.stage) {
    case EgStage::Attack: reg = op.reg60 >> 4; break;
    case EgStage::Decay: reg = op.reg60 & 15; break;
    case EgStage::Sustain: reg = (op.reg20 & 0x20) ? 0 : op.reg80 & 15; break;
    case EgStage::Release: reg = op.reg80 & 15; break;
    }
    const unsigned ksn = KeyScaleNumber(s, ch);
    const unsigned offset = (op.reg20 & 0x10) ? ksn : ksn >> 2;
    op.rate = reg == 0 ? 0 : static_cast<uint8_t>(std::min(63u, reg * 4 + offset));
    op.eg_mask = FollowUpDue(op) ? 0 : RateMask(op.rate);
}

void EnterStage(const OplSynth& s, const Channel& ch, Operator& op, EgStage stage) {
    op.stage = stage;
    UpdateRate(s, ch, op);
}

unsigned KeyScaleAtt(const Channel& ch, uint8_t reg40) {
    // The table gives block 8's values: 6 dB (8 units) less for each block below.
    const int base = kOplKslBase[ch.fnum >> 6] - 8 * (8 - ch.block);
    if (base <= 0) return 0;
    switch (reg40 >> 6) {
    case 1: return static_cast<unsigned>(base) << 1;  // 3 dB/octave
    case 2: return static_cast<unsigned>(base);       // 1.5 dB/octave
    case 3: return static_cast<unsigned>(base) << 2;  // 6 dB/octave
    default: return 0;
    }
}

int VibratoOffset(unsigned fnum, unsigned pos, bool deep) {
    int range = static_cast<int>((fnum >> 7) & 7);
    if (!deep) range >>= 1;
    switch (pos) {
    case 1: case 3: return range >> 1;
    case 2: return range;
    case 5: case 7: return -(range >> 1);
    case 6: return -range;
    default: return 0;
    }
}

void UpdatePhaseInc(const OplSynth& s, const Channel& ch, Operator& op) {
    int fnum = ch.fnum;
    if (op.reg20 & 0x40) fnum += VibratoOffset(ch.fnum, s.vib_pos, s.vib_deep);
    // The chip adds half of this each sample and drops the low bit, which only the multiplier of
    // one half (an odd product) loses.
    const uint32_t inc = ((static_cast<uint32_t>(fnum) << ch.block) >> 1) * kOplMultiplierX2[op.reg20 & 15];
    op.phase_inc = inc & ~1u;
}

void UpdateOperator(const OplSynth& s, const Channel& ch, Operator& op) {
    UpdatePhaseInc(s, ch, op);
    const unsigned sl = op.reg80 >> 4;
    op.sustain_level = static_cast<uint16_t>((sl == 15 ? 31 : sl) << 4);
    UpdateRate(s, ch, op);  // after the sustain level, which it may find reached
    op.base_att = static_cast<uint16_t>(((op.reg40 & 63u) << 2) + KeyScaleAtt(ch, op.reg40));
    op.am_mask = (op.reg20 & 0x80) ? 0xFF : 0;
    op.wave = s.wave_select ? (op.regE0 & 3) : 0;
}

void UpdateChannel(const OplSynth& s, Channel& ch) {
    for (Operator& op : ch.op) UpdateOperator(s, ch, op);
}

void UpdateAll(OplSynth& s) {
    for (Channel& ch : s.channels) UpdateChannel(s, ch);
}

// Operator registers come in three groups of six; the carrier is three slots after its modulator.
Operator* OperatorAt(OplSynth& s, unsigned offset, Channel** channel) {
    const unsigned group = offset >> 3, slot = offset & 7;
    if (group > 2 || slot > 5) return nullptr;
    Channel& ch = s.channels[group * 3 + slot % 3];
    *channel = &ch;
    return &ch.op[slot / 3];
}

void WriteOperator(OplSynth& s, uint8_t reg, uint8_t value) {
    Channel* ch = nullptr;
    Operator* op = OperatorAt(s, reg & 0x1F, &ch);
    if (!op) return;
    switch (reg & 0xE0) {
    case 0x20: op->reg20 = value; break;
    case 0x40: op->reg40 = value; break;
    case 0x60: op->reg60 = value; break;
    case 0x80: op->reg80 = value; break;
    case 0xE0: op->regE0 = value; break;
    default: return;
    }
    UpdateOperator(s, *ch, *op);
}

void WriteChannel(OplSynth& s, uint8_t reg, uint8_t value) {
    const unsigned index = reg & 0x0F;
    if (index >= kChannels) return;
    Channel& ch = s.channels[index];
    switch (reg & 0xF0) {
    case 0xA0: ch.fnum = static_cast<uint16_t>((ch.fnum & 0x300) | value); break;
    case 0xB0: {
        ch.fnum = static_cast<uint16_t>((ch.fnum & 0xFF) | ((value & 3u) << 8));
        ch.block = (value >> 2) & 7;
        ch.key = (value & 0x20) != 0;
        s.keys_changed = true;
        UpdateChannel(s, ch);
        return;
    }
    case 0xC0:
        ch.feedback = (value >> 1) & 7;
        ch.additive = (value & 1) != 0;
        return;
    default: return;
    }
    UpdateChannel(s, ch);
}

// The tremolo's attenuation at the current sample, in envelope units. The chip works it out at
// the end of each sample for the next, so a new depth from BDh is heard one sample late.
unsigned Tremolo(const OplSynth& s) {
    // A triangle over 210 steps of 64 samples: 3.7 Hz, 0..26 units (4.8 dB) or 0..6 (1 dB).
    const unsigned pos = static_cast<unsigned>((s.samples >> 6) % 210);
    const unsigned tri = pos < 105 ? pos : 210 - pos;
    return s.am_deep_seen ? tri >> 2 : tri >> 4;
}

void UpdateVibrato(OplSynth& s) {
    // Eight steps of 1024 samples: 6.1 Hz.
    s.vib_pos = static_cast<uint8_t>((s.samples >> 10) & 7);
    for (Channel& ch : s.channels)
        for (Operator& op : ch.op)
            if (op.reg20 & 0x40) UpdatePhaseInc(s, ch, op);
}

}  // namespace

// The chip's envelopes look at the key bits once per sample: a key seen on starts the attack of
// an operator in release (at once to the top for rates 60-63, else from the current level), a
// key seen off releases it, each from the next sample on; the sample that sees it takes no
// attack step, and a key-on restarts the phase after it. A key turned off and on again between
// two samples is never seen off. In rhythm mode the drum bits key operators of channels 6-8
// besides the channels' own key bits, and in CSM mode a timer 1 overflow keys them all.
bool opl_detail::SampleKeys(OplSynth& s) {
    constexpr uint8_t kDrumBits[3][2] = {{0x10, 0x10}, {0x01, 0x08}, {0x04, 0x02}};  // BD; HH, SD; TT, TC
    const uint8_t drums = s.rhythm ? s.drum_keys : 0;
    bool any = false;
    for (int c = 0; c < kChannels; ++c) {
        Channel& ch = s.channels[c];
        for (int k = 0; k < 2; ++k) {
            Operator& op = ch.op[k];
            const bool key = ch.key || s.csm_key || (c >= 6 && (drums & kDrumBits[c - 6][k]));
            op.key_event = KeyEvent::None;
            if (key && op.stage == EgStage::Release) op.key_event = KeyEvent::On;
            if (!key && op.stage != EgStage::Release) op.key_event = KeyEvent::Off;
            any = any || op.key_event != KeyEvent::None;
        }
    }
    s.keys_changed = false;
    return any;
}

void opl_detail::FinishKeys(OplSynth& s) {
    for (Channel& ch : s.channels) {
        for (Operator& op : ch.op) {
            if (op.key_event == KeyEvent::On) {
                op.phase = op.phase_inc;  // restarted at the sample that saw the key
                EnterStage(s, ch, op, EgStage::Attack);
                if (op.rate >= 60) {
                    op.level = 0;
                    op.eg_mask = 0;  // on to the decay at the next sample
                }
            } else if (op.key_event == KeyEvent::Off) {
                EnterStage(s, ch, op, EgStage::Release);
            }
            op.key_event = KeyEvent::None;
        }
    }
}

// Out of line as a whole: inlining even its first test into the render loops spills their lanes.
[[gnu::noinline]] void opl_detail::EnvelopeStep(const OplSynth& s, const Channel& ch, Operator& op, uint32_t clock) {
    // The sample that sees a key-on takes no step; nor does an attack that sees its key off.
    if (op.key_event == KeyEvent::On || (op.key_event == KeyEvent::Off && op.stage == EgStage::Attack)) return;
    const unsigned old = op.level;
    const bool bottom = (old & 0x1F8) == 0x1F8;
    const unsigned shift = EgShift(op.rate, clock);
    unsigned level = old;
    switch (op.stage) {
    case EgStage::Attack:
        if (old == 0) {
            EnterStage(s, ch, op, EgStage::Decay);
            return;
        }
        // Rates 60-63 reach the top only at the key-on itself.
        if (shift && op.rate < 60) {
            const int l = static_cast<int>(old);
            level = static_cast<unsigned>(l + (~l >> (4 - shift)));
        }
        break;
    case EgStage::Decay:
        if (bottom) level = kMaxLevel;
        if ((old >> 4) == (op.sustain_level >> 4)) {
            op.level = static_cast<uint16_t>(level);
            EnterStage(s, ch, op, EgStage::Sustain);
            return;
        }
        if (!bottom && shift) level = old + (1u << (shift - 1));
        break;
    case EgStage::Sustain:
    case EgStage::Release:
        if (bottom) level = kMaxLevel;
        else if (shift) level = old + (1u << (shift - 1));
        break;
    }
    op.level = static_cast<uint16_t>(level & kMaxLevel);
    op.eg_mask = FollowUpDue(op) ? 0 : RateMask(op.rate);
}

namespace {

// The hot state of one sounding channel while a chunk renders.
struct Lane {
    Channel* ch;
    const uint16_t* mod_wave;
    const uint16_t* car_wave;
    int fb_mask, fb_shift, add_mask;
    unsigned mod_att, car_att;
    int out, prev;
};

Lane StartLane(const OplSynth& s, Channel& ch, unsigned am) {
    const OplTables& t = s.tables;
    return Lane{&ch,
                t.wave[ch.op[0].wave].data(),
                t.wave[ch.op[1].wave].data(),
                ch.feedback ? -1 : 0,
                ch.feedback ? 9 - ch.feedback : 0,
                ch.additive ? -1 : 0,
                EnvelopeAtt(ch.op[0], am),
                EnvelopeAtt(ch.op[1], am),
                ch.op[0].out,
                ch.op[0].prev_out};
}

// One sample of N channels.
template <size_t N>
[[gnu::always_inline]] inline int LaneSample(const OplTables& t, std::array<Lane, N>& lanes) {
    int sum = 0;
    for (Lane& l : lanes) {
        Operator& mod = l.ch->op[0];
        Operator& car = l.ch->op[1];
        const int mod_out = OperatorOutput(t, l.mod_wave, mod.phase, ((l.out + l.prev) >> l.fb_shift) & l.fb_mask, l.mod_att);
        l.prev = l.out;
        l.out = mod_out;
        sum += OperatorOutput(t, l.car_wave, car.phase, mod_out & ~l.add_mask, l.car_att) + (mod_out & l.add_mask);
        mod.phase += mod.phase_inc;
        car.phase += car.phase_inc;
    }
    return sum;
}

// Adds `n` samples of N channels to `mix`. Several channels at once let the processor overlap
// their feedback paths, each of which waits on its own previous sample. Between the samples at
// which one of their envelopes may step, the samples render without looking at the envelopes.
// The tremolo level `am` is the same for the whole chunk.
template <size_t N>
void RenderLanes(const OplSynth& s, std::array<Lane, N> lanes, int* mix, size_t n, uint32_t clock, unsigned am) {
    const OplTables& t = s.tables;
    for (size_t i = 0; i < n;) {
        size_t quiet = n - i;
        for (const Lane& l : lanes)
            for (const Operator& op : l.ch->op) quiet = std::min<size_t>(quiet, (0u - clock) & op.eg_mask);
        for (const size_t end = i + quiet; i < end; ++i, ++clock) mix[i] += LaneSample(t, lanes);
        if (i == n) break;
        mix[i] += LaneSample(t, lanes);
        for (Lane& l : lanes) {
            for (int k = 0; k < 2; ++k) {
                Operator& op = l.ch->op[k];
                if ((clock & op.eg_mask) != 0) continue;
                EnvelopeStep(s, *l.ch, op, clock);
                (k == 0 ? l.mod_att : l.car_att) = EnvelopeAtt(op, am);
            }
        }
        ++i;
        ++clock;
    }
    for (Lane& l : lanes) {
        l.ch->op[0].out = static_cast<int16_t>(l.out);
        l.ch->op[0].prev_out = static_cast<int16_t>(l.prev);
    }
}

// Renders up to 64 samples that share one tremolo step.
void RenderChunk(OplSynth& s, int* mix, size_t n) {
    if ((s.samples & 1023) == 0) UpdateVibrato(s);
    std::fill(mix, mix + n, 0);
    const uint32_t clock = static_cast<uint32_t>(s.samples) - 3;  // the chip's envelope counter
    const unsigned am = Tremolo(s);
    std::array<Lane, kChannels> lanes;
    size_t count = 0;
    const int melodic = s.rhythm ? 6 : kChannels;
    // Every channel renders, silent ones too: at the bottom of their envelopes they still give
    // the chip's inverted zero (-1) on their lower half-waves, and their phases run on.
    for (int c = 0; c < melodic; ++c) lanes[count++] = StartLane(s, s.channels[c], am);
    size_t k = 0;
    for (; k + 3 <= count; k += 3) RenderLanes<3>(s, {lanes[k], lanes[k + 1], lanes[k + 2]}, mix, n, clock, am);
    if (count - k == 2) RenderLanes<2>(s, {lanes[k], lanes[k + 1]}, mix, n, clock, am);
    if (count - k == 1) RenderLanes<1>(s, {lanes[k]}, mix, n, clock, am);
    if (s.rhythm) {
        RenderRhythm(s, mix, n, clock, am);
    } else {
        SkipNoise(s, n);
    }
    s.samples += n;
}

uint64_t SampleAtNs(uint64_t time_ns) {
    const uint64_t whole = time_ns / kNsPerSecond, part = time_ns % kNsPerSecond;
    return whole * kOplSampleRateHz + (part * kOplSampleRateHz + kNsPerSecond - 1) / kNsPerSecond;
}

void RenderTo(OplSynth& s, uint64_t sample, std::vector<int16_t>& out) {
    if (sample <= s.samples) return;
    const size_t start = out.size();
    out.resize(start + static_cast<size_t>(sample - s.samples));
    OplSynthGenerate(s, std::span<int16_t>(out).subspan(start));
}

}  // namespace

void OplSynthDeleter::operator()(OplSynth* s) const { delete s; }

OplSynthPtr CreateOplSynth() {
    OplSynthPtr s(new OplSynth);
    UpdateAll(*s);
    return s;
}

void OplSynthWrite(OplSynth& s, uint8_t reg, uint8_t value) {
    switch (reg & 0xF0) {
    case 0x00:
        if (reg == 0x01) {
            s.wave_select = (value & 0x20) != 0;
            UpdateAll(s);
        } else if (reg == 0x02 || reg == 0x04) {
            WriteTimer(s, reg, value);
        } else if (reg == 0x08) {
            s.csm = (value & 0x80) != 0;
            s.note_select = (value & 0x40) != 0;
            UpdateAll(s);
        }
        return;
    case 0xA0: case 0xB0: case 0xC0:
        if (reg == 0xBD) {
            s.am_deep = (value & 0x80) != 0;
            s.vib_deep = (value & 0x40) != 0;
            s.rhythm = (value & 0x20) != 0;
            s.drum_keys = value & 0x1F;
            s.keys_changed = true;
            UpdateVibrato(s);
            return;
        }
        WriteChannel(s, reg, value);
        return;
    default:
        if (reg >= 0x20 && reg < 0xA0) WriteOperator(s, reg, value);
        if (reg >= 0xE0) WriteOperator(s, reg, value);
        return;
    }
}

void OplSynthGenerate(OplSynth& s, std::span<int16_t> out) {
    std::array<int, 64> mix;
    for (size_t done = 0; done < out.size();) {
        // A sample that sees a key change renders alone, the change taking effect after it.
        bool keys = s.keys_changed && SampleKeys(s);
        size_t n = CsmChunk(s, std::min<size_t>(out.size() - done, 64 - (s.samples & 63)), keys);
        if (keys || s.am_deep != s.am_deep_seen) n = 1;
        RenderChunk(s, mix.data(), n);
        if (keys) FinishKeys(s);
        s.am_deep_seen = s.am_deep;
        for (size_t i = 0; i < n; ++i) out[done + i] = static_cast<int16_t>(std::clamp(mix[i], -32768, 32767));
        done += n;
    }
}

uint64_t OplSynthSampleCount(const OplSynth& s) { return s.samples; }

uint64_t OplSynthTimeNs(const OplSynth& s) {
    return s.samples / kOplSampleRateHz * kNsPerSecond + s.samples % kOplSampleRateHz * kNsPerSecond / kOplSampleRateHz;
}

void OplSynthRenderWrites(OplSynth& s, std::span<const OplRegWrite> writes, uint64_t until_ns,
                          std::vector<int16_t>& out) {
    for (const OplRegWrite& w : writes) {
        RenderTo(s, SampleAtNs(w.time_ns), out);
        OplSynthWrite(s, w.reg, w.value);
    }
    RenderTo(s, SampleAtNs(until_ns), out);
}
