// Machine time: the virtual clock that jumps over idle time, the real one that sleeps through it,
// and the scheduled host work.
#include <algorithm>

#include "machine/machine_state.h"

#ifdef __EMSCRIPTEN__
// The web host's wait: returns to the browser's event loop for up to `ms` (Asyncify).
extern "C" void tn_machine_wait(double ms);
#endif

namespace pc {

namespace {

uint64_t ReadWallNs(const Machine& m) {
    auto elapsed = std::chrono::steady_clock::now() - m.clock.start;
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count());
}

#ifdef __EMSCRIPTEN__
// The page's clock moves in steps of 0.1 ms, and each reading is a call out to the page; a
// player's port accesses (about 1 us of charged time each) would read it hundreds of times a
// tick. Until the program has been charged one such step, the last reading stands; a wait
// always reads afresh.
constexpr uint64_t kWebClockStepNs = 100'000;
struct WebClockReading {
    const Machine* machine = nullptr;
    uint64_t charged_ns = 0;
    uint64_t wall_ns = 0;
};
WebClockReading g_web_clock;

uint64_t WallNs(const Machine& m) {
    WebClockReading& r = g_web_clock;
    const uint64_t charged = m.clock.charged_ns;
    if (r.machine != &m || charged < r.charged_ns || charged - r.charged_ns >= kWebClockStepNs)
        r = WebClockReading{&m, charged, ReadWallNs(m)};
    return r.wall_ns;
}
#else
uint64_t WallNs(const Machine& m) { return ReadWallNs(m); }
#endif

void AdvanceTo(Machine& m, uint64_t ns) {
    if (ns > m.clock.now_ns.load(std::memory_order_relaxed))
        m.clock.now_ns.store(ns, std::memory_order_relaxed);
}

void CheckTimeLimit(Machine& m) {
    if (NowNs(m) >= m.clock.limit_ns) throw TimeLimitSignal{};
}

// In real time an idle program takes timer ticks that come faster than this two or more at a
// time, so a tune's fast timer does not wake it at every tick: what each tick's handler writes to
// the sound chip still carries the time the tick was due, so the music keeps its timing exactly
// (a window's sound plays it later than this anyway).
constexpr uint64_t kIdleTickSlackNs = 20 * kNsPerMs;

uint64_t NextEventNs(const Machine& m, bool wants_retrace) {
    uint64_t next = m.clock.virtual_clock ? NextTimerTickNs(m) : NextTimerWakeNs(m, kIdleTickSlackNs);
    next = std::min(next, m.host.next_work_ns.load());
    next = std::min(next, m.clock.limit_ns);
    if (wants_retrace) next = std::min(next, NextRetraceEdgeNs(m));
    return next;
}

// A window host's frame feed takes each retrace's frame while the program runs; in real time a
// program going idle hands it its screen at once instead of waking for the retraces, and wakes
// only for the retrace where text blinking turns its phase.
uint64_t FeedWakeNs(Machine& m) {
    if (!m.host.feed_wanted.load()) return kNever;
    if (m.clock.virtual_clock) return NextRetraceEdgeNs(m);
    if (!FeedBeforeIdle(m)) return kNever;
    const uint64_t period = m.video.feed_blink_frames;
    if (period == 0) return NextRetraceEdgeNs(m);
    // The frame latched at edge n is number n + 1; the phase turns where that is a multiple of the period.
    const uint64_t next_edge = RetraceNumber(NowNs(m)) + 1;
    const uint64_t edge = (next_edge + 1 + period - 1) / period * period - 1;
    return edge * kRetracePeriodNs;
}

}  // namespace

uint64_t NowNs(const Machine& m) { return m.clock.now_ns.load(std::memory_order_relaxed); }

void EnterCall(Machine& m, uint32_t cost_ns) {
    m.clock.charged_ns += cost_ns;
    if (m.clock.virtual_clock) {
        m.clock.now_ns.store(NowNs(m) + cost_ns, std::memory_order_relaxed);
    } else {
        AdvanceTo(m, WallNs(m));
    }
    CheckTimeLimit(m);
    if (m.cpu.in_host_work) return;
    // Not inside a handler, nor between CLI and STI: the program's way out must find its
    // interrupts working.
    if (m.cpu.handler_depth == 0 && m.cpu.interrupts_enabled && !m.leave_thrown &&
        m.host.leave_requested.load()) {
        m.leave_thrown = true;
        pc::AbandonOpenFiles(m);
        throw LeaveRequested{};
    }
    DeliverDue(m);
}

