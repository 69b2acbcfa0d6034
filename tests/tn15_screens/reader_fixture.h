// Articles and article pictures for the reader's tests, the expected look of a reader page, and
// the keys and places the reader reacts to. Builds on the graphics edition's session harness.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/screenshot.h"
#include "machine/codepage.h"
#include "pack/content_table.h"
#include "host/bios_keys.h"
#include "tests/tn15/session.h"
#include "tn15/article.h"

namespace reader_screen {

using tn15_test::Session;
using tn15_test::Snapshot;

namespace keys {
using namespace bios_keys;
constexpr uint16_t kBigP = 0x1950;
constexpr uint16_t kSmallP = 0x1970;
constexpr uint16_t kSmallA = 0x1E61;
}  // namespace keys

// Host pointer places: the pointer's top-left corner goes where the host pointer is (the hot
// point is 3, 1 further), within 0-624 x 0-384.
struct Place {
    int x, y;
};
constexpr Place kParked{630, 390};  // bottom right corner, clear of everything compared
// Toolbar buttons, so that the hot point falls inside each one.
constexpr Place kDownLineButton{30, 360};
constexpr Place kDownPageButton{75, 360};
constexpr Place kUpPageButton{120, 360};
constexpr Place kUpLineButton{165, 360};
constexpr Place kBackButton{210, 360};
constexpr Place kLargePictureButton{255, 360};
constexpr Place kSettingsEmblem{320, 360};
constexpr Place kSaveButton{388, 360};
constexpr Place kHelpButton{433, 360};
constexpr Place kBookmarkButton{478, 360};
constexpr Place kExitButton{602, 360};
constexpr Place kRightEdge{639, 200};  // pushed against the edge: hot point x 627
constexpr Place kLeftEdge{0, 200};     // hot point x 3
constexpr Place kInText{300, 200};
// The click place of bookmark box n in the bookmark windows.
inline Place BookmarkBox(int n) { return {40 * n + 100, 295}; }

inline void ClickAt(Session& session, Place p, bool right = false, uint32_t after_ms = 100) {
    // Held across a timer tick, so that a polling loop sees the button down.
    session.Mouse(p.x, p.y, after_ms);
    session.At(30, [right](Machine& m) { SetHostButtons(m, !right, right); });
    session.At(120, [](Machine& m) { SetHostButtons(m, false, false); });
}

// Articles

inline std::vector<uint8_t> ArticleMember(const std::vector<std::string>& lines,
                                          std::string_view line_end = "\r\n") {
    std::vector<uint8_t> out;
    for (const std::string& line : lines) {
        const std::string stored = ScrambleText(line);
        out.insert(out.end(), stored.begin(), stored.end());
        out.insert(out.end(), line_end.begin(), line_end.end());
    }
    return out;
}

// Lines "Line n" with a few words after them, so that each row is recognisable.
inline std::vector<std::string> NumberedLines(int count, const std::string& tag = "Sor") {
    std::vector<std::string> lines;
    for (int n = 1; n <= count; ++n) {
        lines.push_back(tag + " " + std::to_string(n) + ": a kalandozók tovább mentek.");
    }
    for (std::string& line : lines) {
        line = *Utf8ToBytes(CodePage::Cwi, line);
    }
    return lines;
}

// The member's lines as the reader holds them: cut at CR, line feeds after it skipped.
inline std::vector<std::string> MemberLines(const std::vector<uint8_t>& member) {
    std::vector<std::string> lines;
    std::string stored;
    bool open = false;
    for (size_t i = 0; i < member.size(); ++i) {
        if (member[i] == 0x0D) {
            lines.push_back(std::string(AsView(DescrambleText(stored))));
            stored.clear();
            open = false;
            while (i + 1 < member.size() && member[i + 1] == 0x0A) ++i;
        } else {
            stored += static_cast<char>(member[i]);
            open = true;
        }
    }
    if (open) lines.push_back(std::string(AsView(DescrambleText(stored))));
    if (lines.empty()) lines.emplace_back();
    return lines;
}

// A member of the sample pack built from issue/, if it is there.
inline std::optional<std::vector<uint8_t>> SamplePackMember(const std::string& name) {
    const std::vector<uint8_t> pack = fixture::ReadFile(TN_PACK_FILE);
    if (pack.empty()) return std::nullopt;
    PackDirectory dir;
    std::string why;
    if (!DecodePackDirectory(pack, static_cast<int64_t>(pack.size()), dir, why)) return std::nullopt;
    const uint16_t entry = FindPackMember(dir, name);
    if (entry == 0) return std::nullopt;
    const PackEntry& e = dir.entries[entry];
    return std::vector<uint8_t>(pack.begin() + e.offset, pack.begin() + e.offset + e.size_bytes);
}

// Article pictures

struct ArticlePicture {
    uint16_t width = 0, height = 0;
    std::vector<uint8_t> pixels;  // picture colours 0-70
    fixture::Palette8 palette{};
    std::vector<uint8_t> member;
};

// Bands in colours 0-70 that differ from picture to picture, framed in colour 70.
inline ArticlePicture MakeArticlePicture(uint16_t width, uint16_t height, int seed) {
    ArticlePicture p;
    p.width = width;
    p.height = height;
    p.pixels.resize(size_t{width} * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            p.pixels[static_cast<size_t>(y) * width + x] =
                edge ? 70 : static_cast<uint8_t>((x / 6 + y / 5 + 7 * seed) % 70);
        }
    }
    for (int i = 0; i < 71; ++i) {
        p.palette[3 * i] = static_cast<uint8_t>((i * 9 + seed * 50) % 256);
        p.palette[3 * i + 1] = static_cast<uint8_t>((i * 3 + 40) % 256);
        p.palette[3 * i + 2] = static_cast<uint8_t>(255 - i * 3);
    }
    p.member = fixture::EncodePcx(width, height, p.pixels, p.palette);
    return p;
}

