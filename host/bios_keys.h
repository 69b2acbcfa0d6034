// The BIOS keystrokes of the named keys, scan code in the high byte and character in the low one,
// as a US keyboard gives them: the one table hosts, tests and fuzz targets push keys from.
#pragma once

#include <cstdint>

namespace bios_keys {

constexpr uint16_t kEnter = 0x1C0D;
constexpr uint16_t kEsc = 0x011B;
constexpr uint16_t kSpace = 0x3920;
constexpr uint16_t kTab = 0x0F09;
constexpr uint16_t kShiftTab = 0x0F00;
constexpr uint16_t kBackspace = 0x0E08;
constexpr uint16_t kCtrlEnter = 0x1C0A;
constexpr uint16_t kUp = 0x4800;
constexpr uint16_t kDown = 0x5000;
constexpr uint16_t kLeft = 0x4B00;
constexpr uint16_t kRight = 0x4D00;
constexpr uint16_t kHome = 0x4700;
constexpr uint16_t kEnd = 0x4F00;
constexpr uint16_t kPgUp = 0x4900;
constexpr uint16_t kPgDn = 0x5100;
constexpr uint16_t kIns = 0x5200;
constexpr uint16_t kDel = 0x5300;
constexpr uint16_t kCtrlLeft = 0x7300;
constexpr uint16_t kCtrlRight = 0x7400;
constexpr uint16_t kCtrlHome = 0x7700;
constexpr uint16_t kCtrlEnd = 0x7500;
constexpr uint16_t kCtrlPgUp = 0x8400;
constexpr uint16_t kCtrlPgDn = 0x7600;

// F1..F10 have consecutive scan codes in each of their four rows.
constexpr uint8_t kF1Scan = 0x3B;
constexpr uint8_t kShiftF1Scan = 0x54;
constexpr uint8_t kCtrlF1Scan = 0x5E;
constexpr uint8_t kAltF1Scan = 0x68;
constexpr uint16_t FunctionKey(uint8_t f1_scan, int n) { return static_cast<uint16_t>((f1_scan + n - 1) << 8); }
constexpr uint16_t F(int n) { return FunctionKey(kF1Scan, n); }
constexpr uint16_t CtrlF(int n) { return FunctionKey(kCtrlF1Scan, n); }
constexpr uint16_t AltF(int n) { return FunctionKey(kAltF1Scan, n); }
constexpr uint16_t kF1 = F(1);

}  // namespace bios_keys