void EnterWorkCall(Machine& m, uint32_t cost_ns) {
    BusyPoll(m);
    EnterCall(m, cost_ns);
}

void BusyPoll(Machine& m) {
    m.clock.idle_polls = std::min(m.clock.idle_polls, 0);
    m.video.feed_clean = false;
}

void NoteDelivery(Machine& m) {
    m.clock.idle_polls = -kPollsAfterEvent;
    m.video.feed_clean = false;
}

void IdlePoll(Machine& m, bool wants_retrace) {
    // A keystroke already in the buffer is work for the program: it must find it before time
    // jumps (or the real clock sleeps) to the next event.
    if (KeyWaiting(m)) return;
    if (++m.clock.idle_polls < kIdlePollsBeforeWait) return;
    WaitForEvent(m, kNever, wants_retrace);
}

void WaitForEvent(Machine& m, uint64_t until_ns, bool wants_retrace) {
    uint64_t target = std::min({until_ns, NextEventNs(m, wants_retrace), wants_retrace ? kNever : FeedWakeNs(m)});
    if (m.clock.virtual_clock) {
        AdvanceTo(m, target);
        return;
    }
    std::unique_lock lock(m.host.mutex);
    bool leave_due = m.host.leave_requested.load() && !m.leave_thrown;
    if (!m.host.input_pending.load() && !leave_due) {
#ifdef __EMSCRIPTEN__
        // The browser edition has one thread: the page's own events (input, frames, sound) run
        // while the program waits, and the host's input ends the wait early.
        lock.unlock();
        const uint64_t now = ReadWallNs(m);
        tn_machine_wait(target == kNever ? 1000.0 : target > now ? static_cast<double>(target - now) / kNsPerMs : 0.0);
        g_web_clock = WebClockReading{};
#else
        const uint64_t serial = m.host.wake_serial;
        auto deadline = m.clock.start + std::chrono::nanoseconds(target);
        if (target == kNever) deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        m.host.wake.wait_until(lock, deadline, [&] { return m.host.wake_serial != serial; });
#endif
    }
    if (lock.owns_lock()) lock.unlock();
    AdvanceTo(m, WallNs(m));
}

void RunDueHostWork(Machine& m) {
    while (m.host.next_work_ns.load() <= NowNs(m)) {
        std::function<void(Machine&)> work;
        {
            std::lock_guard lock(m.host.mutex);
            auto first = m.host.work.begin();
            if (first == m.host.work.end() || first->first > NowNs(m)) break;
            work = std::move(first->second);
            m.host.work.erase(first);
            m.host.next_work_ns.store(m.host.work.empty() ? kNever : m.host.work.begin()->first);
        }
        struct HostWorkScope {
            Machine& m;
            explicit HostWorkScope(Machine& machine) : m(machine) { m.cpu.in_host_work = true; }
            ~HostWorkScope() { m.cpu.in_host_work = false; }
        } scope(m);
        work(m);
        NoteDelivery(m);
    }
}

void WakeSleeper(Machine& m) {
    {
        std::lock_guard lock(m.host.mutex);
        ++m.host.wake_serial;
    }
    m.host.wake.notify_all();
}

}  // namespace pc

void ScheduleHostWork(Machine& m, uint64_t at_us, std::function<void(Machine&)> work) {
    {
        std::lock_guard lock(m.host.mutex);
        uint64_t at_ns = at_us < pc::kNever / pc::kNsPerUs ? at_us * pc::kNsPerUs : pc::kNever - 1;
        m.host.work.emplace(at_ns, std::move(work));
        m.host.next_work_ns.store(m.host.work.begin()->first);
    }
    pc::WakeSleeper(m);
}

void WakeMachine(Machine& m) { pc::WakeSleeper(m); }

void Delay(Machine& m, uint32_t delay_ms) {
    pc::EnterWorkCall(m);
    pc::LogCall(m, "crt/delay", delay_ms);
    uint64_t until = pc::NowNs(m) + uint64_t{delay_ms} * pc::kNsPerMs;
    while (pc::NowNs(m) < until) {
        pc::WaitForEvent(m, until, false);
        pc::EnterCall(m, 0);
    }
}