// The fixture issue (interface, fonts, titles) with articles and pictures added.
struct ReaderIssue {
    std::vector<fixture::Member> members = fixture::IssueMembers();
    std::map<int, ArticlePicture> pictures;  // by placement number

    void AddArticle(const std::string& name, std::vector<uint8_t> bytes) {
        members.push_back({name, std::move(bytes)});
    }
    void AddPicture(int n, ArticlePicture picture) {
        members.push_back({std::string(PlacementPictureName(n)), picture.member});
        pictures[n] = std::move(picture);
    }
    // The pictures of every placement of `item` in the issue's table, as wide as the text leaves
    // room for and as high as their strips, the n-th one a little shorter when `short_last`.
    void AddPicturesOf(int item, const PlacementTable& placements = kIssuePlacements) {
        for (int n = 1; n <= kPlacementCount; ++n) {
            const PicturePlacement& p = placements[n];
            if (p.item != item) continue;
            const int width = std::min(320, 640 - p.x) & ~1;
            // Odd placements end in a short last strip.
            const int height = 16 * p.strips - (n % 2 == 1 ? 8 : 0);
            AddPicture(n, MakeArticlePicture(static_cast<uint16_t>(width),
                                             static_cast<uint16_t>(height), n));
        }
    }
};

// What a reader page shows

inline const std::vector<uint8_t>& FontGlyphs(int face) {
    static std::map<int, std::vector<uint8_t>> fonts;
    auto it = fonts.find(face);
    if (it == fonts.end()) it = fonts.emplace(face, fixture::FontMember(face)).first;
    return it->second;
}

// Text as DrawText puts it: ink where the glyph has a bit, 0 elsewhere, 8 x 16 per character.
inline void RenderText(std::vector<uint8_t>& area, int area_width, int x, int y,
                       std::string_view text, uint8_t ink, int face = 2, uint8_t paper = 0) {
    const auto& glyphs = FontGlyphs(face);
    for (size_t i = 0; i < text.size(); ++i) {
        const auto code = static_cast<uint8_t>(text[i]);
        for (int row = 0; row < 16; ++row) {
            const uint8_t bits = glyphs[code * 16 + row];
            for (int bit = 0; bit < 8; ++bit) {
                area[static_cast<size_t>(y + row) * area_width + x + 8 * static_cast<int>(i) + bit] =
                    (bits & (0x80 >> bit)) != 0 ? ink : paper;
            }
        }
    }
}

