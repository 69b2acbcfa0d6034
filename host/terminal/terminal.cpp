/*
 * Runs a program on its own thread while the calling thread serves as its screen, keyboard and
 * mouse in a terminal. RunTerminal's loop polls the input and a wake descriptor, decodes bytes
 * into events, passes them to the machine and draws when a new frame is ready. Its data lives in
 * one TerminalState, and Compose sends the terminal just what differs from the last grid. Leaving
 * is a request: AskToLeave starts a grace period, and the loop runs on until the program's thread
 * is done or that period is over. EnterTerminal must precede the thread, and LeaveTerminal
 * normally follows its join.
 */
#include "host/terminal/terminal.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string_view>
#include <thread>

#include "host/bios_keys.h"
#include "host/click_hold.h"
#include "host/terminal/terminal_caps.h"
#include "host/terminal/terminal_keys.h"
#include "host/terminal/terminal_tty.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kNeededColumns = 80;
constexpr int kNeededRows = 25;
constexpr int kFramePollMs = 10;  // under one frame at 70 Hz
// The message in RunTerminal spells out 5 seconds, so the two have to change together.
constexpr auto kLeaveGrace = std::chrono::seconds(5);

// Touched by the loop's thread alone, so it needs no lock; the program's thread works on the
// machine, the outcome and the done flag instead.
struct TerminalState {
    Machine* machine = nullptr;
    const TerminalOptions* options = nullptr;
    KeyDecoder decoder;
    Clock::time_point escape_deadline;
    std::vector<TerminalEvent> events;
    Frame frame;
    bool have_frame = false;
    TermGrid shown;  // what the terminal shows; no columns: unknown, draw everything
    FramePlacement placement;
    int columns = kNeededColumns, rows = kNeededRows;
    bool too_small = false;
    HeldButton buttons[2];  // left, right
    bool input_open = true;
    bool terminal_gone = false;
    bool leaving = false;
    Clock::time_point leave_time;
    std::vector<SpeakerChange> speaker;
    TermOutput output;  // the terminal's character set and colours
};

// Later calls do nothing, so pressing Esc again does not extend the grace period. The request is
// made before the wake, so a woken machine finds it.
void AskToLeave(TerminalState& s) {
    if (s.leaving) return;
    s.leaving = true;
    s.leave_time = Clock::now();
    RequestLeave(*s.machine);
    WakeMachine(*s.machine);
}

// Builds the whole wanted grid, then sends the difference from `shown`. When the terminal is too
// small, `placement` keeps its old value, which is why OnMouse checks too_small first.
void Compose(TerminalState& s) {
    TermGrid wanted = BlankGrid(s.columns, s.rows);
    s.too_small = s.columns < kNeededColumns || s.rows < kNeededRows;
    if (s.too_small) {
        DrawTooSmall(kNeededColumns, kNeededRows, wanted);
    } else if (s.have_frame) {
        s.placement = s.frame.kind == FrameKind::Text ? DrawTextFrame(s.frame, s.options->mono, wanted)
                                                      : DrawPictureFrame(s.frame, s.options->depth, wanted);
    }
    const std::string bytes = GridUpdate(s.shown, wanted, s.output);
    s.shown = std::move(wanted);
    if (bytes.empty() || s.terminal_gone) return;
    if (!WriteTerminal(bytes)) {
        s.terminal_gone = true;
        AskToLeave(s);
    }
}

// A terminal has no tones: each time the PC speaker starts one, the terminal's own bell rings.
void RingForSpeaker(TerminalState& s) {
    s.speaker.clear();
    DrainSpeakerChanges(*s.machine, s.speaker);
    // A change to 0 Hz ends a tone and does not ring; several starts in one pass give a single
    // bell.
    const bool started =
        std::any_of(s.speaker.begin(), s.speaker.end(), [](const SpeakerChange& c) { return c.hz != 0; });
    if (started && !s.terminal_gone && !WriteTerminal("\a")) {
        s.terminal_gone = true;
        AskToLeave(s);
    }
}

void SendButtons(TerminalState& s) { SetHostButtons(*s.machine, s.buttons[0].down, s.buttons[1].down); }

void OnMouse(TerminalState& s, const TerminalEvent& e) {
    if (s.too_small || !s.have_frame) return;
    int x = 0, y = 0;
    CellToFramePixel(s.placement, e.column, e.row, x, y);
    SetHostMouse(*s.machine, x, y);
    if (e.action == MouseAction::Move) return;
    const Clock::time_point now = Clock::now();
    const bool press = e.action == MouseAction::Press;
    constexpr uint8_t kButtonOf[2] = {0, 2};
    constexpr uint8_t kAnyButton = 3;  // a classic report's release
    for (int i = 0; i < 2; ++i) {
        HeldButton& b = s.buttons[i];
        // Button 0 matches the left entry and 2 the right; 1 matches neither. A release coded 3
        // does not say which button, so it applies to both.
        if (e.button != kButtonOf[i] && !(e.button == kAnyButton && !press)) continue;
        ButtonChanged(b, press, now, [&s] { SendButtons(s); });
    }
    SendButtons(s);
}

void ReleaseHeldClicks(TerminalState& s) {
    if (ReleaseDueClicks(s.buttons, Clock::now())) SendButtons(s);
}

void OnEvent(TerminalState& s, const TerminalEvent& e) {
    switch (e.kind) {
    case TerminalEventKind::Key:
        // While the terminal is too small the program waits; Esc leaves.
        if (!s.too_small) PushKey(*s.machine, e.bios_code);
        else if (e.bios_code == bios_keys::kEsc) AskToLeave(s);
        break;
    case TerminalEventKind::Mouse:
        OnMouse(s, e);
        break;
    case TerminalEventKind::Leave:
        AskToLeave(s);
        break;
    case TerminalEventKind::Suspend:
        SuspendTerminal();
        break;
    }
}

