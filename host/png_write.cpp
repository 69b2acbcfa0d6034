/*
 * Writes a picture through libpng into a temporary file beside the target and renames it into
 * place once it has closed without error. An owner struct releases libpng's structures and the
 * file on each return path. The caller's error string is libpng's error pointer, so the error
 * callback can fill it before jumping back into the row writer.
 */
#include "host/png_write.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

struct PngFile {
    FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngFile() {
        if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
        if (file) std::fclose(file);
    }
};

// libpng reports errors by longjmp; this keeps the message and never returns into libpng.
void OnPngError(png_structp png, png_const_charp message) {
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    *error = message;
    png_longjmp(png, 1);
}
void OnPngWarning(png_structp, png_const_charp) {}

bool WriteRows(PngFile& out, int width, int height, std::span<const uint32_t> rgb) {
    // Constructed before setjmp, so a longjmp back into this function skips no constructor and the
    // vector is still destroyed on return.
    std::vector<png_byte> row(static_cast<size_t>(width) * 3);
    if (setjmp(png_jmpbuf(out.png))) return false;
    png_init_io(out.png, out.file);
    png_set_IHDR(out.png, out.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(out.png, out.info);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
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
    // The size test keeps WriteRows from reading past the pixels; a longer buffer is accepted and
    // its tail ignored.
    if (width <= 0 || height <= 0 || rgb.size() < static_cast<size_t>(width) * height) {
        error = "no picture to write";
        return false;
    }
    const std::string temporary = path + ".part";
    bool written = false;
    {
        PngFile out;
        out.file = std::fopen(temporary.c_str(), "wb");
        if (!out.file) {
            error = "cannot create " + path;
            return false;
        }
        out.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, OnPngError, OnPngWarning);
        out.info = out.png ? png_create_info_struct(out.png) : nullptr;
        written = out.info && WriteRows(out, width, height, rgb);
        // Buffered data may reach the disk only here, so a failing close counts as a failed write.
        // Clearing the pointer keeps the destructor from closing twice.
        if (out.file && std::fclose(out.file) != 0) written = false;
        out.file = nullptr;
    }
    std::error_code ec;
    if (written) std::filesystem::rename(temporary, path, ec);
    if (!written || ec) {
        // Also reached when only the rename failed. A message from libpng is more exact than the
        // general one, so it is kept.
        std::filesystem::remove(temporary, ec);
        if (error.empty()) error = "cannot write " + path;
        return false;
    }
    return true;
}
