// The VGA adapter's own 8x16 font in code page 437, built from the console fonts.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

extern const std::array<uint8_t, 256 * 16> kRomFont8x16;

}  // namespace pc
