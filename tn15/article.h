// Articles: loading a member into its line chain, running the reader on it, and the article
// picture cut into 16-row strips, one per text line.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "machine/machine.h"
#include "pack/article_member.h"

namespace tn15 {

struct Tn15State;

constexpr uint8_t kMaxPictureStrips = 13;
constexpr uint16_t kMaxPictureWidth = 320;
constexpr uint16_t kMaxPictureHeight = 16 * kMaxPictureStrips;
constexpr uint8_t kStripRows = 16;
constexpr uint8_t kPictureColourBase = 160;  // picture colours 0-70 are screen colours 160-230
constexpr uint8_t kPictureColours = 71;

// The article picture the reader shows, one at a time.
struct LoadedPicture {
    uint8_t number = 0;           // placement n; 0 = none loaded
    uint8_t strip_count = 0;      // strips drawn: the placement's, at most those held
    uint8_t last_strip_rows = 0;  // 1-16
    uint16_t width = 0;
    int16_t first_line = 0;       // article line of strip 1
    int16_t x = 0;
    std::array<uint8_t*, kMaxPictureStrips + 1> strips{};  // strip k (1-based), ScreenImages
};

// NewLineNode: a LineNode's block from the checked heap (the out-of-memory end when short).
void* NewLineNode(Machine& m, uint32_t size_bytes);

// Reads the article member into the open article's chain.
void ReadArticle(Machine& m, Tn15State& state, std::string_view member);
// Loads the article member, runs the reader from the low 16 bits of `start_line`, then shows the
// pointer again and frees the article and its picture.
void LoadArticle(Machine& m, Tn15State& state, std::string_view member, uint8_t item,
                 bool saving_allowed, int32_t start_line);
// Replaces the loaded picture by placement n's ("n.PCX"). A member shorter than its header, or
// whose header claims more than 320 x 208 pixels or none, is taken as loaded with no strips: the
// reader shows no picture for it and does not read it again.
void LoadArticlePicture(Machine& m, Tn15State& state, uint8_t n);
// Frees the strips of the loaded picture, if any; nothing is loaded afterwards.
void FreeLoadedPicture(Machine& m, Tn15State& state);
// Frees the open article's chain.
void FreeArticle(Machine& m, Tn15State& state);

}  // namespace tn15
