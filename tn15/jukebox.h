// The jukebox, "Vurlitzer, azaz a zenék": eleven radio buttons over the menu's working area, one
// for silence and one per tune. Switching is done by StartTune alone; the screen keeps no music
// state of its own.
#pragma once

#include <cstdint>
#include <string>

#include "machine/machine.h"

namespace tn15 {

struct Tn15State;

// The row text of a tune: its title padded to 19 characters and its composer's credit in
// parentheses; tune 4's title fills its row alone and the credit gets a line of its own.
std::string JukeboxRowText(uint8_t tune);
std::string JukeboxCredit(uint8_t tune);

// Runs the screen until Esc, the back button or a right click above the toolbar; the caller
// redraws its own screen afterwards.
void Jukebox(Machine& m, Tn15State& state);

}  // namespace tn15
