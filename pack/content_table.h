// The issue's table of contents, compiled in: 100 menu records, the parent menus and the
// pictures placed inside articles. One source for the graphics edition, the text edition and
// tnpack (which lays articles out around the placements and checks the pack against the targets).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "pack/short_string.h"

inline constexpr uint8_t kContentItems = 100;
inline constexpr uint8_t kMainMenu = 1;
inline constexpr uint8_t kPlacementCount = 15;

enum class ItemKind : uint8_t {
    Empty = 0,
    Article = 1,            // the reader offers saving it
    Leave = 2,
    ColourEditor = 3,       // text edition
    LoadSettings = 4,       // text edition
    SaveSettings = 5,       // text edition
    Picture = 6,
    NumberedArticle = 7,    // member name = target + "1", opened through a bookmark
    Submenu = 8,            // target = menu number
    Menu10 = 9,             // graphics: opens menu 10; text: alignment := target, then menu 10
    Background = 10,        // text edition
    DefaultColours = 11,    // text edition
    Story = 12,             // article without the save function
    PictureSeries = 13,     // target, then SCROLL2.PCX, then SCROLL3.PCX
    CharacterSet = 14,      // text edition
};

struct MenuItem {
    ShortString<60> title{};
    ItemKind kind = ItemKind::Empty;
    ShortString<20> target{};
    uint8_t menu = 0;  // 0: empty record, in no menu
    ShortString<15> author{};
    ShortString<39> subtitle{};
};

// Index = item number 1..100; element 0 is unused and empty.
using ContentTable = std::array<MenuItem, kContentItems + 1>;
// Index = menu number 1..100; element 0 is unused.
using MenuTable = std::array<uint8_t, kContentItems + 1>;

struct PicturePlacement {
    uint8_t item = 0;         // the article's item number
    uint8_t strips = 0;       // picture height in 16-row strips = text lines
    int16_t first_line = 0;   // article line of the top strip
    int16_t x = 0;            // pixel column of the left edge
    uint8_t flag = 0;         // nonzero: a large version exists
};
// Index = placement n 1..15 (picture member "n.PCX"); element 0 is unused.
using PlacementTable = std::array<PicturePlacement, kPlacementCount + 1>;

// The issue's records as BuildContentTable leaves them (empty article subtitles filled from the
// title), and its placements.
extern const ContentTable kIssueContent;
extern const PlacementTable kIssuePlacements;

// Fills the program's tables at start-up: records, ParentMenu (all 1, menu 1 -> 0), LastRow
// (all 1) and PicturePlacements.
void BuildContentTable(ContentTable& table, MenuTable& parent_menu, MenuTable& last_row,
                       PlacementTable& placements);

// The records the text edition takes over unchanged (title, kind, target, menu); it fills 81-99
// with its own settings menus.
constexpr bool SharedWithTextEdition(int item) {
    return (item >= 1 && item <= 72) || item == kContentItems;
}

constexpr bool IsArticleKind(ItemKind kind) {
    return kind == ItemKind::Article || kind == ItemKind::Story;
}

// "n.PCX", the picture member of placement n.
std::string_view PlacementPictureName(int n);
