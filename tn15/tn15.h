// The graphics edition's main program.
#pragma once

#include <string>
#include <vector>

#include "machine/machine.h"

namespace tn15 {

// Runs TN15 on the machine: start-up checks, title picture, interface, menus, exit screen.
// The program reads no command-line arguments; `args` is accepted for the launcher's sake.
void Tn15Main(Machine& m, const std::vector<std::string>& args);

}  // namespace tn15
