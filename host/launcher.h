// The entry of every program: host options, the program's directory, the machine, the host.
#pragma once

#include "host/host_options.h"

// Parses the host options, runs the program on a machine in a window or headless and returns
// the process exit code: the program's own, 124 when a headless run hit its time limit, 2 for
// wrong options or a failed script. The browser edition has its own definition
// (host/web/web_launcher.cpp) over the same options.
int LaunchProgram(int argc, char** argv, const ProgramInfo& info);
