// The window host: SDL2 on the main thread (picture, keys, mouse, sound), the program on a
// thread of its own with the real-time clock.
#pragma once

#include <string>
#include <vector>

#include "host/run_end.h"
#include "machine/host_api.h"

struct WindowOptions {
    std::string program_name = "tn15";  // messages and screenshot names
    std::string title = "tn15";         // the window's title
    int scale = 0;                      // window size in steps of 640x480 (at most what fits); 0: as large as fits, at most 2
    bool fullscreen = false;
    std::string shots_dir = ".";        // where F12 screenshots go
};

// Opens the window, runs the program and closes the window when the program ends. Closing the
// window, SIGINT, SIGTERM and SIGHUP ask the program to leave in order.
HostResult RunWindow(Machine& m, ProgramMain program, const std::vector<std::string>& args,
                       const WindowOptions& options);
