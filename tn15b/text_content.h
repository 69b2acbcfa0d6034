// The text edition's content table: the shared records 1-72 and 100, and its own
// settings menus in records 81-99 (menus 10, 17, 18 and 19).
#pragma once

#include "tn15b/text_state.h"

namespace tn15b {

// Fills the content table, ParentMenu and LastRow at start-up.
void BuildTextContentTable(Tn15bState& s);

}  // namespace tn15b
