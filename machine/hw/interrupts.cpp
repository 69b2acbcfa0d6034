// Interrupt vectors, CLI/STI, the PIT's channel 0 driving vector 8, the PIC's end of interrupt,
// and the delivery of what became due at an instruction boundary.
#include "machine/machine_state.h"

namespace pc {

namespace {

// Timer ticks that piled up while the program ran without calling the machine are caught up,
// each with the time it was due; a longer gap (a stopped process) or a handler slower than the
// timer is skipped over.
constexpr uint64_t kMaxTimerCatchUpNs = 250 * kNsPerMs;
constexpr int kMaxTicksPerBoundary = 32;

uint64_t TickTimeNs(const PitState& pit, uint64_t tick) {
    // Exact to the nanosecond over any run length: no drift from a rounded period.
    unsigned __int128 counts = static_cast<unsigned __int128>(tick) * pit.divisor;
    return pit.base_ns + static_cast<uint64_t>(counts * kNsPerSecond / kPitHz);
}

void BiosTimerHandler(void* context) {
    Machine& m = *static_cast<Machine*>(context);
    uint32_t ticks = 0;
    for (int i = 3; i >= 0; --i) ticks = (ticks << 8) | m.bda[kBdaTicks + i];
    ++ticks;
    if (ticks >= 0x1800B0) {
        ticks = 0;
        m.bda[kBdaMidnight] = 1;
    }
    for (int i = 0; i < 4; ++i) m.bda[kBdaTicks + i] = static_cast<uint8_t>(ticks >> (8 * i));
    OutPort(m, 0x20, 0x20);
}

// One period of channel 0 has ended: a new count takes over, and the PIC sees IRQ 0.
void TimerTick(Machine& m, uint64_t due_ns) {
    PitState& pit = m.pit;
    ++pit.ticks_since_base;
    if (pit.next_divisor) {
        pit.base_ns = due_ns;
        pit.ticks_since_base = 0;
        pit.divisor = pit.next_divisor;
        pit.next_divisor = 0;
    }
    if (!m.cpu.irq0_requested) {
        m.cpu.irq0_requested = true;
        m.cpu.irq0_due_ns = due_ns;
    }
}

bool Irq0Deliverable(const Machine& m) {
    return m.cpu.irq0_requested && !m.cpu.irq0_in_service && !(m.cpu.pic_mask & 1) &&
           InterruptsDeliverable(m);
}

void DeliverIrq0(Machine& m) {
    m.cpu.irq0_requested = false;
    m.cpu.irq0_in_service = true;
    ++m.cpu.timer_deliveries;
    NoteDelivery(m);
    struct TimerScope {
        Machine& m;
        bool was_timer;
        uint64_t was_due, was_charged_from;
        TimerScope(Machine& machine, uint64_t due)
            : m(machine),
              was_timer(machine.cpu.timer_handler),
              was_due(machine.cpu.tick_due_ns),
              was_charged_from(machine.cpu.tick_charged_from_ns) {
            m.cpu.timer_handler = true;
            m.cpu.tick_due_ns = due;
            m.cpu.tick_charged_from_ns = m.clock.charged_ns;
        }
        ~TimerScope() {
            m.cpu.timer_handler = was_timer;
            m.cpu.tick_due_ns = was_due;
            m.cpu.tick_charged_from_ns = was_charged_from;
        }
    } scope(m, m.cpu.irq0_due_ns);
    RunHandler(m, m.cpu.vectors[8]);
}

// Runs channel 0 up to now. Each due tick is delivered before the next one is looked at; while
// the request cannot be delivered (interrupts off, the last tick not acknowledged) further ticks
// are lost, as on the PIC.
void Resync(PitState& pit, uint64_t now_ns) {
    pit.base_ns = now_ns;
    pit.ticks_since_base = 0;
    if (pit.next_divisor) {
        pit.divisor = pit.next_divisor;
        pit.next_divisor = 0;
    }
}

void DeliverTimer(Machine& m) {
    PitState& pit = m.pit;
    if (NowNs(m) > TickTimeNs(pit, pit.ticks_since_base + 1) + kMaxTimerCatchUpNs)
        Resync(pit, NowNs(m));
    for (int delivered = 0;;) {
        if (Irq0Deliverable(m)) {
            if (++delivered > kMaxTicksPerBoundary) {
                Resync(pit, NowNs(m));
                break;
            }
            DeliverIrq0(m);
            continue;
        }
        uint64_t next = TickTimeNs(pit, pit.ticks_since_base + 1);
        if (next > NowNs(m)) break;
        TimerTick(m, next);
    }
}

}  // namespace

bool InterruptsDeliverable(const Machine& m) {
    return m.cpu.interrupts_enabled && m.cpu.handler_depth == 0 && !m.cpu.in_host_work;
}

void RunHandler(Machine& m, InterruptVector isr) {
    if (isr.handler) RunAsInterrupt(m, [&] { isr.handler(isr.context); });
}

void DeliverDue(Machine& m) {
    // The monitor's latch first: host work may take a screenshot of it. Host work waits for the
    // end of a handler, as the program would see it from its main loop.
    LatchRetraces(m);
    if (m.cpu.handler_depth == 0) RunDueHostWork(m);
    DeliverTimer(m);
    if (!InterruptsDeliverable(m)) return;
    TakeHostKeys(m);
    TakeHostMouse(m);
    DeliverMouseEvents(m);
}

uint64_t NextTimerTickNs(const Machine& m) {
    return TickTimeNs(m.pit, m.pit.ticks_since_base + 1);
}

uint64_t NextTimerWakeNs(const Machine& m, uint64_t slack_ns) {
    const uint64_t first = NextTimerTickNs(m);
    uint64_t wake = first;
    for (uint64_t n = 2; n <= kMaxTicksPerBoundary; ++n) {
        const uint64_t tick = TickTimeNs(m.pit, m.pit.ticks_since_base + n);
        if (tick - first > slack_ns) break;
        wake = tick;
    }
    return wake;
}

void ResetPit(Machine& m) {
    m.pit = PitState{};
    m.pit.base_ns = NowNs(m);
}

void InstallBiosVectors(Machine& m) {
    m.cpu.vectors.fill(InterruptVector{});
    m.cpu.vectors[8] = InterruptVector{BiosTimerHandler, &m};
}

void PitWrite(Machine& m, uint16_t port, uint8_t value) {
    PitState& pit = m.pit;
    if (port == 0x43) {
        if ((value >> 6) != 0) return;  // only channel 0 drives anything here
        uint8_t access = (value >> 4) & 3;
        if (access == 0) {
            uint64_t into = NowNs(m) - TickTimeNs(pit, pit.ticks_since_base);
            uint64_t elapsed_counts = into * kPitHz / kNsPerSecond;
            pit.latch_value = static_cast<uint16_t>(pit.divisor - elapsed_counts % pit.divisor);
            pit.latched = true;
            pit.latch_high_next = false;
            return;
        }
        pit.access_mode = access;
        pit.high_byte_next = access == 2;
        pit.restart_on_load = true;
        return;
    }
    uint32_t count = 0;
    if (pit.access_mode == 3 && !pit.high_byte_next) {
        pit.low_byte = value;
        pit.high_byte_next = true;
        return;
    }
    if (pit.access_mode == 1) {
        count = value;
    } else if (pit.access_mode == 2) {
        count = uint32_t{value} << 8;
    } else {
        count = pit.low_byte | (uint32_t{value} << 8);
        pit.high_byte_next = false;
    }
    if (count == 0) count = 65536;
    if (pit.restart_on_load) {
        pit.restart_on_load = false;
        pit.divisor = count;
        pit.next_divisor = 0;
        pit.base_ns = NowNs(m);
        pit.ticks_since_base = 0;
    } else {
        pit.next_divisor = count;
    }
}

uint8_t PitRead(Machine& m) {
    PitState& pit = m.pit;
    if (!pit.latched) {
        PitWrite(m, 0x43, 0x00);
    }
    uint8_t byte = pit.latch_high_next ? static_cast<uint8_t>(pit.latch_value >> 8)
                                       : static_cast<uint8_t>(pit.latch_value);
    if (pit.latch_high_next) pit.latched = false;
    pit.latch_high_next = !pit.latch_high_next;
    return byte;
}

void PicWrite(Machine& m, uint16_t port, uint8_t value) {
    if (port == 0x21) {
        m.cpu.pic_mask = value;
        return;
    }
    // Non-specific (20h) or specific (60h + level) end of interrupt: IRQ 0 is the only one here.
    if (value == 0x20 || value == 0x60) m.cpu.irq0_in_service = false;
}

uint8_t PicRead(const Machine& m, uint16_t port) {
    if (port == 0x21) return m.cpu.pic_mask;
    return m.cpu.irq0_in_service ? 1 : 0;
}

}  // namespace pc

void DisableInterrupts(Machine& m) {
    pc::EnterCall(m);
    pc::LogCall(m, "cli");
    m.cpu.interrupts_enabled = false;
}

void EnableInterrupts(Machine& m) {
    pc::LogCall(m, "sti");
    m.cpu.interrupts_enabled = true;
    pc::EnterCall(m);
}

InterruptVector GetIntVec(Machine& m, uint8_t vector) {
    pc::EnterCall(m);
    pc::LogCall(m, "int21/35", vector);
    return m.cpu.vectors[vector];
}

void SetIntVec(Machine& m, uint8_t vector, InterruptVector isr) {
    pc::EnterWorkCall(m);
    pc::LogCall(m, "int21/25", vector);
    m.cpu.vectors[vector] = isr;
}

void CallInterruptVector(Machine& m, InterruptVector isr) {
    pc::EnterCall(m);
    pc::RunHandler(m, isr);
}

uint32_t TimerInterruptCount(const Machine& m) { return m.cpu.timer_deliveries; }
