// Writing pictures as PNG files (screenshots).
#pragma once

#include <cstdint>
#include <span>
#include <string>

// Writes a width x height picture of 0x00RRGGBB pixels as an 8-bit RGB PNG, by the rule of
// output_file.h (a regular file appears complete or not at all). False with `error` set when it
// cannot be written.
bool WritePng(const std::string& path, int width, int height, std::span<const uint32_t> rgb,
              std::string& error);
