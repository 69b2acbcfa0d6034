/*
 * Turns the bytes of a PCX file into one picture, either palette indices or RGBA pixels. The
 * header is checked first, from the signature through size and planes to the bytes per line, and
 * no pixels are allocated until those checks pass. Then the palette is chosen and the rows are
 * expanded one at a time into a shared line buffer, from which the pixels are gathered. A failed
 * call leaves out empty, whichever step failed.
 */
#include "tools/pictures/pcx_decode.h"

#include <algorithm>
#include <vector>

#include "pack/pcx.h"

namespace {

constexpr std::size_t kHeaderPalette = 16;  // 16 entries of red, green, blue at offset 16

// A grey ramp for 8-bit files written without a palette.
void GreyRamp(IndexedImage& image) {
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) image.palette[i * 3 + c] = static_cast<uint8_t>(i);
}

}  // namespace

bool DecodeAnyPcx(std::span<const uint8_t> file, DecodedPcx& out, std::string& error) {
    out = {};
    // The size test comes first so that file[0] and the header fields exist when they are read;
    // the extra byte asks for at least some image data.
    if (file.size() < kPcxHeaderBytes + 1 || file[0] != 0x0A) {
        error = "not a PCX file";
        return false;
    }
    if (file[2] != 1) {
        error = "a PCX file without run-length encoding, which nothing reads";
        return false;
    }
    const PcxHeader header = ReadPcxHeader(file);
    const unsigned bits = header.bits_per_pixel;
    const unsigned planes = header.planes;
    const uint32_t width = PcxPictureWidth(header);
    const uint32_t height = PcxPictureHeight(header);
    if (width == 0 || height == 0 || width > kMaxPngSide || height > kMaxPngSide) {
        error = "a PCX file of " + std::to_string(width) + "x" + std::to_string(height) +
                " pixels (Xmin " + std::to_string(header.x_min) + ", Xmax " +
                std::to_string(header.x_max) + ", Ymin " + std::to_string(header.y_min) + ", Ymax " +
                std::to_string(header.y_max) + "), nothing of that size can be read";
        return false;
    }
    const bool true_colour = bits == 8 && (planes == 3 || planes == 4);
    const bool paletted = (bits == 8 && planes == 1) || (bits == 1 && planes >= 1 && planes <= 4) ||
                          ((bits == 2 || bits == 4) && planes == 1);
    if (!true_colour && !paletted) {
        error = "a PCX file of " + std::to_string(planes) + " planes of " + std::to_string(bits) +
                " bits, a kind no painting program writes";
        return false;
    }
    // Whole bytes per plane, rounded up: 10 pixels of 1 bit need (10 + 7) / 8 = 2. A longer line
    // is accepted and its surplus ignored; a shorter one would let the pixel loop read into the
    // next plane or past the buffer.
    const uint32_t needed = (width * bits + 7) / 8;
    if (header.bytes_per_line < needed) {
        error = "a PCX file with " + std::to_string(header.bytes_per_line) + " bytes per line, " +
                std::to_string(width) + " pixels of " + std::to_string(bits) + " bits need " +
                std::to_string(needed);
        return false;
    }
    out.bytes_per_line = header.bytes_per_line;
    // Four planes of 1 bit give 4 here, so the name says 1 << 4 = 16 colours.
    const unsigned colour_bits = bits * planes;
    if (true_colour) out.kind = planes == 3 ? "24-bit PCX" : "32-bit PCX";
    else if (colour_bits == 8) out.kind = "256-colour PCX";
    else if (colour_bits == 1) out.kind = "1-bit PCX";
    else
        out.kind = std::to_string(1u << colour_bits) + "-colour PCX (" +
                   (planes > 1 ? std::to_string(planes) + " planes of 1 bit)"
                               : std::to_string(bits) + " bits per pixel)");
    if (header.bytes_per_line % 2 != 0)
        out.kind += " with an odd " + std::to_string(header.bytes_per_line) + " bytes per line";
    if (header.x_min != 0 || header.y_min != 0)
        out.kind += " starting at " + std::to_string(header.x_min) + "," + std::to_string(header.y_min);

    // The 256-colour palette follows the image data after its marker.
    std::size_t data_end = file.size();
    const bool end_palette = bits == 8 && planes == 1 &&
                             file.size() >= kPcxHeaderBytes + 1 + kPcxPaletteBytes &&
                             file[file.size() - kPcxPaletteBytes - 1] == kPcxPaletteMarker;
    // The marker and the palette are cut off the data, or a picture that ends early could have
    // them decoded as pixels.
    if (end_palette) data_end = file.size() - kPcxPaletteBytes - 1;
    const std::span<const uint8_t> data = file.subspan(kPcxHeaderBytes, data_end - kPcxHeaderBytes);

    // A decoded row holds its planes one after another, bytes_per_line apart, padding included.
    const std::size_t line_bytes = std::size_t{header.bytes_per_line} * planes;
    std::vector<uint8_t> line(line_bytes);
    // Both state and pos outlive the row loop, so a row goes on where the one before stopped.
    PcxRunState state;
    std::size_t pos = 0;
    if (true_colour) {
        out.rgba.width = width;
        out.rgba.height = height;
        // The fill of 255 makes the pixels opaque: three planes leave that alpha alone, a fourth
        // overwrites it.
        out.rgba.rgba.assign(std::size_t{width} * height * 4, 255);
    } else {
        out.indexed = true;
        out.indexed_image.width = width;
        out.indexed_image.height = height;
        out.indexed_image.pixels.resize(std::size_t{width} * height);
        IndexedImage& image = out.indexed_image;
        if (end_palette) {
            std::copy_n(file.end() - kPcxPaletteBytes, kPcxPaletteBytes, image.palette.begin());
        } else if (colour_bits == 8) {
            GreyRamp(image);
            out.kind += " without a palette (read as greys)";
        } else {
            std::copy_n(file.begin() + 16, kHeaderPalette * 3, image.palette.begin());
            // Monochrome files often leave the header palette empty: black on white then.
            bool empty = true;
            // A 1-bit picture can use just entries 0 and 1, so six zero bytes count as empty;
            // entry 0 then stays black and entry 1 turns white.
            for (std::size_t i = 0; i < 6; ++i) empty = empty && image.palette[i] == 0;
            if (colour_bits == 1 && empty) image.palette[3] = image.palette[4] = image.palette[5] = 255;
        }
    }
    for (uint32_t y = 0; y < height; ++y) {
        std::size_t column = 0;
        if (!DecodePcxRow(state, data, pos, line, column)) {
            error = "image data cut short at row " + std::to_string(y + 1) + " of " +
                    std::to_string(height);
            out = {};
            return false;
        }
        for (uint32_t x = 0; x < width; ++x) {
            if (true_colour) {
                uint8_t* px = &out.rgba.rgba[(std::size_t{y} * width + x) * 4];
                for (unsigned p = 0; p < planes; ++p) px[p] = line[p * header.bytes_per_line + x];
                continue;
            }
            unsigned value = 0;
            if (bits == 8) {
                value = line[x];
            } else if (planes == 1) {
                const uint32_t bit = x * bits;
                // The leftmost pixel sits in the highest bits. Pixel 5 at 2 bits starts at bit 10:
                // byte 1, shifted right by 8 - 2 - 2 = 4, masked with 3.
                value = (line[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
            } else {
                // Plane p supplies bit p of the index: a pixel set in planes 0 and 2 becomes 1 + 4
                // = 5.
                for (unsigned p = 0; p < planes; ++p)
                    value |= ((line[p * header.bytes_per_line + x / 8] >> (7 - x % 8)) & 1u) << p;
            }
            out.indexed_image.pixels[std::size_t{y} * width + x] = static_cast<uint8_t>(value);
        }
    }
    return true;
}
