// The VGA adapter's own 8x16 fonts, built from the console fonts: the Hungarian national
// character set (CWI) that a Hungarian PC of the time had loaded, and plain code page 437.
#pragma once

#include <array>
#include <cstdint>

#include "machine/codepage_table.h"

namespace pc {

extern const std::array<uint8_t, 256 * 16> kRomFontCwi8x16;
extern const std::array<uint8_t, 256 * 16> kRomFont437_8x16;

inline const std::array<uint8_t, 256 * 16>& RomFont(CodePage page) {
    return page == CodePage::Cp437 ? kRomFont437_8x16 : kRomFontCwi8x16;
}

}  // namespace pc
