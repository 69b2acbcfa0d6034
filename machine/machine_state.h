// The emulated PC's state, shared by the machine's own units. Programs and hosts never see it.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "machine/host_api.h"

namespace pc {

constexpr uint64_t kNsPerUs = 1000;
constexpr uint64_t kNsPerMs = 1000 * kNsPerUs;
constexpr uint64_t kNsPerSecond = 1000 * kNsPerMs;
constexpr uint64_t kNever = UINT64_MAX;

// Machine time that one call costs on the virtual clock: a few instructions of a 486.
constexpr uint32_t kCallCostNs = 1000;
// An ISA read of the OPL status port: the pauses between register writes are made of them. With
// the 6 + 22 reads a player makes around each data write, a write takes about 26 us, as on a card.
constexpr uint32_t kOplStatusReadCostNs = 850;
// Polls that find nothing in a row before the machine waits for the next event. A single empty
// poll in the middle of busy work must not stall it.
constexpr int kIdlePollsBeforeWait = 2;
// After something was delivered, the program's polling loop gets this many polls to come round
// to it (a loop asks the mouse several times before it asks the keyboard) before any wait.
constexpr int kPollsAfterEvent = 16;

constexpr uint64_t kPitHz = 1193182;
// 70 Hz vertical refresh; the retrace bit stays set for two scan lines.
constexpr uint64_t kRetracePeriodNs = kNsPerSecond / 70;
constexpr uint64_t kRetraceActiveNs = 64 * kNsPerUs;

constexpr uint32_t kTextMemoryBytes = 32768;
constexpr uint32_t kTextPageBytes = 4096;
constexpr uint32_t kWindowBytes = 65536;
constexpr int kFontBlocks = 8;
constexpr int kGlyphStride = 32;  // bytes per character in the character generator

// BIOS data area offsets.
constexpr uint16_t kBdaEquipment = 0x10;
constexpr uint16_t kBdaMemoryKb = 0x13;
constexpr uint16_t kBdaKbdHead = 0x1A;
constexpr uint16_t kBdaKbdTail = 0x1C;
constexpr uint16_t kBdaKbdBufferStart = 0x1E;
constexpr uint16_t kBdaKbdBufferEnd = 0x3E;
constexpr uint16_t kBdaVideoMode = 0x49;
constexpr uint16_t kBdaColumns = 0x4A;
constexpr uint16_t kBdaPageBytes = 0x4C;
constexpr uint16_t kBdaPageStart = 0x4E;
constexpr uint16_t kBdaCursorPos = 0x50;
constexpr uint16_t kBdaCursorEnd = 0x60;
constexpr uint16_t kBdaCursorStart = 0x61;
constexpr uint16_t kBdaActivePage = 0x62;
constexpr uint16_t kBdaCrtcPort = 0x63;
constexpr uint16_t kBdaTicks = 0x6C;
constexpr uint16_t kBdaMidnight = 0x70;
constexpr uint16_t kBdaKbdStartPtr = 0x80;
constexpr uint16_t kBdaKbdEndPtr = 0x82;
constexpr uint16_t kBdaRowsMinusOne = 0x84;
constexpr uint16_t kBdaCharHeight = 0x85;

struct ClockState {
    bool virtual_clock = true;
    std::atomic<uint64_t> now_ns{0};
    std::chrono::steady_clock::time_point start;
    uint64_t limit_ns = kNever;
    int idle_polls = 0;
    // The cost of every call so far, on either clock: what a handler's work takes in machine
    // time, even where the real clock runs far ahead of the program's few native instructions.
    uint64_t charged_ns = 0;
};

struct PitState {
    uint32_t divisor = 65536;
    uint32_t next_divisor = 0;   // loaded at the end of the running count (0 = none)
    uint64_t base_ns = 0;        // start of the run of periods with the current divisor
    uint64_t ticks_since_base = 0;
    uint8_t access_mode = 3;     // 1 low byte, 2 high byte, 3 low then high
    bool high_byte_next = false;
    uint8_t low_byte = 0;
    bool restart_on_load = false;  // a mode command came before the count
    bool latched = false;
    uint16_t latch_value = 0;
    bool latch_high_next = false;
};

struct CpuState {
    bool interrupts_enabled = true;
    int handler_depth = 0;
    bool in_host_work = false;
    bool timer_handler = false;  // the running handler was entered for a timer tick
    uint64_t tick_due_ns = 0;    // the tick the running timer handler serves
    uint64_t tick_charged_from_ns = 0;  // the clock's charged_ns when that handler began
    bool irq0_requested = false;
    uint64_t irq0_due_ns = 0;
    bool irq0_in_service = false;
    uint8_t pic_mask = 0;
    uint32_t timer_deliveries = 0;
    std::array<InterruptVector, 256> vectors{};
};

// What the monitor shows, taken at the start of every retrace.
struct DisplayLatch {
    uint16_t mode = 3;
    uint32_t start = 0;  // text: byte offset in text memory; graphics: byte offset in video memory
    uint8_t cursor_row = 0, cursor_column = 0;
    uint8_t cursor_start = 6, cursor_end = 7;
    uint8_t char_height = 16;
    bool blink_enabled = true;
    bool blink_on = true;   // blinking characters are shown in this phase
    bool cursor_on = true;  // the cursor's blink phase
    bool mouse_cursor = false;
    uint8_t mouse_row = 0, mouse_column = 0;
    uint64_t number = 0;
    uint64_t time_ns = 0;
};

struct VideoState {
    // A window host's feed was found showing the screen when the program last went idle, and
    // nothing has been delivered nor any work call made since: the next latch need not compare.
    bool feed_clean = false;
    // While only text blinking changes the look: the frames between two of its phases (8 for the
    // cursor, 16 for blinking characters).
    uint32_t feed_blink_frames = 0;
    // Video memory the program has been handed windows onto since the feed last matched it (it
    // may also write the window it holds): only there can the feed differ from the memory.
    uint32_t handed_from = 0, handed_to = UINT32_MAX;
    uint16_t mode = 3;
    uint32_t vram_bytes = 0;
    uint32_t gran_bytes = 65536;
    std::vector<uint8_t> vram;  // vram_bytes and a window of slack, so a span never runs off
    std::array<uint8_t, kTextMemoryBytes> text{};
    std::array<uint8_t, kFontBlocks * 256 * kGlyphStride> font{};
    uint8_t char_height = 16;
    bool blink_enabled = true;
    uint32_t window_offset = 0;
    uint32_t display_start = 0;  // graphics modes
    uint32_t bank_switches = 0;
    std::array<uint8_t, 768> dac{};
    uint8_t dac_write_index = 0, dac_read_index = 0;
    uint8_t dac_write_phase = 0, dac_read_phase = 0;
    bool dac_reading = false;
    uint8_t last_status = 0;
    uint64_t last_status_frame = 0;
    DisplayLatch latch;
};

struct MouseState {
    bool present = true;
    int x = 320, y = 100;
    int min_x = 0, max_x = 639, min_y = 0, max_y = 199;
    uint16_t buttons = 0;
    int show_count = -1;
    uint16_t mickey_x = 8, mickey_y = 16;
    MouseEventHandler handler = nullptr;
    void* context = nullptr;
    uint16_t mask = 0;
    uint16_t pending_events = 0;
    bool polled = false;  // the last function 03h answer, to tell an idle poll
    int polled_x = 0, polled_y = 0;
    uint16_t polled_buttons = 0;
};

struct KeyboardState {
    bool scan_pending = false;
    uint8_t scan = 0;
};

struct OplTimer {
    bool running = false;
    uint8_t preset = 0;
    int64_t base_ns = 0;       // overflows happen at base + k * period, k >= 1
    int64_t period_ns = 0;
    int64_t armed_from_ns = 0;  // overflows before this (masked or stopped) set no flag
};

struct OplState {
    bool present = true;
    uint8_t index = 0;
    std::array<uint8_t, 256> regs{};
    OplTimer timer1, timer2;
    uint8_t flags = 0;  // status bits 7 (IRQ), 6 (timer 1), 5 (timer 2)
    uint64_t last_write_ns = 0;  // the time stamp of the last register write queued
};

// Hidden temporary files of created files; a start removes those a killed run left behind.
inline constexpr char kTemporaryPrefix[] = ".tn-create-";

struct DosFile {
    bool open = false;
    int fd = -1;
    bool readable = false, writable = false;
    bool replaces = false;  // created over an existing file
    uint64_t old_bytes = 0;      // the size of the file it replaces
    uint64_t written_bytes = 0;  // what the disk has taken for it
    int error = 0;          // errno of the first write that failed: the file is not saved
    bool abandoned = false; // open when the leave request unwound the program: cut short
    std::string path;       // the file's final name
    std::string temp_path;  // created files: written here, renamed over `path` on close
};

struct DosState {
    std::string dir;
    std::array<DosFile, 20> files{};
    uint64_t disk_free = UINT64_MAX;   // bytes the disk still takes (UINT64_MAX: as the host's)
    bool flush = true;                 // fsync created files and the folder
    std::vector<std::string> unsaved;  // lines for the host: files that could not be saved or read
    std::vector<std::string> unreadable;  // paths that exist but could not be read: never replaced
    std::vector<std::string> kept_names;  // names the host keeps from being written (another instance)
};

struct FreeBlock {
    uint32_t offset, size_bytes;
};

struct HeapState {
    std::vector<uint64_t> arena;  // 8-byte units keep blocks aligned
    uint32_t size_bytes = 0;
    std::vector<FreeBlock> free_list;  // by address, never touching
};

struct ConsoleState {
    uint8_t text_attr = 0x07;
    bool check_break = true;
};

// A frame as copied at a retrace: the latched state and the bytes the monitor reads.
struct FrameSnapshot {
    DisplayLatch latch;
    bool mono = false;
    CodePage code_page = CodePage::Cwi;
    int width = 720, height = 400;
    std::vector<uint8_t> memory;  // text page (4000 bytes) or the shown graphics bytes
    std::array<uint8_t, 768> dac{};
    std::vector<uint8_t> font;    // character block 0 in text mode
    uint64_t serial = 0;          // in a host's feed: its count of frames that looked different
};

struct HostWork {
    uint64_t at_ns;
    std::function<void(Machine&)> work;
};

// Everything another thread may touch, under `mutex`.
struct HostShared {
    std::mutex mutex;
    std::condition_variable wake;
    uint64_t wake_serial = 0;
    std::deque<uint16_t> keys;
    bool mouse_moved = false;
    int mouse_px = 0, mouse_py = 0;
    bool buttons_changed = false;
    bool left = false, right = false;
    std::multimap<uint64_t, std::function<void(Machine&)>> work;
    std::atomic<uint64_t> next_work_ns{kNever};
    std::atomic<bool> leave_requested{false};
    std::vector<std::string> notes_passed;   // every HostNote line of the run, once
    std::vector<std::string> notes_waiting;  // those no on_note took
    std::atomic<bool> input_pending{false};
    std::vector<OplRegWrite> opl_writes;
    std::vector<SpeakerChange> speaker_changes;
    std::atomic<bool> feed_wanted{false};
    std::function<void()> feed_changed;  // the host's wake-up for a frame that looks different
    bool feed_valid = false;
    FrameSnapshot feed;
    uint64_t feed_serial = 0;  // frames fed that looked different
};

struct CallLogState {
    bool on = false;
    std::vector<ServiceCall> calls;
};

}  // namespace pc

