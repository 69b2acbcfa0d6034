/*
 * Thin wrappers over the mouse driver: the function number goes in ax, arguments in cx and dx, and
 * answers return in the same registers. Nothing is cached, so each button test asks the driver
 * again.
 */
#include "tn15/gfx/mouse.h"

namespace tn15 {

namespace {

MouseRegs QueryMouse(Machine& m) {
    MouseRegs regs;
    regs.ax = 0x03;
    MouseCall(m, regs);
    return regs;
}

}  // namespace

bool DetectMouse(Machine& m) {
    MouseRegs regs;
    regs.ax = 0x00;
    MouseCall(m, regs);
    return regs.ax != 0;
}

bool LeftButtonDown(Machine& m) { return (QueryMouse(m).bx & 1) != 0; }
bool RightButtonDown(Machine& m) { return (QueryMouse(m).bx & 2) != 0; }

void SetMousePosition(Machine& m, uint16_t x, uint16_t y) {
    MouseRegs regs;
    regs.ax = 0x04;
    regs.cx = x;
    regs.dx = y;
    MouseCall(m, regs);
}

void SetMouseRange(Machine& m, uint16_t xmin, uint16_t ymin, uint16_t xmax, uint16_t ymax) {
    MouseRegs regs;
    regs.ax = 0x07;
    regs.cx = xmin;
    regs.dx = xmax;
    MouseCall(m, regs);
    // Cleared, so nothing the first call left behind reaches the second.
    regs = MouseRegs{};
    regs.ax = 0x08;
    regs.cx = ymin;
    regs.dx = ymax;
    MouseCall(m, regs);
}

}  // namespace tn15
