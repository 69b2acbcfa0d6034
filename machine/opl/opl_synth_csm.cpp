// CSM mode (08h bit 7): each overflow of timer 1 keys every operator of every channel for one
// sample, so an operator not keyed by its channel starts its attack there and goes into release
// at the next sample. The synthesizer keeps its own timer 1 from the register writes, counting
// in the chip's steps of 4 samples (288 clocks, 80.5 us).
#include <algorithm>

#include "machine/opl/opl_synth_state.h"

using namespace opl_detail;

namespace {

// Brings the next overflow up to the present at the period in force since the last reload.
void CatchUp(OplSynth& s) {
    if (!s.timer1_running || s.timer1_next >= s.samples) return;
    const uint64_t late = s.samples - s.timer1_next;
    s.timer1_next += (late + s.timer1_period - 1) / s.timer1_period * s.timer1_period;
}

}  // namespace

void opl_detail::WriteTimer(OplSynth& s, uint8_t reg, uint8_t value) {
    if (reg == 0x02) {
        // The running count ends as it was loaded; the new preset takes over at the reload.
        CatchUp(s);
        s.timer1_period = (256u - value) * 4;
        return;
    }
    if (value & 0x80) return;  // resets the flags; the other bits are ignored with it
    const bool start = (value & 0x01) != 0;
    if (start && !s.timer1_running) s.timer1_next = s.samples + s.timer1_period;
    s.timer1_running = start;
}

size_t opl_detail::CsmChunk(OplSynth& s, size_t n, bool& keys) {
    if (s.csm_key) {
        s.csm_key = false;
        keys = SampleKeys(s);
    }
    if (!s.csm || !s.timer1_running) return n;
    CatchUp(s);
    if (s.timer1_next == s.samples) {
        s.timer1_next += s.timer1_period;
        s.csm_key = true;
        keys = SampleKeys(s);
        return 1;
    }
    return static_cast<size_t>(std::min<uint64_t>(n, s.timer1_next - s.samples));
}
