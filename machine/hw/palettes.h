// The DAC contents the video BIOS loads at a mode set, and the text attribute colours.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

std::array<uint8_t, 768> DefaultVgaPalette();
std::array<uint8_t, 768> DefaultTextPalette();

// The attribute controller's palette of the colour text modes: text colour -> DAC entry.
inline constexpr std::array<uint8_t, 16> kTextColourToDac = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

}  // namespace pc