struct Machine {
    MachineConfig config;
    pc::ClockState clock;
    pc::PitState pit;
    pc::CpuState cpu;
    pc::VideoState video;
    pc::MouseState mouse;
    pc::KeyboardState keyboard;
    pc::OplState opl;
    pc::DosState dos;
    pc::HeapState heap;
    pc::ConsoleState console;
    pc::CallLogState log;
    pc::HostShared host;
    std::array<uint8_t, 256> bda{};
    uint32_t rand_seed = 0;
    bool running = false;
    bool leave_thrown = false;
};

namespace pc {

// Thrown by Halt and by the time limit; caught by RunProgram.
struct HaltSignal {
    int exit_code;
    std::string reason;
    bool asked = false;
};
struct TimeLimitSignal {};

// clock.cpp
uint64_t NowNs(const Machine& m);
// An instruction boundary: time passes by `cost_ns` on the virtual clock, then whatever became
// due is delivered. A work call also ends a run of idle polls.
void EnterCall(Machine& m, uint32_t cost_ns = kCallCostNs);
void EnterWorkCall(Machine& m, uint32_t cost_ns = kCallCostNs);
// A poll that found nothing; after a few in a row the machine waits for the next event.
void IdlePoll(Machine& m, bool wants_retrace);
// A poll that found something, or work done: the run of empty polls is over.
void BusyPoll(Machine& m);
// Input, an interrupt or host work was delivered: the program is given time to see it.
void NoteDelivery(Machine& m);
// Lets time pass up to the next event (or `until_ns`): a jump on the virtual clock, a sleep on
// the real one that host input cuts short.
void WaitForEvent(Machine& m, uint64_t until_ns, bool wants_retrace);
void RunDueHostWork(Machine& m);
void WakeSleeper(Machine& m);
// Host input: `change` edits the shared state under its lock, then the input is marked pending and
// a sleeping program woken.
template <class Change>
void PostHostInput(Machine& m, Change&& change) {
    {
        std::lock_guard lock(m.host.mutex);
        change(m.host);
        m.host.input_pending.store(true);
        ++m.host.wake_serial;
    }
    m.host.wake.notify_all();
}

// interrupts.cpp
void DeliverDue(Machine& m);
bool InterruptsDeliverable(const Machine& m);
void RunHandler(Machine& m, InterruptVector isr);

// Runs `body` as interrupt-time code: interrupts off, nothing else delivered until it returns,
// the flags as they were afterwards.
template <class Body>
void RunAsInterrupt(Machine& m, Body&& body) {
    struct Scope {
        Machine& m;
        bool was_enabled;
        explicit Scope(Machine& machine) : m(machine), was_enabled(machine.cpu.interrupts_enabled) {
            m.cpu.interrupts_enabled = false;
            ++m.cpu.handler_depth;
        }
        ~Scope() {
            --m.cpu.handler_depth;
            m.cpu.interrupts_enabled = was_enabled;
        }
    } scope(m);
    body();
}
uint64_t NextTimerTickNs(const Machine& m);
// The last tick due within `slack_ns` of the next one: a sleeping program can take its ticks
// together.
uint64_t NextTimerWakeNs(const Machine& m, uint64_t slack_ns);
void PitWrite(Machine& m, uint16_t port, uint8_t value);
uint8_t PitRead(Machine& m);
void PicWrite(Machine& m, uint16_t port, uint8_t value);
uint8_t PicRead(const Machine& m, uint16_t port);
void InstallBiosVectors(Machine& m);
void ResetPit(Machine& m);

// video.cpp
void InitVideo(Machine& m);
void DacWrite(Machine& m, uint16_t port, uint8_t value);
uint8_t DacRead(Machine& m, uint16_t port);
uint8_t ReadInputStatus(Machine& m);
uint64_t NextRetraceEdgeNs(const Machine& m);
uint64_t RetraceNumber(uint64_t ns);
// The graphics window as it stands may be written through (a window handed out, or one a bank
// switch leaves behind): the frame feed compares it next time.
void NoteWindowHanded(VideoState& v);
bool IsTextMode(uint16_t mode);
int ModeWidth(uint16_t mode);
int ModeHeight(uint16_t mode);
void ApplyVideoMode(Machine& m, uint16_t mode, bool clear);

// frame.cpp
void LatchRetraces(Machine& m);
// Real clock, a program going idle: nothing it shows changes while it sleeps, so a window host's
// feed takes the screen now (what the program changed since the retrace, such as the palette,
// shows at once) and the program need not wake for the retraces. True when it must still wake
// for them: blinking text changes its look with time alone.
bool FeedBeforeIdle(Machine& m);
void LatchNow(Machine& m);
FrameSnapshot TakeSnapshot(const Machine& m, const DisplayLatch& latch);
Frame RenderSnapshot(const FrameSnapshot& s);

// keyboard.cpp
void InitKeyboard(Machine& m);
void TakeHostKeys(Machine& m);
bool KeyWaiting(const Machine& m);  // a keystroke (or the scan code of one) waits for ReadKey

// mouse_driver.cpp
void TakeHostMouse(Machine& m);
void DeliverMouseEvents(Machine& m);

// opl_ports.cpp
void OplPortWrite(Machine& m, uint16_t port, uint8_t value);
uint8_t OplPortRead(Machine& m, uint16_t port);

// dos_files.cpp
void CloseAllFiles(Machine& m, bool commit);
// The leave request unwinds whatever the program was writing: those files must not be saved cut.
void AbandonOpenFiles(Machine& m);
void RemoveStaleTemporaries(Machine& m);

// dos_heap.cpp
void InitHeap(Machine& m);
// The arena copied out of or into the machine past the poisoning of its free parts, which
// PoisonFreeHeap puts back.
void CopyHeap(const HeapState& from, HeapState& to);
void PoisonFreeHeap(Machine& m);

// call_log.cpp
void LogCall(Machine& m, const char* service, uint32_t a = 0, uint32_t b = 0, uint32_t c = 0);
// `prefix` followed by `code` in upper-case hex of at least `digits` digits ("out/3C8").
void LogCallHex(Machine& m, const char* prefix, uint32_t code, int digits, uint32_t a = 0,
                uint32_t b = 0, uint32_t c = 0);

}  // namespace pc
