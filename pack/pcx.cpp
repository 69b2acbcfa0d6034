/*
 * Decodes run-length encoded PCX pictures, either piece by piece into rows or as a whole file in
 * memory. One loop, TakePcxPixels, does the unpacking for storing and for skipping; its state,
 * read position and pixel count belong to the caller, so decoding can stop at the end of a data
 * block and go on with the next. The header functions work out two different sizes, the viewer's
 * and the picture's own, and name the formats that cannot be shown.
 */
#include "pack/pcx.h"

#include <algorithm>

namespace {

// Low byte first: 7Fh 02h gives 027Fh, 639. A field that is not wholly inside the data reads as 0.
uint16_t Le16(std::span<const uint8_t> bytes, std::size_t offset) {
    if (offset + 2 > bytes.size()) return 0;
    return static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

uint8_t ByteAt(std::span<const uint8_t> bytes, std::size_t offset) {
    return offset < bytes.size() ? bytes[offset] : 0;
}

// Takes the pixels from `done` up to `count`, handing each run of one value to `put` (at, pixels,
// value): the one decoder behind storing a row and passing over the part of a row that is not
// shown. A run is handed over whole, or as much of it as the row holds.
template <typename Put>
bool TakePcxPixels(PcxRunState& state, std::span<const uint8_t> data, std::size_t& pos,
                   std::size_t count, std::size_t& done, Put put) {
    // Returns true once `done` reaches `count`, leaving the rest of a run in `state` for the next
    // call. With 8 of 10 pixels done and a run of 5, two are put here and three open the next row.
    while (done < count) {
        // While `value_next` is set the run length is known but `state.value` still belongs to an
        // earlier run, so the next byte has to be read first.
        if (state.run > 0 && !state.value_next) {
            const std::size_t n = std::min<std::size_t>(state.run, count - done);
            put(done, n, state.value);
            done += n;
            state.run = static_cast<uint8_t>(state.run - n);
            continue;
        }
        // Out of data, perhaps between a run's length and its value. The caller can continue with
        // new data and a fresh `pos`, keeping `state` and `done`.
        if (pos >= data.size()) return false;
        const uint8_t b = data[pos++];
        if (state.value_next) {
            state.value = b;
            state.value_next = false;
        } else if (b > kPcxRunBase) {
            // A byte of kPcxRunBase + 5 followed by 7 means five pixels of 7. A byte equal to the
            // base is a plain pixel, so a run has at least one.
            state.run = static_cast<uint8_t>(b - kPcxRunBase);
            state.value_next = true;
        } else {
            put(done++, 1, b);
        }
    }
    return true;
}

}  // namespace

// Does no checking: fields beyond the end of short input come out as 0, so the caller has to test
// the size and the format.
PcxHeader ReadPcxHeader(std::span<const uint8_t> first_bytes) {
    PcxHeader header;
    header.bits_per_pixel = ByteAt(first_bytes, 3);
    header.x_min = Le16(first_bytes, 4);
    header.y_min = Le16(first_bytes, 6);
    header.x_max = Le16(first_bytes, 8);
    header.y_max = Le16(first_bytes, 10);
    header.planes = ByteAt(first_bytes, 65);
    header.bytes_per_line = Le16(first_bytes, 66);
    return header;
}

// Counts from column 0, ignoring x_min, and rounds up to an even width: x_max 638 and 639 both
// give 640. The sum is 32-bit, so 65535 does not wrap to 0.
uint32_t PcxViewerWidth(const PcxHeader& header) {
    const uint32_t width = uint32_t{header.x_max} + 1;
    return width + (width & 1);
}

uint32_t PcxViewerHeight(const PcxHeader& header) { return uint32_t{header.y_max} + 1; }

// The picture's own extent: columns 10 to 19 give 10. Reversed limits give 0, which DecodePcxImage
// refuses.
uint32_t PcxPictureWidth(const PcxHeader& header) {
    return header.x_max >= header.x_min ? uint32_t{header.x_max} - header.x_min + 1 : 0;
}

uint32_t PcxPictureHeight(const PcxHeader& header) {
    return header.y_max >= header.y_min ? uint32_t{header.y_max} - header.y_min + 1 : 0;
}

// An empty result means the picture can be shown. The depth is tested before the line length, so
// `beside_text` matters only for 8 bits in one plane.
std::string PcxUnshownKind(const PcxHeader& header, bool beside_text) {
    const unsigned bits = header.bits_per_pixel;
    const unsigned planes = header.planes;
    if (bits != 8 || planes != 1) {
        if (bits == 8 && planes == 3) return "24-bit PCX";
        if (bits == 8 && planes == 4) return "32-bit PCX";
        if (bits * planes == 1) return "1-bit PCX";
        if (bits == 1 && planes <= 4) return std::to_string(1u << planes) + "-colour PCX of " +
                                             std::to_string(planes) + " planes";
        if (bits == 2 || bits == 4) return std::to_string(1u << bits) + "-colour PCX";
        return "PCX of " + std::to_string(planes) + " planes of " + std::to_string(bits) + " bits";
    }
    // The line must match the width exactly. Columns 0 to 100 stored in 102 bytes per line suit
    // the viewer, which counts 102, but not a picture beside text, which counts 101.
    const uint32_t width = beside_text ? PcxPictureWidth(header) : PcxViewerWidth(header);
    if (header.bytes_per_line != width)
        return "PCX of " + std::to_string(header.bytes_per_line) + " bytes per line for " +
               std::to_string(width) + " pixels";
    return {};
}

// Only reports; the caller gets no result and carries on either way.
void NoteUnshownPicture(Machine& m, const PcxHeader& header, bool beside_text, std::string_view member) {
    const std::string kind = PcxUnshownKind(header, beside_text);
    if (kind.empty()) return;
    HostNote(m, "picture " + std::string(member) + " is a " + kind +
                    ", which the viewer cannot show as meant (tnpack build converts such pictures)");
}

// The length of `row` decides how many pixels are taken, so it must include any padding bytes of
// the line. `column` must be 0 for a new row and kept as it is when resuming one.
bool DecodePcxRow(PcxRunState& state, std::span<const uint8_t> data, std::size_t& pos,
                  std::span<uint8_t> row, std::size_t& column) {
    return TakePcxPixels(state, data, pos, row.size(), column,
                         [row](std::size_t at, std::size_t n, uint8_t value) {
                             std::fill_n(row.begin() + static_cast<std::ptrdiff_t>(at), n, value);
                         });
}

// Uses up runs just as DecodePcxRow does, so both can take turns on the same `state` and `pos`.
bool SkipPcxPixels(PcxRunState& state, std::span<const uint8_t> data, std::size_t& pos,
                   std::size_t count, std::size_t& skipped) {
    return TakePcxPixels(state, data, pos, count, skipped, [](std::size_t, std::size_t, uint8_t) {});
}

// Adding 1 before dividing rounds to the nearest value: a sum of 32 gives 11, 31 gives 10, and the
// largest, 765, gives 255.
uint8_t PcxGrey(uint8_t red, uint8_t green, uint8_t blue) {
    return static_cast<uint8_t>((red + green + blue + 1) / 3);
}

// Works in place on whole triples; one or two bytes left over stay as they are. Greys keep their
// value, so a second pass changes nothing.
void GreyPcxPalette(std::span<uint8_t> palette) {
    for (std::size_t i = 0; i + 3 <= palette.size(); i += 3) {
        const uint8_t grey = PcxGrey(palette[i], palette[i + 1], palette[i + 2]);
        palette[i] = palette[i + 1] = palette[i + 2] = grey;
    }
}

// On failure `image` is empty and `error` holds the reason; on success `error` is left untouched.
bool DecodePcxImage(std::span<const uint8_t> file, PcxImage& image, std::string& error) {
    image = {};
    // Also keeps the subtractions below from going under zero when they find the palette from the
    // end of the file.
    if (file.size() < kPcxHeaderBytes + 1 + kPcxPaletteBytes) {
        error = "too short for a PCX picture with a palette";
        return false;
    }
    if (file[0] != 0x0A || file[2] != 1) {
        error = "not a run-length encoded PCX file";
        return false;
    }
    const PcxHeader header = ReadPcxHeader(file);
    if (header.bits_per_pixel != 8 || header.planes != 1) {
        error = "a " + PcxUnshownKind(header, false) + ", the programs show 8 bits in one plane";
        return false;
    }
    const uint32_t width = PcxPictureWidth(header);
    const uint32_t height = PcxPictureHeight(header);
    // Checked before the pixels are allocated, so a damaged header cannot ask for a huge block.
    if (width == 0 || height == 0 || width > kMaxPcxSide || height > kMaxPcxSide) {
        error = "picture size " + std::to_string(width) + "x" + std::to_string(height) + " out of range";
        return false;
    }
    // Padding has to be decoded to stay in step with the data: at 101 pixels and 102 bytes per
    // line, 102 are unpacked and 101 copied.
    const uint32_t line_bytes = header.bytes_per_line >= width ? header.bytes_per_line : width;
    const std::size_t palette_at = file.size() - kPcxPaletteBytes;
    if (file[palette_at - 1] != kPcxPaletteMarker) {
        error = "no 256-colour palette after the image data";
        return false;
    }
    // Ends before the marker, so palette bytes cannot be taken for pixels.
    const std::span<const uint8_t> data = file.subspan(kPcxHeaderBytes, palette_at - 1 - kPcxHeaderBytes);
    std::vector<uint8_t> line(line_bytes);
    image.width = width;
    image.height = height;
    image.pixels.resize(std::size_t{width} * height);
    // Declared outside the loop because a run may cross from one row into the next.
    PcxRunState state;
    std::size_t pos = 0;
    for (uint32_t y = 0; y < height; ++y) {
        std::size_t column = 0;
        if (!DecodePcxRow(state, data, pos, line, column)) {
            error = "image data cut short at row " + std::to_string(y + 1);
            image = {};
            return false;
        }
        std::copy_n(line.begin(), width, image.pixels.begin() + std::size_t{y} * width);
    }
    std::copy_n(file.begin() + palette_at, kPcxPaletteBytes, image.palette.begin());
    return true;
}
