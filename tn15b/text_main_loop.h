// The main loop: the current menu, then the action of the chosen record's kind, until the user
// leaves; and the way out, which saves the bookmarks and gives the screen back.
#pragma once

#include <cstdint>

#include "tn15b/text_state.h"

namespace tn15b {

// Carries out record `item` as chosen in a menu.
void ActOnItem(Tn15bState& s, uint8_t item);
void MainLoop(Tn15bState& s);
void LeaveProgram(Tn15bState& s);

}  // namespace tn15b
