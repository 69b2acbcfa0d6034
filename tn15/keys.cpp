/*
 * Reads the keyboard without blocking and waits, by busy polling, for mouse buttons to be
 * released.
 */
#include "tn15/keys.h"

#include "tn15/gfx/mouse.h"

namespace tn15 {

uint8_t PollKey(Machine& m) { return KeyPressed(m) ? ReadKey(m) : kKeyNone; }

void WaitLeftRelease(Machine& m) {
    while (LeftButtonDown(m)) {
    }
}

void WaitRightRelease(Machine& m) {
    while (RightButtonDown(m)) {
    }
}

}  // namespace tn15
