// Writing 8-bit PCX pictures as the readers expect them: one plane, every row run-length encoded
// on its own, even bytes per line, the 0Ch marker and the 768-byte palette at the end.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/pictures/png_io.h"

// An odd width gets one padding byte of colour 0 per row (the viewers show even widths).
std::vector<uint8_t> EncodePcx(const IndexedImage& image);
