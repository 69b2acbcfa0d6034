// A small issue for tests, written the way tnpack writes one: a pack (scrambled names, masked
// count), an interface bitmap member of the exact layout, fonts, and PCX pictures. Header only,
// so every test area can include it.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "machine/codepage.h"
#include "pack/pack.h"

namespace fixture {

struct Member {
    std::string name;
    std::vector<uint8_t> bytes;
};

inline void PutWord(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

inline void PutLong(std::vector<uint8_t>& out, uint32_t value) {
    PutWord(out, value & 0xFFFF);
    PutWord(out, value >> 16);
}

inline std::vector<uint8_t> BuildPack(const std::vector<Member>& members) {
    std::vector<uint8_t> out(kPackSignature.begin(), kPackSignature.end());
    PutWord(out, static_cast<uint16_t>(members.size()) ^ CountMask);
    uint32_t offset = kPackHeaderBytes + kPackEntryBytes * static_cast<uint32_t>(members.size());
    for (const Member& member : members) {
        const std::string stored = ScrambleText(member.name);
        out.push_back(static_cast<uint8_t>(stored.size()));
        for (size_t i = 0; i < kMaxMemberName; ++i) {
            out.push_back(i < stored.size() ? static_cast<uint8_t>(stored[i]) : 0);
        }
        PutLong(out, offset);
        PutLong(out, static_cast<uint32_t>(member.bytes.size()));
        offset += static_cast<uint32_t>(member.bytes.size());
    }
    for (const Member& member : members) out.insert(out.end(), member.bytes.begin(), member.bytes.end());
    return out;
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Pictures

using Palette8 = std::array<uint8_t, 768>;  // 8-bit red, green, blue

// An 8-bit PCX: Xmax = width - 1 (so an odd width is padded by the reader), rows of `stride`
// bytes, runs for repeats and for values above 191, then 0Ch and the palette.
inline std::vector<uint8_t> EncodePcx(uint16_t width, uint16_t height,
                                      const std::vector<uint8_t>& pixels, const Palette8& palette,
                                      uint16_t x_min = 0, uint16_t y_min = 0) {
    const uint16_t stride = static_cast<uint16_t>((width + 1) & ~1);
    std::vector<uint8_t> out(128, 0);
    out[0] = 10;
    out[1] = 5;
    out[2] = 1;
    out[3] = 8;
    out[4] = static_cast<uint8_t>(x_min);
    out[5] = static_cast<uint8_t>(x_min >> 8);
    out[6] = static_cast<uint8_t>(y_min);
    out[7] = static_cast<uint8_t>(y_min >> 8);
    const uint16_t x_max = static_cast<uint16_t>(x_min + width - 1);
    const uint16_t y_max = static_cast<uint16_t>(y_min + height - 1);
    out[8] = static_cast<uint8_t>(x_max);
    out[9] = static_cast<uint8_t>(x_max >> 8);
    out[10] = static_cast<uint8_t>(y_max);
    out[11] = static_cast<uint8_t>(y_max >> 8);
    out[65] = 1;
    out[66] = static_cast<uint8_t>(stride);
    out[67] = static_cast<uint8_t>(stride >> 8);
    for (uint32_t y = 0; y < height; ++y) {
        uint32_t x = 0;
        while (x < stride) {
            const uint8_t value = x < width ? pixels[y * width + x] : 0;
            uint32_t run = 1;
            while (x + run < stride && run < 63 &&
                   (x + run < width ? pixels[y * width + x + run] : 0) == value) {
                ++run;
            }
            if (run > 1 || value > 191) out.push_back(static_cast<uint8_t>(192 + run));
            out.push_back(value);
            x += run;
        }
    }
    out.push_back(0x0C);
    out.insert(out.end(), palette.begin(), palette.end());
    return out;
}

// A full-screen picture: diagonal colour bands over colours 1-255 and a frame in colour 255,
// so that its edges and centring show in a screenshot.
inline std::vector<uint8_t> TitlePicture(uint16_t width, uint16_t height, uint8_t seed) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const bool edge = x == 0 || y == 0 || x + 1 == width || y + 1 == height;
            pixels[y * width + x] =
                edge ? 255 : static_cast<uint8_t>(1 + ((x + y) / 8 + seed) % 254);
        }
    }
    Palette8 palette{};
    for (uint32_t i = 0; i < 256; ++i) {
        palette[3 * i] = static_cast<uint8_t>((i * 5 + seed * 40) & 0xFF);
        palette[3 * i + 1] = static_cast<uint8_t>((i * 3) & 0xFF);
        palette[3 * i + 2] = static_cast<uint8_t>(255 - i);
    }
    palette[3 * 255] = palette[3 * 255 + 1] = palette[3 * 255 + 2] = 255;
    return EncodePcx(width, height, pixels, palette);
}

