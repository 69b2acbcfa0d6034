// PNG files in and out for the picture sources and the extracted pictures.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct RgbaImage {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width x height x 4, rows top to bottom
};

struct IndexedImage {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;         // width x height palette indices
    std::array<uint8_t, 768> palette{};  // 8-bit red, green, blue for indices 0-255
};

// No picture of a pack is larger; a source beyond it is refused unread.
inline constexpr uint32_t kMaxPngSide = 4096;

// Any PNG up to kMaxPngSide on a side, converted to 8-bit RGBA. False with a reason.
bool ReadPng(const std::filesystem::path& file, RgbaImage& image, std::string& error);
// An 8-bit PNG with a 256-entry palette, written by the rule of every output (host/output/output_file.h).
bool WriteIndexedPng(const std::filesystem::path& file, const IndexedImage& image,
                     std::string& error);
// The same PNG's bytes.
bool EncodeIndexedPng(const IndexedImage& image, std::vector<uint8_t>& bytes, std::string& error);
