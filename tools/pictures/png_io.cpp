/*
 * Reads PNG files into RGBA pixels and writes indexed pictures as PNG, through libpng's simplified
 * interface. Reading takes two steps, header then pixels, with the size limit enforced between
 * them. Writing encodes the whole picture in memory before the output file is touched, so a failed
 * encoding leaves no partial file.
 */
#include "tools/pictures/png_io.h"

#include <png.h>

#include "host/output/output_file.h"

bool ReadPng(const std::filesystem::path& file, RgbaImage& image, std::string& error) {
    image = {};
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, file.c_str())) {
        error = file.string() + ": " + png.message;
        return false;
    }
    // The header alone decides how much is allocated: a damaged or foreign picture claiming
    // thousands of pixels a side is refused before that.
    if (png.width > kMaxPngSide || png.height > kMaxPngSide) {
        error = file.string() + ": " + std::to_string(png.width) + " x " + std::to_string(png.height) +
                " pixels, larger than " + std::to_string(kMaxPngSide) + " on a side";
        png_image_free(&png);
        return false;
    }
    // Asking for RGBA makes libpng convert grey, palette and 16-bit files to four bytes per pixel;
    // it must be set before PNG_IMAGE_SIZE, which depends on it.
    png.format = PNG_FORMAT_RGBA;
    image.width = png.width;
    image.height = png.height;
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) {
        error = file.string() + ": " + png.message;
        png_image_free(&png);
        // Pixels read before the failure are dropped, so the caller gets an empty image.
        image = {};
        return false;
    }
    return true;
}

bool EncodeIndexedPng(const IndexedImage& image, std::vector<uint8_t>& bytes, std::string& error) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = image.width;
    png.height = image.height;
    png.format = PNG_FORMAT_RGB_COLORMAP;
    // The full palette is written, so any index byte in the pixels has an entry.
    png.colormap_entries = 256;
    const auto stride = static_cast<png_int_32>(image.width);
    png_alloc_size_t size = 0;
    // The first call measures, the second writes.
    if (png_image_write_to_memory(&png, nullptr, &size, 0, image.pixels.data(), stride, image.palette.data())) {
        bytes.resize(size);
        if (png_image_write_to_memory(&png, bytes.data(), &size, 0, image.pixels.data(), stride,
                                      image.palette.data())) {
            // Trims the buffer to the size the second call reports as written.
            bytes.resize(size);
            return true;
        }
    }
    error = std::string("cannot encode the picture: ") + png.message;
    png_image_free(&png);
    return false;
}

bool WriteIndexedPng(const std::filesystem::path& file, const IndexedImage& image,
                     std::string& error) {
    std::vector<uint8_t> bytes;
    if (!EncodeIndexedPng(image, bytes, error)) {
        // EncodeIndexedPng knows no file name, so it is put in front here.
        error = file.string() + ": " + error;
        return false;
    }
    return WriteOutputFile(file.string(), bytes, error);
}
