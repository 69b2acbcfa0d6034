// The headless host: the program on the calling thread with the virtual clock, fed by a script,
// with screenshots, text dumps, the OPL register log and the WAV recording.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "host/headless/script.h"
#include "host/run_end.h"
#include "machine/host_api.h"

struct HeadlessOptions {
    std::vector<ScriptCommand> script;
    std::string capture_dir = ".";  // where relative screenshot and text dump names go
    std::string opl_log_path;       // empty: none
    std::string wav_path;           // empty: none
    std::string final_textdump_path;  // the text screen the run ends with; empty: none
    // Set by a signal handler (SIGINT, SIGTERM, SIGHUP): the run then asks the program to leave in order.
    const std::atomic<bool>* leave_signal = nullptr;
};

// Runs the program to its end (or the machine's time limit). A script that fails asks the
// program to leave in order, so the run still ends the way a closed window does.
HostResult RunHeadless(Machine& m, ProgramMain program, const std::vector<std::string>& args,
                           const HeadlessOptions& options);

// The frame pixel that a script's `mouse X Y` means in the given mode: the pixel itself in a
// graphics mode, the centre of cell X, Y in text mode.
void ScriptMouseToFrame(uint16_t video_mode, int x, int y, int& frame_x, int& frame_y);
