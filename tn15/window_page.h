// The page flip with a motionless pointer that every window over the middle area uses: the
// pointer's copy stays on the shown page while the window is drawn on the other one.
#pragma once

#include <string_view>

#include "machine/machine.h"

namespace tn15 {

struct Tn15State;

// Hides the pointer, leaves its fixed copy on the shown page, switches to the hidden page and
// clears the middle area and the two title-bar text slots there.
void BeginWindowPage(Machine& m, Tn15State& state);
// Toolbar with only back enabled, then shows the drawn page, takes the fixed copy off the other
// page and shows the pointer.
void PresentWindowPage(Machine& m, Tn15State& state);
// Until Esc, a left click on back or a right click above the toolbar closes the window.
void WaitForWindowBack(Machine& m, Tn15State& state);
// Colour 0 over the author and title slots of the title bar.
void ClearTitleSlots(Machine& m, Tn15State& state);
// Texts in the title bar's slots, in the header's ink.
void DrawTitleSlots(Machine& m, Tn15State& state, std::string_view author, std::string_view title);
// A window's title bar: the magazine's name and the window's heading.
void DrawWindowTitle(Machine& m, Tn15State& state, std::string_view heading);

}  // namespace tn15
