// The farewell screen: music off, pointer gone, text mode, settings saved, the magazine's name in
// block letters and the contact lines.
#pragma once

#include "machine/machine.h"

namespace tn15 {

struct Tn15State;

[[noreturn]] void ShowExitScreen(Machine& m, Tn15State& state);

}  // namespace tn15
