// PCX files of every kind an author's tools write, read for conversion: 1, 2, 4 and 8 bits per
// pixel, one to four planes (monochrome, CGA, 16-colour EGA planes, 256 colours, 24-bit and
// 32-bit), any bytes per line, the 16-colour palette of the header or the 256-colour one at the
// end. The pack's own pictures are only the 8-bit one-plane kind (pack/pcx.h).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "tools/pictures/png_io.h"

struct DecodedPcx {
    std::string kind;      // "24-bit PCX", "16-colour PCX (4 planes of 1 bit)", ...
    bool indexed = false;  // true: `indexed` holds the picture; false: `rgba` does
    IndexedImage indexed_image;
    RgbaImage rgba;
    uint32_t bytes_per_line = 0;  // as the header says, per plane
};

// False with a reason when the file is not a PCX this reads, is cut short or is larger than
// kMaxPngSide on a side.
bool DecodeAnyPcx(std::span<const uint8_t> file, DecodedPcx& out, std::string& error);