// The placement a page with `top` in row 1 shows: the highest-numbered one of the item whose
// lines meet the page; 0 for none.
inline int PagePicture(const PlacementTable& placements, int item, int top) {
    int chosen = 0;
    for (int n = 1; n <= kPlacementCount; ++n) {
        const PicturePlacement& p = placements[n];
        if (p.item == item && p.first_line - 15 <= top && top <= p.first_line + p.strips - 1) chosen = n;
    }
    return chosen;
}

// The whole page (640 x 400 palette indices) in rows 71-329: 16 text rows from `top` and the
// page picture's strips.
inline std::vector<uint8_t> ExpectedTextArea(const std::vector<std::string>& lines, int top,
                                             int item, const ReaderIssue& issue,
                                             const PlacementTable& placements, int face = 2) {
    std::vector<uint8_t> page(640 * 400, 0);
    for (int row = 1; row <= 16; ++row) {
        const int line = top + row - 1;
        if (line >= 1 && line <= static_cast<int>(lines.size())) {
            RenderText(page, 640, 0, 56 + 16 * row, lines[line - 1], 255, face);
        }
    }
    const int n = PagePicture(placements, item, top);
    const auto it = issue.pictures.find(n);
    if (n == 0 || it == issue.pictures.end()) return page;
    const ArticlePicture& picture = it->second;
    const PicturePlacement& p = placements[n];
    const int strips = std::min<int>(p.strips, (picture.height + 15) / 16);
    for (int row = 1; row <= 16; ++row) {
        const int strip = top + row - 1 - p.first_line + 1;
        if (strip < 1 || strip > strips) continue;
        for (int r = 0; r < 16; ++r) {
            const int picture_row = 16 * (strip - 1) + r;
            if (picture_row >= picture.height) break;
            for (int x = 0; x < picture.width; ++x) {
                page[static_cast<size_t>(56 + 16 * row + r) * 640 + p.x + x] = static_cast<uint8_t>(
                    picture.pixels[static_cast<size_t>(picture_row) * picture.width + x] + 160);
            }
        }
    }
    return page;
}

// "" when rows y1-y2 (columns x1-x2) of the shown page hold `expected`; otherwise how many
// pixels differ and the first of them.
inline std::string PageDifference(const Snapshot& s, const std::vector<uint8_t>& expected, int y1,
                                  int y2, int x1 = 0, int x2 = 639) {
    int differing = 0;
    std::string first;
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
            const uint8_t shown = tn15_test::ShownIndex(s, x, y);
            const uint8_t want = expected[static_cast<size_t>(y) * 640 + x];
            if (shown == want) continue;
            if (differing++ == 0) {
                first = " first at (" + std::to_string(x) + ", " + std::to_string(y) + "): " +
                        std::to_string(shown) + " instead of " + std::to_string(want);
            }
        }
    }
    return differing == 0 ? "" : std::to_string(differing) + " pixels differ;" + first;
}

inline std::string TextAreaDifference(const Snapshot& s, const std::vector<uint8_t>& expected) {
    return PageDifference(s, expected, 71, 329);
}

// Whether the shown page holds `text` drawn at (x, y) in `ink` with font `face`, on `paper`.
inline bool ShowsText(const Snapshot& s, int x, int y, std::string_view text, uint8_t ink,
                      int face = 2, uint8_t paper = 0) {
    const int width = 8 * static_cast<int>(text.size());
    std::vector<uint8_t> area(static_cast<size_t>(width) * 16, 0);
    RenderText(area, width, 0, 0, text, ink, face, paper);
    for (int row = 0; row < 16; ++row) {
        for (int column = 0; column < width; ++column) {
            if (tn15_test::ShownIndex(s, x + column, y + row) != area[row * width + column]) return false;
        }
    }
    return true;
}

// Keeps a capture as a PNG next to the test's files, for a person to look at.
inline std::filesystem::path SaveShot(const Session& session, const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "reader_screen_shots";
    std::filesystem::create_directories(dir);
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const std::filesystem::path path = dir / (test + "-" + name + ".png");
    std::string error;
    EXPECT_TRUE(SaveFramePng(session.Shot(name).frame, path.string(), error)) << error;
    return path;
}

// Every test runs without an AdLib card: the fixture issue has no tunes.
inline MachineConfig QuietMachine() {
    MachineConfig config;
    config.adlib = false;
    return config;
}

}  // namespace reader_screen
