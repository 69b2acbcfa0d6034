// BIOS keystrokes as the tests push them: scan code in the high byte, character in the low one.
#pragma once

#include <cstdint>

namespace bios_keys {

constexpr uint16_t kEnter = 0x1C0D;
constexpr uint16_t kEsc = 0x011B;
constexpr uint16_t kSpace = 0x3920;
constexpr uint16_t kHome = 0x4700;
constexpr uint16_t kUp = 0x4800;
constexpr uint16_t kPgUp = 0x4900;
constexpr uint16_t kLeft = 0x4B00;
constexpr uint16_t kRight = 0x4D00;
constexpr uint16_t kEnd = 0x4F00;
constexpr uint16_t kDown = 0x5000;
constexpr uint16_t kPgDn = 0x5100;
constexpr uint16_t kF1 = 0x3B00;
constexpr uint16_t CtrlF(int n) { return static_cast<uint16_t>((0x5D + n) << 8); }
constexpr uint16_t AltF(int n) { return static_cast<uint16_t>((0x67 + n) << 8); }

}  // namespace bios_keys
