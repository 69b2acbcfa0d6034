// PNG encoding without a compression library (the browser edition has none): the same 8-bit RGB
// picture as the other hosts' screenshots, its image data in stored deflate blocks.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

// A width x height picture of 0x00RRGGBB pixels as the bytes of an RGB PNG file.
std::vector<uint8_t> EncodePngStored(int width, int height, std::span<const uint32_t> rgb);
