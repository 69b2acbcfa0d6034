/*
 * Turns a picture of 32-bit pixels into PNG bytes in memory and hands them to WriteOutputFile.
 * WritePng sets up the libpng structures, WriteRows feeds them row by row, and the callbacks
 * collect the output bytes and carry an error message back through a long jump.
 */
#include "host/png_write.h"

#include <png.h>

#include <vector>

#include "host/output/output_file.h"

namespace {

// Frees the libpng structures on each way out of WritePng's block, also when only the first of the
// two could be created; `bytes` belongs to the caller.
struct PngFile {
    std::vector<uint8_t>* bytes = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngFile() {
        if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    }
};

void OnPngBytes(png_structp png, png_bytep data, png_size_t size) {
    auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + size);
}
void OnPngFlush(png_structp) {}

// libpng reports errors by longjmp; this keeps the message and never returns into libpng.
void OnPngError(png_structp png, png_const_charp message) {
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    *error = message;
    png_longjmp(png, 1);
}
void OnPngWarning(png_structp, png_const_charp) {}

bool WriteRows(PngFile& out, int width, int height, std::span<const uint32_t> rgb) {
    // Allocated before setjmp, so an error's jump lands in the scope where the row is alive and
    // the return below frees it.
    std::vector<png_byte> row(static_cast<size_t>(width) * 3);
    // setjmp returns 0 at first; an error in a later libpng call comes back here with 1 from
    // OnPngError.
    if (setjmp(png_jmpbuf(out.png))) return false;
    png_set_write_fn(out.png, out.bytes, OnPngBytes, OnPngFlush);
    png_set_IHDR(out.png, out.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(out.png, out.info);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // 0x00112233 becomes the bytes 11, 22, 33 in hex; the casts drop the higher bits.
            const uint32_t pixel = rgb[static_cast<size_t>(y) * width + x];
            row[x * 3 + 0] = static_cast<png_byte>(pixel >> 16);
            row[x * 3 + 1] = static_cast<png_byte>(pixel >> 8);
            row[x * 3 + 2] = static_cast<png_byte>(pixel);
        }
        png_write_row(out.png, row.data());
    }
    png_write_end(out.png, nullptr);
    return true;
}

}  // namespace

bool WritePng(const std::string& path, int width, int height, std::span<const uint32_t> rgb,
              std::string& error) {
    if (width <= 0 || height <= 0 || rgb.size() < static_cast<size_t>(width) * height) {
        error = "no picture to write";
        return false;
    }
    // The picture is made in memory and written in one go, by the rule every output follows.
    std::vector<uint8_t> bytes;
    {
        PngFile out;
        out.bytes = &bytes;
        out.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, OnPngError, OnPngWarning);
        out.info = out.png ? png_create_info_struct(out.png) : nullptr;
        if (!out.info || !WriteRows(out, width, height, rgb)) {
            if (error.empty()) error = "cannot encode the picture for " + path;
            return false;
        }
    }
    return WriteOutputFile(path, bytes, error);
}
