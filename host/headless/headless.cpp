/*
 * Runs a program without a window, paced by machine time: a script types, moves the mouse and
 * takes captures while the audio goes to a log or a recording. RunHeadless opens the outputs,
 * queues the first callbacks through ScheduleHostWork and calls RunProgram; a callback with more
 * to do books its own successor. The script keeps its place in ScriptRun and the audio pump works
 * on AudioTaps, both locals of RunHeadless that the callbacks hold by reference.
 */
#include "host/headless/headless.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "host/key_names.h"
#include "host/output/output_file.h"
#include "host/screenshot.h"
#include "host/text_dump.h"
#include "host/wav_writer.h"
#include "machine/opl/opl_log.h"

namespace {

constexpr uint64_t kKeyRetryUs = 1000;        // a keystroke, or a look at a full BIOS buffer
constexpr uint64_t kClickHoldUs = 50'000;
constexpr uint64_t kAudioPumpUs = 10'000;
constexpr uint64_t kSignalCheckUs = 20'000;
// Offsets in the BIOS data area. The key ring runs from 0x1E up to but not including 0x3E: 32
// bytes, or 16 slots of two bytes.
constexpr uint16_t kBdaKeyHead = 0x1A;
constexpr uint16_t kBdaKeyTail = 0x1C;
constexpr uint16_t kBdaKeyBufferStart = 0x1E;
constexpr uint16_t kBdaKeyBufferEnd = 0x3E;

struct ScriptRun {
    const HeadlessOptions* options = nullptr;
    size_t next = 0;
    size_t typed = 0;           // characters of the current `type` already pushed
    bool release_due = false;   // a `click` is holding its button
    // SetHostButtons takes both states at once, so both are remembered: a click on one button must
    // not let go of the other.
    bool left = false, right = false;
    std::string error;
};

struct AudioTaps {
    OutputFile opl_log;
    bool logging = false;
    WavRecorderPtr wav;
    std::vector<OplRegWrite> writes;
};

// One slot stays free, since equal pointers mean an empty ring; 15 keystrokes fill it. With the
// tail at 0x3C the next position, 0x3E, wraps to 0x1E, and the ring is full if the head is there.
bool KeyBufferFull(Machine& m) {
    const uint16_t head = PeekBda16(m, kBdaKeyHead);
    uint16_t after_tail = static_cast<uint16_t>(PeekBda16(m, kBdaKeyTail) + 2);
    if (after_tail >= kBdaKeyBufferEnd) after_tail = kBdaKeyBufferStart;
    return after_tail == head;
}

std::string CapturePath(const ScriptRun& run, const std::string& name) {
    const std::filesystem::path path(name);
    if (path.is_absolute()) return name;
    return (std::filesystem::path(run.options->capture_dir) / path).string();
}

// Moving `next` to the end stops StepScript's loop, so no later command runs and the message of
// the failing one stays.
void Fail(Machine& m, ScriptRun& run, const ScriptCommand& cmd, const std::string& message) {
    run.error = "script line " + std::to_string(cmd.line) + ": " + message;
    run.next = run.options->script.size();
    RequestLeave(m);
}

void Capture(Machine& m, ScriptRun& run, const ScriptCommand& cmd) {
    const Frame frame = CaptureFrame(m);
    const std::string path = CapturePath(run, cmd.text);
    // The result is not looked at: if the folder cannot be made, writing the file fails and
    // reports that.
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (cmd.op == ScriptOp::Screenshot) {
        std::string error;
        if (!SaveFramePng(frame, path, error)) Fail(m, run, cmd, error);
    } else if (frame.kind != FrameKind::Text) {
        Fail(m, run, cmd, "textdump needs a text mode on the screen");
    } else {
        std::string error;
        if (!WriteOutputFile(path, FormatTextDump(frame), error)) Fail(m, run, cmd, error);
    }
}

// Runs commands from `run.next` until one has to wait for machine time to pass.
void StepScript(Machine& m, ScriptRun& run) {
    const std::vector<ScriptCommand>& script = run.options->script;
    // Each path that calls this returns at once, so at most one StepScript is pending.
    const auto resume_after = [&m, &run](uint64_t delay_us) {
        ScheduleHostWork(m, MachineTimeUs(m) + delay_us, [&run](Machine& mm) { StepScript(mm, run); });
    };
    // The second half of a click. `next` still points at the click command, which tells which
    // button to let go.
    if (run.release_due) {
        run.release_due = false;
        (script[run.next].right ? run.right : run.left) = false;
        SetHostButtons(m, run.left, run.right);
        ++run.next;
    }
    while (run.next < script.size()) {
        const ScriptCommand& cmd = script[run.next];
        switch (cmd.op) {
        case ScriptOp::Wait:
            ++run.next;
            resume_after(uint64_t{cmd.wait_ms} * 1000);
            return;
        case ScriptOp::Key:
        case ScriptOp::Type:
            // With a full buffer nothing advances, and the same character is tried again 1 ms
            // later. For the text "ab" the first visit pushes 'a' and leaves `typed` at 1; the
            // second pushes 'b', resets `typed` and moves on.
            if (!KeyBufferFull(m)) {
                const bool one_key = cmd.op == ScriptOp::Key;
                PushKey(m, one_key ? cmd.key : BiosCodeForChar(static_cast<uint8_t>(cmd.text[run.typed])));
                if (one_key || ++run.typed == cmd.text.size()) {
                    run.typed = 0;
                    ++run.next;
                }
            }
            resume_after(kKeyRetryUs);
            return;
        case ScriptOp::Mouse: {
            int x = 0, y = 0;
            ScriptMouseToFrame(CurrentVideoMode(m), cmd.x, cmd.y, x, y);
            SetHostMouse(m, x, y);
            ++run.next;
            break;
        }
        case ScriptOp::Press:
        case ScriptOp::Release:
            (cmd.right ? run.right : run.left) = cmd.op == ScriptOp::Press;
            SetHostButtons(m, run.left, run.right);
            ++run.next;
            break;
        case ScriptOp::Click:
            (cmd.right ? run.right : run.left) = true;
            SetHostButtons(m, run.left, run.right);
            // `next` stays here until the release 50 ms later.
            run.release_due = true;
            resume_after(kClickHoldUs);
            return;
        case ScriptOp::Screenshot:
        case ScriptOp::TextDump:
            ++run.next;
            Capture(m, run, cmd);
            break;
        case ScriptOp::Quit:
            ++run.next;
            RequestLeave(m);
            break;
        }
    }
}

// One drain feeds both the log and the recording.
void PumpAudio(Machine& m, AudioTaps& taps) {
    taps.writes.clear();
    DrainOplWrites(m, taps.writes);
    if (taps.logging && !taps.writes.empty()) {
        std::ostringstream lines;
        WriteOplLog(lines, taps.writes);
        WriteOutput(taps.opl_log, lines.str());
    }
    if (!taps.wav) return;
    WavRecorderTakeSpeaker(*taps.wav, m);
    // Called even when there are no writes, so the recorder still learns the current time, here
    // turned from microseconds into nanoseconds.
    WavRecorderAdd(*taps.wav, taps.writes, MachineTimeUs(m) * 1000);
}

// Books one pump, which books the next after its work, so the pumps go on for as long as the
// machine runs host work.
void SchedulePump(Machine& m, AudioTaps& taps) {
    ScheduleHostWork(m, MachineTimeUs(m) + kAudioPumpUs, [&taps](Machine& mm) {
        PumpAudio(mm, taps);
        SchedulePump(mm, taps);
    });
}

// Polls the flag every 20 ms of machine time and books no further check once it has asked the
// program to leave.
void WatchLeaveSignal(Machine& m, const std::atomic<bool>& signalled) {
    ScheduleHostWork(m, MachineTimeUs(m) + kSignalCheckUs, [&signalled](Machine& mm) {
        if (signalled.load()) {
            RequestLeave(mm);
        } else {
            WatchLeaveSignal(mm, signalled);
        }
    });
}

}  // namespace

