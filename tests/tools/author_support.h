// What the tests of an author's work with tnpack share: a folder per test, running the real
// programs, PCX files of every kind painting programs write (made here, so every byte is known),
// and netpbm as the decoder independent of ours.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/shell_command.h"

namespace author {

namespace fs = std::filesystem;

using shell::Quoted;
using shell::Ran;
using shell::RunCommand;
using shell::Slurp;

inline void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void WriteText(const fs::path& path, const std::string& text) {
    WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// A fresh folder for one test, removed again unless the test failed.
class Folder {
public:
    Folder() {
        path_ = fs::temp_directory_path() /
                ("tnpack_author_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~Folder() {
        if (!::testing::Test::HasFailure()) fs::remove_all(path_);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};


inline bool HaveProgram(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Pictures as 0xRRGGBB, rows top to bottom.
struct Rgb {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// A binary PPM (P6, maxval 255) as netpbm writes it.
inline bool ParsePpm(const std::string& bytes, Rgb& picture) {
    std::istringstream in(bytes);
    std::string magic;
    int maxval = 0;
    in >> magic >> picture.width >> picture.height >> maxval;
    if (magic != "P6" || maxval != 255 || picture.width <= 0 || picture.height <= 0) return false;
    in.get();
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
    for (uint32_t& p : picture.pixels) {
        unsigned char c[3];
        if (!in.read(reinterpret_cast<char*>(c), 3)) return false;
        p = uint32_t{c[0]} << 16 | uint32_t{c[1]} << 8 | c[2];
    }
    return true;
}

// Decodes a PCX or PNG file with netpbm (pcxtoppm, pngtopnm), which shares no code with ours.
inline bool DecodeWithNetpbm(const fs::path& file, Rgb& picture) {
    const std::string tool = file.extension() == ".png" ? "pngtopnm" : "pcxtoppm";
    const fs::path ppm = file.string() + ".ppm";
    if (std::system((tool + " " + Quoted(file.string()) + " >" + Quoted(ppm.string()) + " 2>/dev/null").c_str()) != 0)
        return false;
    return ParsePpm(Slurp(ppm), picture);
}

// What the VGA shows for an 8-bit colour component: the palette loads it divided by 4 into the
// 6-bit DAC, and a screenshot scales the 6 bits back to 8.
inline uint32_t Shown(uint32_t rgb) {
    const auto c = [](uint32_t v) { const uint32_t six = v >> 2; return (six << 2) | (six >> 4); };
    return c(rgb >> 16 & 255) << 16 | c(rgb >> 8 & 255) << 8 | c(rgb & 255);
}

// A PCX file of any kind: `scan` holds height x planes x bytes_per_line bytes, every line's
// planes one after the other; each line is run-length encoded on its own.
struct PcxSpec {
    uint16_t width = 0, height = 0;
    uint8_t bits = 8, planes = 1;
    uint16_t bytes_per_line = 0;
    std::vector<uint8_t> scan;
    std::array<uint8_t, 48> header_palette{};
    bool end_palette = false;
    std::array<uint8_t, 768> palette{};
};

inline std::vector<uint8_t> WritePcx(const PcxSpec& s) {
    std::vector<uint8_t> out(128, 0);
    const auto put16 = [&](std::size_t at, uint32_t v) {
        out[at] = static_cast<uint8_t>(v);
        out[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    out[0] = 10;
    out[1] = 5;
    out[2] = 1;
    out[3] = s.bits;
    put16(8, s.width - 1u);
    put16(10, s.height - 1u);
    put16(12, 72);
    put16(14, 72);
    std::copy(s.header_palette.begin(), s.header_palette.end(), out.begin() + 16);
    out[65] = s.planes;
    put16(66, s.bytes_per_line);
    put16(68, 1);
    const std::size_t line = std::size_t{s.planes} * s.bytes_per_line;
    for (std::size_t y = 0; y < s.height; ++y)
        for (std::size_t x = 0; x < line;) {
            const uint8_t value = s.scan[y * line + x];
            std::size_t run = 1;
            while (x + run < line && run < 63 && s.scan[y * line + x + run] == value) ++run;
            if (run > 1 || value >= 0xC0) out.push_back(static_cast<uint8_t>(0xC0 + run));
            out.push_back(value);
            x += run;
        }
    if (s.end_palette) {
        out.push_back(0x0C);
        out.insert(out.end(), s.palette.begin(), s.palette.end());
    }
    return out;
}

}  // namespace author
