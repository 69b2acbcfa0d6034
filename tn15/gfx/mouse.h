// The DOS mouse driver (int 33h) as the graphics edition uses it. Positions are the driver's
// virtual coordinates; the program's screen pixel is the coordinate divided by 4.
#pragma once

#include <cstdint>

#include "machine/machine.h"

namespace tn15 {

bool DetectMouse(Machine& m);  // function 00h: true when a driver answers
bool LeftButtonDown(Machine& m);
bool RightButtonDown(Machine& m);
void SetMousePosition(Machine& m, uint16_t x, uint16_t y);
void SetMouseRange(Machine& m, uint16_t xmin, uint16_t ymin, uint16_t xmax, uint16_t ymax);

}  // namespace tn15
