// The terminal host: the text edition in the terminal it was started from (UTF-8, ANSI colours,
// xterm mouse reports), the program on a thread of its own with the real-time clock.
#pragma once

#include <string>
#include <vector>

#include "host/terminal/terminal_screen.h"
#include "host/run_end.h"
#include "machine/host_api.h"

struct TerminalOptions {
    std::string program_name = "tn15b";  // for the message of a program that does not leave
    int in_fd = 0, out_fd = 1;
    bool mono = false;   // the machine has a monochrome adapter
    bool mouse = true;   // the machine has a mouse: ask the terminal for mouse reports
    ColourDepth depth = ColourDepth::Palette256;  // for pictures
};

// Takes the terminal over, runs the program and gives the terminal back as it was when the
// program ends. Ctrl+C, SIGINT, SIGTERM and SIGHUP ask the program to leave in order; so does Esc
// while the terminal is too small.
HostResult RunTerminal(Machine& m, ProgramMain program, const std::vector<std::string>& args,
                           const TerminalOptions& options);

// The colour depth a terminal announces in COLORTERM ("truecolor" or "24bit": 24-bit colour).
ColourDepth TerminalColourDepth(const char* colorterm);
