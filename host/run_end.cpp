#include "host/run_end.h"

#include <iostream>

#include "host/output/shown_text.h"
#include "host/text_dump.h"

namespace {

// Lines may carry what came from outside (a script's words, a file name): shown escaped.
void Say(const ProgramInfo& info, const std::string& line) {
    std::cerr << info.name << ": " << ShownText(line) << '\n';
}

}  // namespace

int EndRun(const ProgramInfo& info, Machine& m, const HostResult& result, const MachineConfig& config,
           bool print_last_screen) {
    if (!result.ran) {
        Say(info, result.error);
        return kExitUsage;
    }
    const RunOutcome& outcome = result.outcome;
    // A run stopped at its time limit has not ended: it has no last screen.
    if (print_last_screen && !outcome.timed_out) {
        const Frame frame = CaptureFrame(m);
        if (frame.kind == FrameKind::Text) std::cout << ConsoleText(frame) << std::flush;
    }
    for (const std::string& line : outcome.notes) Say(info, line);
    for (const std::string& line : outcome.unsaved_files) Say(info, line);
    if (outcome.timed_out) {
        Say(info, "stopped: the run reached its time limit of " + std::to_string(config.time_limit_ms) +
                      " ms of machine time");
        return kExitTimedOut;
    }
    if (!result.error.empty()) {
        Say(info, result.error);
        return kExitUsage;
    }
    if (!outcome.reason.empty()) Say(info, outcome.reason);
    return outcome.exit_code;
}
