// Polled input shared by the graphics edition's screens.
#pragma once

#include <cstdint>

#include "machine/machine.h"

namespace tn15 {

constexpr uint8_t kKeyEnter = 13;
constexpr uint8_t kKeyEsc = 27;
constexpr uint8_t kKeyRedraw = 253;  // another screen was shown: redraw everything
constexpr uint8_t kKeyNone = 254;    // nothing waiting

// The next key if one waits, else kKeyNone. An extended key gives 0; its scan code comes next.
uint8_t PollKey(Machine& m);
void WaitLeftRelease(Machine& m);
void WaitRightRelease(Machine& m);

}  // namespace tn15
