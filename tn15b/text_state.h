// The text edition's program-wide state: one record, owned by Tn15bMain and passed to every unit.
#pragma once

#include <array>
#include <cstdint>

#include "machine/machine.h"
#include "pack/article_member.h"
#include "pack/content_table.h"
#include "pack/pack.h"
#include "pack/short_string.h"

namespace tn15b {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;

// ColourTable entries beyond the 256 character codes.
inline constexpr int kTitleCapitalsEntry = 256;
inline constexpr int kTitleSmallEntry = 257;
inline constexpr int kTitleStopEntry = 258;
inline constexpr int kTitleBlankEntry = 259;
inline constexpr int kBarEntry = 260;  // title bar, status line, other title characters
inline constexpr int kPatternEntry = 261;
inline constexpr int kColourTableSize = 262;
using ColourTable = std::array<uint8_t, kColourTableSize>;

inline constexpr uint8_t kDisplayColour = 0;
inline constexpr uint8_t kDisplayMono = 1;
inline constexpr uint8_t kUndecided = 2;

inline constexpr uint8_t kAlignCentred = 1;
inline constexpr uint8_t kAlignLeft = 2;

inline constexpr uint8_t kBackgroundTitle = 1;
inline constexpr uint8_t kBackgroundPattern = 2;

inline constexpr uint8_t kLastCharacterSet = 5;

// Held as separate fields, persisted together in TN15B.CFG in this order.
struct TextSettings {
    ColourTable colours{};
    uint8_t display_mode = kUndecided;
    uint8_t highlight_colour = 0;
    uint8_t text_alignment = kAlignCentred;
    uint8_t background = kBackgroundTitle;
    uint8_t vga_flag = kUndecided;
    uint8_t character_set = 0;
};

struct TextMenuItem {
    ShortString<60> title;  // CWI bytes
    ItemKind kind = ItemKind::Empty;
    ShortString<20> target;
    uint8_t menu = 0;  // 0: empty record
};

inline constexpr int kContentRecords = 200;
inline constexpr int kMenuRecords = 100;  // the menus look at records 1..100 only

struct Bookmark {
    uint8_t item = 0;  // 0: empty
    int32_t line = 0;
};
inline constexpr int kBookmarks = 10;
using BookmarkTable = std::array<Bookmark, kBookmarks>;

inline constexpr int kFontBytes = 4096;
inline constexpr int kReadBufferBytes = 8096;

struct Tn15bState {
    explicit Tn15bState(Machine& machine) : m(machine) {}

    Machine& m;
    PackDirectory pack;
    TextSettings settings;
    bool settings_missing = false;
    bool mouse_present = false;
    uint16_t video_segment = 0xB800;
    std::array<uint8_t, kFontBytes> font{};

    // Record n at index n; index 0 unused.
    std::array<TextMenuItem, kContentRecords + 1> content{};
    // Indexed by any byte so that a menu number read from a target can never reach outside.
    std::array<uint8_t, 256> parent_menu{};
    std::array<uint8_t, 256> last_row{};
    uint8_t current_menu = 1;
    bool quit_requested = false;
    int32_t last_result = 0;

    BookmarkTable bookmarks{};
    bool bookmarks_read = false;
    LineNode* blank_line = nullptr;
    std::array<uint8_t, kReadBufferBytes> read_buffer{};
};

}  // namespace tn15b
