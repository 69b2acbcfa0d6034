// The text edition's main program.
#pragma once

#include <string>
#include <vector>

#include "machine/machine.h"

namespace tn15b {

// Runs TN15B on the machine: display set-up, settings and bookmarks, title picture, menus, and
// the orderly end that saves the bookmarks. `args` are the one-letter arguments (M, S, V, N, 1-4),
// looked at only when TN15B.CFG cannot be read.
void Tn15bMain(Machine& m, const std::vector<std::string>& args);

}  // namespace tn15b
