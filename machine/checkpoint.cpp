// Saving the machine between runs and starting again from there.
#include <algorithm>
#include <cstring>
#include <vector>

#include "machine/machine_state.h"

// The machine's state held by value, so one checkpoint can be restored many times. Log entries and
// the host's queues are not in it: a restore empties those.
struct MachineCheckpoint {
    MachineConfig config;
    uint64_t now_ns = 0, limit_ns = 0, charged_ns = 0;
    int idle_polls = 0;
    pc::PitState pit;
    pc::CpuState cpu;
    pc::VideoState video;  // without its memory, which is `vram`
    std::vector<uint8_t> vram;
    pc::MouseState mouse;
    pc::KeyboardState keyboard;
    pc::OplState opl;
    pc::DosState dos;
    pc::HeapState heap;
    pc::ConsoleState console;
    std::array<uint8_t, 256> bda{};
    uint32_t rand_seed = 0;
};

// Deleting needs the complete type, which is defined in this file.
void MachineCheckpointDeleter::operator()(MachineCheckpoint* c) const { delete c; }

namespace {

// A run mostly changes little of the video memory: reading both copies costs less than writing
// the whole of it.
void CopyChanged(std::vector<uint8_t>& to, const std::vector<uint8_t>& from) {
    constexpr size_t kChunk = 4096;
    for (size_t at = 0; at < from.size(); at += kChunk) {
        // The last piece may be short: 10000 bytes go as 4096, 4096 and 1808. `to` is not resized,
        // so it must be at least as long as `from`.
        const size_t n = std::min(kChunk, from.size() - at);
        if (std::memcmp(to.data() + at, from.data() + at, n) != 0) std::memcpy(to.data() + at, from.data() + at, n);
    }
}

}  // namespace

CheckpointPtr SaveCheckpoint(Machine& m) {
    CheckpointPtr c(new MachineCheckpoint);
    c->config = m.config;
    c->now_ns = pc::NowNs(m);
    c->limit_ns = m.clock.limit_ns;
    c->charged_ns = m.clock.charged_ns;
    c->idle_polls = m.clock.idle_polls;
    c->pit = m.pit;
    c->cpu = m.cpu;
    c->video = m.video;
    // The video state was copied with its memory; moving that out keeps a single copy, and the
    // clear leaves the moved-from vector surely empty.
    c->vram = std::move(c->video.vram);
    c->video.vram.clear();
    c->mouse = m.mouse;
    c->keyboard = m.keyboard;
    c->opl = m.opl;
    c->dos = m.dos;
    c->heap.arena.resize(m.heap.arena.size());
    pc::CopyHeap(m.heap, c->heap);
    pc::PoisonFreeHeap(m);
    c->console = m.console;
    c->bda = m.bda;
    c->rand_seed = m.rand_seed;
    return c;
}

void RestoreCheckpoint(Machine& m, const MachineCheckpoint& c, uint64_t disk_free_bytes) {
    m.config = c.config;
    m.clock.now_ns.store(c.now_ns, std::memory_order_relaxed);
    m.clock.limit_ns = c.limit_ns;
    m.clock.charged_ns = c.charged_ns;
    m.clock.idle_polls = c.idle_polls;
    m.pit = c.pit;
    m.cpu = c.cpu;
    // Taken out before the assignment below, which would otherwise put the checkpoint's empty
    // vector in its place. CopyChanged then writes into the same buffer.
    std::vector<uint8_t> vram = std::move(m.video.vram);  // keeps its address
    m.video = c.video;
    m.video.vram = std::move(vram);
    CopyChanged(m.video.vram, c.vram);
    m.mouse = c.mouse;
    m.keyboard = c.keyboard;
    m.opl = c.opl;
    m.dos = c.dos;
    // The free space comes from the caller, not from the checkpoint; it must follow the assignment
    // above, which overwrites it.
    m.dos.disk_free = disk_free_bytes;
    pc::CopyHeap(c.heap, m.heap);
    pc::PoisonFreeHeap(m);
    m.console = c.console;
    m.bda = c.bda;
    m.rand_seed = c.rand_seed;
    m.running = false;
    m.leave_thrown = false;
    m.log.calls.clear();
    // Held to the end of the function: host threads share these fields. Input, work and sound
    // still queued from the earlier run are dropped. next_work_ns mirrors the first entry of
    // `work`, so it becomes kNever with it; a stale time would still count as the next event when
    // the program waits.
    std::lock_guard lock(m.host.mutex);
    m.host.keys.clear();
    m.host.work.clear();
    m.host.next_work_ns.store(pc::kNever);
    m.host.leave_requested.store(false);
    m.host.input_pending.store(false);
    m.host.mouse_moved = m.host.buttons_changed = false;
    m.host.left = m.host.right = false;
    m.host.opl_writes.clear();
    m.host.speaker_changes.clear();
}
