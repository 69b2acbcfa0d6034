// Reading a PNG back in tests, through libpng, as 0x00RRGGBB pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PngPicture {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
};

bool ReadPng(const std::string& path, PngPicture& picture);
