// How every host's run ends: one result type from the window, the terminal, the headless and the
// browser host, and the one place that turns it into the lines on standard error and the process's
// exit code.
#pragma once

#include <string>

#include "host/host_options.h"
#include "machine/host_api.h"

struct HostResult {
    RunOutcome outcome;
    bool ran = false;   // false when the run could not start (no window, no terminal, a file)
    std::string error;  // why not; or what went wrong with a script, a capture or the leave
};

// Says what the run left to say (unsaved files, the time limit, the host's error, the program's
// reason) and gives the exit code: the program's own, 124 at the time limit, 2 for a host error.
// A program that ended in text mode leaves its last screen on standard output, as DOS does.
int EndRun(const ProgramInfo& info, Machine& m, const HostResult& result, const MachineConfig& config,
           bool print_last_screen = true);
