#include "tools/pictures/pcx_encode.h"

#include <algorithm>

#include "pack/pcx.h"

namespace {

void PutLe16(std::vector<uint8_t>& out, std::size_t at, uint32_t value) {
    out[at] = static_cast<uint8_t>(value);
    out[at + 1] = static_cast<uint8_t>(value >> 8);
}

constexpr int kMaxRun = 255 - kPcxRunBase;

}  // namespace

std::vector<uint8_t> EncodePcx(const IndexedImage& image) {
    const uint32_t line_bytes = image.width + (image.width & 1);
    std::vector<uint8_t> out(kPcxHeaderBytes, 0);
    out[0] = 0x0A;  // manufacturer
    out[1] = 5;     // version with a 256-colour palette
    out[2] = 1;     // run-length encoding
    out[3] = 8;     // bits per pixel
    PutLe16(out, 8, image.width - 1);
    PutLe16(out, 10, image.height - 1);
    PutLe16(out, 12, 72);
    PutLe16(out, 14, 72);
    out[65] = 1;  // planes
    PutLe16(out, 66, line_bytes);
    PutLe16(out, 68, 1);  // colour palette
    std::vector<uint8_t> line(line_bytes, 0);
    for (uint32_t y = 0; y < image.height; ++y) {
        std::copy_n(image.pixels.begin() + std::size_t{y} * image.width, image.width, line.begin());
        for (uint32_t x = 0; x < line_bytes;) {
            const uint8_t value = line[x];
            uint32_t run = 1;
            while (x + run < line_bytes && run < kMaxRun && line[x + run] == value) ++run;
            // 192 and above always go with a count, so the byte reads the same to every decoder.
            if (run > 1 || value >= kPcxRunBase) out.push_back(static_cast<uint8_t>(kPcxRunBase + run));
            out.push_back(value);
            x += run;
        }
    }
    out.push_back(kPcxPaletteMarker);
    out.insert(out.end(), image.palette.begin(), image.palette.end());
    return out;
}