// Fonts

// A font for face n: a console font's glyphs mapped to the CWI code page when the system has
// one, else a box per character; faces differ (plain, bold, underlined, ...).
inline std::vector<uint8_t> FontMember(int face) {
    std::vector<uint8_t> glyphs(4096, 0);
    std::vector<uint8_t> psf;
    if (gzFile gz = gzopen("/usr/share/consolefonts/Lat2-Terminus16.psf.gz", "rb")) {
        std::array<uint8_t, 4096> chunk{};
        int got = 0;
        while ((got = gzread(gz, chunk.data(), chunk.size())) > 0) {
            psf.insert(psf.end(), chunk.begin(), chunk.begin() + got);
        }
        gzclose(gz);
    }
    const bool psf1 = psf.size() > 4 && psf[0] == 0x36 && psf[1] == 0x04 && psf[3] == 16;
    if (psf1 && (psf[2] & 0x02) != 0) {
        const size_t count = (psf[2] & 0x01) != 0 ? 512 : 256;
        size_t at = 4 + count * 16;
        for (size_t glyph = 0; glyph < count && at + 1 < psf.size(); ++glyph) {
            while (at + 1 < psf.size()) {
                const uint16_t cp = static_cast<uint16_t>(psf[at] | psf[at + 1] << 8);
                at += 2;
                if (cp == 0xFFFF) break;
                if (cp == 0xFFFE) continue;
                for (int b = 1; b < 256; ++b) {
                    if (GlyphToUnicode(CodePage::Cwi, static_cast<uint8_t>(b)) == cp) {
                        std::copy_n(&psf[4 + glyph * 16], 16, &glyphs[b * 16]);
                    }
                }
            }
        }
    } else {
        for (int c = 33; c < 256; ++c) {
            for (int r = 2; r < 14; ++r) {
                glyphs[c * 16 + r] = (r == 2 || r == 13) ? 0x7E : static_cast<uint8_t>(0x42 | (c & 0x18));
            }
        }
    }
    for (int c = 0; c < 256; ++c) {
        for (int r = 0; r < 16; ++r) {
            uint8_t& row = glyphs[c * 16 + r];
            if (face == 1) row = static_cast<uint8_t>(row | row >> 1);
            if (face == 3 && r == 15) row = 0xFF;
            if (face == 4) row = static_cast<uint8_t>(r < 8 ? row >> 1 : row);
            if (face == 5 && r % 2 == 1) row = static_cast<uint8_t>(row & 0xAA);
        }
    }
    return glyphs;
}

// The interface bitmaps

// Fixed palette roles: 1-63 a grey ramp, 64-127 blue, 128-159 green, 160-230 a hue sweep,
// 231-246 menu rows (set by the program), 254/255 inks (set by the program).
inline std::array<uint8_t, 768> ThingsPalette() {
    std::array<uint8_t, 768> p{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint8_t r = 0, g = 0, b = 0;
        if (i < 64) {
            r = g = b = static_cast<uint8_t>(i);
        } else if (i < 128) {
            b = static_cast<uint8_t>(i - 64);
            g = static_cast<uint8_t>((i - 64) / 3);
        } else if (i < 160) {
            g = static_cast<uint8_t>(2 * (i - 128));
        } else {
            r = static_cast<uint8_t>((i * 7) % 64);
            g = static_cast<uint8_t>((i * 13) % 64);
            b = static_cast<uint8_t>((i * 29) % 64);
        }
        p[3 * i] = r;
        p[3 * i + 1] = g;
        p[3 * i + 2] = b;
    }
    return p;
}

inline void PutImageHeader(std::vector<uint8_t>& out, uint16_t width, uint16_t height) {
    PutWord(out, width);
    PutWord(out, height);
}

// Button n: a frame and n dots, bright when enabled (even n), dim when disabled (odd n).
inline void PutButton(std::vector<uint8_t>& out, int n, uint16_t width) {
    PutImageHeader(out, width, 33);
    const bool enabled = n % 2 == 0;
    for (int y = 0; y < 33; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t c = enabled ? 45 : 20;
            if (x == 0 || y == 0 || x == width - 1 || y == 32) c = enabled ? 63 : 30;
            const int dot = (y - 4) / 5 * 5 + (x - 4) / 5;
            if (x >= 4 && y >= 4 && (x - 4) % 5 < 3 && (y - 4) % 5 < 3 && (x - 4) / 5 < 5 &&
                dot < n) {
                c = enabled ? 150 : 8;
            }
            out.push_back(c);
        }
    }
}

