// Polled input shared by the graphics edition's screens.
#pragma once

#include <cstdint>

#include "machine/machine.h"

namespace tn15 {

constexpr uint8_t kKeyEnter = 13;
constexpr uint8_t kKeyEsc = 27;
constexpr uint8_t kKeyRedraw = 253;  // another screen was shown: redraw everything
constexpr uint8_t kKeyNone = 254;    // nothing waiting

// Scan codes of the extended keys the screens act on.
constexpr uint8_t kScanHome = 0x47;
constexpr uint8_t kScanUp = 0x48;
constexpr uint8_t kScanPgUp = 0x49;
constexpr uint8_t kScanLeft = 0x4B;
constexpr uint8_t kScanRight = 0x4D;
constexpr uint8_t kScanEnd = 0x4F;
constexpr uint8_t kScanDown = 0x50;
constexpr uint8_t kScanPgDn = 0x51;
constexpr uint8_t kScanCtrlF1 = 0x5E;
constexpr uint8_t kScanCtrlF10 = 0x67;
constexpr uint8_t kScanAltF1 = 0x68;
constexpr uint8_t kScanAltF10 = 0x71;

// The next key if one waits, else kKeyNone. An extended key gives 0; its scan code comes next.
uint8_t PollKey(Machine& m);
void WaitLeftRelease(Machine& m);
void WaitRightRelease(Machine& m);

}  // namespace tn15
