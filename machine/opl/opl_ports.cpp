// The OPL2 chip as the ports 388h/389h show it: the register file, the two timers with their
// status flags, and the time-stamped register writes the synthesizer plays.
#include <algorithm>

#include "machine/machine_state.h"

namespace {

constexpr int64_t kTimer1UnitNs = 80 * 1000;
constexpr int64_t kTimer2UnitNs = 320 * 1000;
constexpr uint8_t kFlagIrq = 0x80;
constexpr uint8_t kFlagTimer1 = 0x40;
constexpr uint8_t kFlagTimer2 = 0x20;
// The low status bits of a YM3812 (an OPL3 reads 0 there).
constexpr uint8_t kStatusLowBits = 0x06;
// A host that never drains the writes must not grow without end.
constexpr size_t kMaxQueuedWrites = size_t{1} << 20;

int64_t Now(const Machine& m) { return static_cast<int64_t>(pc::NowNs(m)); }

// The first overflow at or after `from`.
int64_t NextOverflow(const pc::OplTimer& t, int64_t from) {
    int64_t k = (from - t.base_ns + t.period_ns - 1) / t.period_ns;
    if (k < 1) k = 1;
    return t.base_ns + k * t.period_ns;
}

void UpdateTimer(Machine& m, pc::OplTimer& t, uint8_t mask_bit, uint8_t flag) {
    if (!t.running || (m.opl.regs[4] & mask_bit)) return;
    if (NextOverflow(t, t.armed_from_ns) <= Now(m)) m.opl.flags |= flag | kFlagIrq;
}

void UpdateFlags(Machine& m) {
    UpdateTimer(m, m.opl.timer1, 0x40, kFlagTimer1);
    UpdateTimer(m, m.opl.timer2, 0x20, kFlagTimer2);
}

void SetPreset(Machine& m, pc::OplTimer& t, uint8_t preset, int64_t unit_ns) {
    t.preset = preset;
    int64_t period = (256 - preset) * unit_ns;
    if (t.running) {
        // The running count ends as it was loaded; the new preset takes over at the reload.
        int64_t reload = NextOverflow(t, Now(m));
        t.base_ns = reload - period;
    }
    t.period_ns = period;
}

void Control(Machine& m, uint8_t value) {
    pc::OplState& opl = m.opl;
    if (value & 0x80) {
        // The other bits are ignored with the reset; overflows so far have been seen.
        opl.flags = 0;
        opl.timer1.armed_from_ns = opl.timer2.armed_from_ns = Now(m) + 1;
        return;
    }
    uint8_t old = opl.regs[4];
    opl.regs[4] = value;
    struct Bits {
        pc::OplTimer& timer;
        uint8_t start, mask;
        int64_t unit_ns;
    };
    for (Bits b : {Bits{opl.timer1, 0x01, 0x40, kTimer1UnitNs},
                   Bits{opl.timer2, 0x02, 0x20, kTimer2UnitNs}}) {
        bool start = value & b.start;
        if (start && !b.timer.running) {
            b.timer.running = true;
            b.timer.period_ns = (256 - b.timer.preset) * b.unit_ns;
            b.timer.base_ns = Now(m);
            b.timer.armed_from_ns = Now(m);
        } else if (!start) {
            b.timer.running = false;
        }
        if ((old & b.mask) && !(value & b.mask)) b.timer.armed_from_ns = Now(m);
    }
}

// Inside a timer interrupt a write is stamped with the time the tick was due plus what the
// handler has spent so far, not with the time the tick happened to be delivered: music keeps its
// time to the sample when the program is busy, and a tick's writes come spaced as on a card. The
// stamps never go back, so the synthesizer gets the writes in the order the program made them.
void QueueWrite(Machine& m, uint8_t reg, uint8_t value) {
    uint64_t at_ns = pc::NowNs(m);
    if (m.cpu.timer_handler)
        at_ns = m.cpu.tick_due_ns + (m.clock.charged_ns - m.cpu.tick_charged_from_ns);
    at_ns = std::max(at_ns, m.opl.last_write_ns);
    m.opl.last_write_ns = at_ns;
    std::lock_guard lock(m.host.mutex);
    auto& queue = m.host.opl_writes;
    if (queue.size() >= kMaxQueuedWrites) queue.erase(queue.begin(), queue.begin() + queue.size() / 2);
    queue.push_back(OplRegWrite{at_ns / pc::kNsPerUs, at_ns, reg, value});
}

}  // namespace

namespace pc {

void OplPortWrite(Machine& m, uint16_t port, uint8_t value) {
    OplState& opl = m.opl;
    if (!opl.present) return;
    if (port == 0x388) {
        opl.index = value;
        return;
    }
    UpdateFlags(m);
    switch (opl.index) {
    case 0x02:
        SetPreset(m, opl.timer1, value, kTimer1UnitNs);
        opl.regs[2] = value;
        break;
    case 0x03:
        SetPreset(m, opl.timer2, value, kTimer2UnitNs);
        opl.regs[3] = value;
        break;
    case 0x04:
        Control(m, value);
        break;
    default:
        opl.regs[opl.index] = value;
        break;
    }
    QueueWrite(m, opl.index, value);
}

uint8_t OplPortRead(Machine& m, uint16_t port) {
    if (!m.opl.present || port != 0x388) return 0xFF;
    UpdateFlags(m);
    return m.opl.flags | kStatusLowBits;
}

}  // namespace pc

void DrainOplWrites(Machine& m, std::vector<OplRegWrite>& out) {
    std::lock_guard lock(m.host.mutex);
    out.insert(out.end(), m.host.opl_writes.begin(), m.host.opl_writes.end());
    m.host.opl_writes.clear();
}

bool HasAdlib(const Machine& m) { return m.opl.present; }