inline std::vector<uint8_t> ThingsMember() {
    std::vector<uint8_t> out;
    const auto palette = ThingsPalette();
    out.insert(out.end(), palette.begin(), palette.end());
    for (int n = 1; n <= 20; ++n) PutButton(out, n, 33);
    for (int n = 21; n <= 22; ++n) PutButton(out, n, 67);
    // Bottom strip, 640 x 71: blue, the settings emblem at (290, 3)-(362, 69).
    PutImageHeader(out, 640, 71);
    for (int y = 0; y < 71; ++y) {
        for (int x = 0; x < 640; ++x) {
            uint8_t c = static_cast<uint8_t>(80 + y / 8);
            if (x >= 290 && x <= 362 && y >= 3 && y <= 69) {
                c = ((x - 290) == (y - 3) || (x - 290) == 66 - (y - 3)) ? 63 : 140;
            }
            out.push_back(c);
        }
    }
    // Top strip, 640 x 79: blue with black slots for the position text, author and title.
    PutImageHeader(out, 640, 79);
    for (int y = 0; y < 79; ++y) {
        for (int x = 0; x < 640; ++x) {
            uint8_t c = static_cast<uint8_t>(100 - y / 6);
            if (y >= 5 && y <= 20 && x >= 24 && x <= 231) c = 0;
            if (y >= 45 && y <= 70 && (x <= 135 || x >= 320)) c = 0;
            if (y >= 25 && y <= 38 && x >= 250 && x <= 390) c = 63;
            out.push_back(c);
        }
    }
    // Pointers: 1 an arrow with its tip at (3, 1); 2 and 3 page-down and page-up arrows.
    for (int shape = 1; shape <= 3; ++shape) {
        PutImageHeader(out, 16, 16);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                uint8_t c = 0;
                if (shape == 1) {
                    const int dx = x - 3, dy = y - 1;
                    if (dy >= 0 && dx >= 0 && dx <= dy && dy < 12) c = (dx == 0 || dx == dy || dy == 11) ? 1 : 63;
                } else {
                    const int row = shape == 2 ? y : 15 - y;
                    const int half = row < 8 ? 2 : 15 - row;
                    if (std::abs(x - 8) <= half && row >= 1) c = 63;
                }
                out.push_back(c);
            }
        }
    }
    // Bookmark boxes, 27 x 27: empty, then crossed.
    for (int box = 0; box < 2; ++box) {
        PutImageHeader(out, 27, 27);
        for (int y = 0; y < 27; ++y) {
            for (int x = 0; x < 27; ++x) {
                uint8_t c = (x == 0 || y == 0 || x == 26 || y == 26) ? 63 : 10;
                if (box == 1 && (x == y || x == 26 - y)) c = 63;
                out.push_back(c);
            }
        }
    }
    return out;
}

// A whole issue

struct IssueOptions {
    // Sizes of the four title pictures AAA6, TN15, TN15_3, PROBA3.
    std::array<std::array<uint16_t, 2>, 4> title_sizes{{{320, 200}, {640, 400}, {640, 480}, {300, 200}}};
    bool with_things = true;
    bool with_fonts = true;
    // Ten tune members too short to play: a card then stays silent (current tune 255).
    bool with_tunes = true;
};

inline std::vector<Member> IssueMembers(const IssueOptions& options = {}) {
    std::vector<Member> members;
    const std::array<const char*, 4> titles = {"AAA6.PCX", "TN15.PCX", "TN15_3.PCX", "PROBA3.PCX"};
    for (size_t i = 0; i < titles.size(); ++i) {
        members.push_back({titles[i], TitlePicture(options.title_sizes[i][0],
                                                   options.title_sizes[i][1],
                                                   static_cast<uint8_t>(i))});
    }
    members.push_back({"SCROLL2.PCX", TitlePicture(640, 400, 7)});
    members.push_back({"SCROLL3.PCX", TitlePicture(320, 200, 9)});
    if (options.with_fonts) {
        for (int face = 0; face < 6; ++face) {
            members.push_back({"TNCHARS" + std::to_string(face) + ".DAT", FontMember(face)});
        }
    }
    if (options.with_things) members.push_back({"TNTHINGS.DAT", ThingsMember()});
    if (options.with_tunes) {
        for (const char* tune : {"KAKUKK2.AMD", "AIRSTRIK.AMD", "DANGERM.AMD", "RUNNIGHT.AMD",
                                 "TREMORS.AMD", "SHELTER.AMD", "REVENGE.AMD", "NEOINTRO.AMD",
                                 "WVGLIDER.AMD", "SLEEPING.AMD"}) {
            members.push_back({tune, {1, 2, 3}});
        }
    }
    return members;
}

inline void WriteIssue(const std::filesystem::path& dir, const std::vector<Member>& members) {
    std::filesystem::create_directories(dir);
    WriteFile(dir / "TN15.DAT", BuildPack(members));
}

}  // namespace fixture
