/*
 * Decodes a PNG file through libpng's simplified API into one packed integer per pixel, and
 * changes the caller's picture only once the whole read has succeeded.
 */
#include "png_read.h"

#include <png.h>

#include <cstring>

bool ReadPng(const std::string& path, PngPicture& picture) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Set between the two calls, this makes libpng convert whatever the file holds to three bytes
    // per pixel.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return false;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgb.resize(static_cast<size_t>(picture.width) * picture.height);
    for (size_t i = 0; i < picture.rgb.size(); ++i) {
        picture.rgb[i] = uint32_t{bytes[i * 3]} << 16 | uint32_t{bytes[i * 3 + 1]} << 8 | bytes[i * 3 + 2];
    }
    return true;
}
