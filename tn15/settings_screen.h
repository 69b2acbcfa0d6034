// The settings screen: fonts, interface colours and the colour channel map, changed live.
#pragma once

#include "machine/machine.h"

namespace tn15 {

struct Tn15State;

void SettingsScreen(Machine& m, Tn15State& state);

}  // namespace tn15