// Script positions are character cells in text modes and pixels in the listed graphics modes. A
// cell is 9 by 16 pixels and its middle is aimed at: column 10, row 5 gives 94, 88.
void ScriptMouseToFrame(uint16_t video_mode, int x, int y, int& frame_x, int& frame_y) {
    const bool graphics = video_mode == 0x13 || video_mode == 0x100 || video_mode == 0x101;
    frame_x = graphics ? x : x * 9 + 4;
    frame_y = graphics ? y : y * 16 + 8;
}

// An output that cannot be opened ends the call before the program starts. Later failures do not
// stop the remaining outputs from being finished, but only the first message is returned, with a
// script error ahead of the rest.
HostResult RunHeadless(Machine& m, ProgramMain program, const std::vector<std::string>& args,
                           const HeadlessOptions& options) {
    HostResult result;
    AudioTaps taps;
    if (!options.opl_log_path.empty()) {
        if (!OpenOutput(options.opl_log_path, taps.opl_log, result.error)) {
            result.error = "--opl-log " + result.error;
            return result;
        }
        taps.logging = true;
    }
    if (!options.wav_path.empty()) {
        taps.wav = OpenWavRecorder(options.wav_path, result.error);
        if (!taps.wav) {
            result.error = "--wav " + (result.error.empty() ? options.wav_path + ": cannot be created" : result.error);
            return result;
        }
    }
    if (taps.logging || taps.wav) SchedulePump(m, taps);
    if (options.leave_signal) WatchLeaveSignal(m, *options.leave_signal);

    ScriptRun run;
    run.options = &options;
    if (!options.script.empty()) {
        // Due at the current time, so the script's first step also runs as host work, like its
        // later ones.
        ScheduleHostWork(m, MachineTimeUs(m), [&run](Machine& mm) { StepScript(mm, run); });
    }
    result.outcome = RunProgram(m, program, args);
    result.ran = true;
    result.error = run.error;

    // Collects what the program wrote after the last scheduled pump; it has to come before the log
    // and the recording are finished.
    PumpAudio(m, taps);
    std::string error;
    if (taps.logging && !FinishOutput(taps.opl_log, error) && result.error.empty()) {
        result.error = "--opl-log " + error;
    }
    if (taps.wav && !WavRecorderFinish(*taps.wav, m) && result.error.empty()) {
        result.error = "--wav " + options.wav_path + ": cannot be written";
    }
    if (!options.final_textdump_path.empty()) {
        const Frame frame = CaptureFrame(m);
        const std::string& path = options.final_textdump_path;
        // Cleared because a failed FinishOutput may have left its message here, which would
        // otherwise pass for a failed dump.
        error.clear();
        if (frame.kind != FrameKind::Text) error = "--final-textdump: the run ended with a graphics mode on the screen";
        else if (!WriteOutputFile(path, FormatTextDump(frame), error)) error = "--final-textdump: " + error;
        if (result.error.empty()) result.error = error;
    }
    return result;
}