void ReadInput(TerminalState& s) {
    char buffer[4096];
    const ssize_t n = read(s.options->in_fd, buffer, sizeof buffer);
    if (n > 0) {
        DecodeTerminalBytes(s.decoder, std::string_view(buffer, static_cast<size_t>(n)), s.events);
        s.escape_deadline = Clock::now() + std::chrono::milliseconds(kEscapeTimeoutMs);
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        // The terminal is gone: nobody is left to read the program.
        s.input_open = false;
        AskToLeave(s);
    }
}

// Returns true when the screen must be drawn whole at its new size.
bool ReadWakeups(TerminalState& s) {
    bool redraw = false;
    char reasons[64];
    ssize_t n = 0;
    // Reads until nothing is left, which relies on the descriptor being non-blocking; several
    // redraw bytes merge into one redraw.
    while ((n = read(TerminalWakeFd(), reasons, sizeof reasons)) > 0) {
        for (ssize_t i = 0; i < n; ++i) {
            if (reasons[i] == kWakeLeave) AskToLeave(s);
            if (reasons[i] == kWakeRedraw) redraw = true;
        }
    }
    return redraw;
}

// Rounded up, so 0.4 ms left gives 1 and not a 0 that would make poll spin until the deadline. A
// time already past gives 0, and 250 ms is cut to kFramePollMs, 10.
int MsUntil(Clock::time_point t) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(t - Clock::now());
    return static_cast<int>(std::clamp<long long>(left.count(), 0, kFramePollMs));
}

// The nearest deadline wins: a waiting escape due in 4 ms and a click release due in 7 give 4;
// with neither it is 10.
int PollTimeoutMs(const TerminalState& s) {
    int timeout = kFramePollMs;
    if (DecoderWaiting(s.decoder)) timeout = std::min(timeout, MsUntil(s.escape_deadline));
    const Clock::time_point release = NextClickRelease(s.buttons);
    if (release != Clock::time_point::max()) timeout = std::min(timeout, MsUntil(release));
    return timeout;
}

}  // namespace

ColourDepth TerminalColourDepth(const char* colorterm) {
    const std::string_view value = colorterm ? colorterm : "";
    return value == "truecolor" || value == "24bit" ? ColourDepth::TrueColour : ColourDepth::Palette256;
}

HostResult RunTerminal(Machine& m, ProgramMain program, const std::vector<std::string>& args,
                           const TerminalOptions& options) {
    HostResult result;
    const TerminalCaps caps = ReadTerminalCaps(std::getenv("TERM"), LocaleCodeset());
    if (!caps.usable) {
        result.error = caps.refusal;
        return result;
    }
    if (!caps.note.empty()) std::cerr << options.program_name << ": " << caps.note << std::endl;
    TerminalModes modes;
    modes.mouse = options.mouse && caps.mouse;
    modes.alternate_on = caps.screen_on;
    modes.alternate_off = caps.screen_off;
    modes.synchronized = caps.output.synchronized;
    if (!EnterTerminal(options.in_fd, options.out_fd, modes, result.error)) return result;
    TerminalState s;
    s.machine = &m;
    s.options = &options;
    s.output = caps.output;
    TerminalSize(s.columns, s.rows);
    Compose(s);

    RunOutcome outcome;
    std::atomic<bool> done{false};
    SetFrameFeed(m, true);
    // `outcome` is written before `done` is set and read only after the join. The wake comes last,
    // so the loop it interrupts finds `done` true.
    std::thread thread([&outcome, &done, &m, program, &args] {
        outcome = RunProgram(m, program, args);
        done.store(true);
        WakeTerminalHost();
    });

    while (!done.load()) {
        // poll skips a negative descriptor; a closed input left in the set would report its end at
        // once on each pass and keep the loop spinning.
        pollfd fds[2] = {{s.input_open ? options.in_fd : -1, POLLIN, 0}, {TerminalWakeFd(), POLLIN, 0}};
        poll(fds, 2, PollTimeoutMs(s));
        bool redraw = (fds[1].revents & POLLIN) && ReadWakeups(s);
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) ReadInput(s);
        // A lone ESC byte may be the Esc key or the start of a sequence; once the time is up with
        // nothing following, the decoder is told to settle it.
        if (DecoderWaiting(s.decoder) && Clock::now() >= s.escape_deadline) FlushTerminalBytes(s.decoder, s.events);
        for (const TerminalEvent& e : s.events) {
            OnEvent(s, e);
            // Back from a suspend: the terminal has to be drawn again.
            if (e.kind == TerminalEventKind::Suspend) redraw = true;
        }
        s.events.clear();
        ReleaseHeldClicks(s);
        if (done.load()) break;
        if (redraw) {
            TerminalSize(s.columns, s.rows);
            s.shown = TermGrid{};
        }
        // The machine hands out a frame only when the picture has changed.
        const bool new_frame = LatestFrame(m, s.frame, s.have_frame ? s.frame.feed_serial : 0);
        s.have_frame = s.have_frame || new_frame;
        if (new_frame || redraw) Compose(s);
        RingForSpeaker(s);
        if (s.leaving && Clock::now() - s.leave_time > kLeaveGrace) {
            LeaveTerminal();
            std::cerr << options.program_name << ": the program did not leave within 5 seconds; stopped" << std::endl;
            // The program's thread is still running and a join could wait forever, so the process
            // ends without destructors; hence LeaveTerminal is called by hand just before.
            std::_Exit(1);
        }
    }
    thread.join();
    SetFrameFeed(m, false);
    // Done before returning, so that what EndRun prints lands on the restored terminal.
    LeaveTerminal();
    result.outcome = outcome;
    result.ran = true;
    return result;
}
