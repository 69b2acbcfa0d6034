// The web host (the browser edition): the program runs on the page's one thread and every wait of
// the machine returns to the browser (the machine clock's web wait, Asyncify). The page's script
// (site/tn.js) calls this host's exports for input, frames, sound and the end of the run.
#pragma once

#include <string>
#include <vector>

#include "host/run_end.h"
#include "machine/host_api.h"

// Runs the program until it ends; the page keeps showing its last screen.
HostResult RunWeb(Machine& m, ProgramMain program, const std::vector<std::string>& args);

// The machine of the running program, or null before it starts and after it ended.
Machine* WebMachine();
