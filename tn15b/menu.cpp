/*
 * Shows a menu and runs it until an entry is chosen or the menu is left. MeasureMenu derives the
 * box from the records in s.content, and the drawing, the highlight bar and the mouse test all
 * rest on that geometry and on the record order. A bookmark or the settings key can switch menus
 * while RunMenu is running, so the result belongs to v.menu, not necessarily to its argument.
 * s.last_row remembers the highlighted row of each menu.
 */
#include "tn15b/menu.h"

#include <algorithm>
#include <string>

#include "pack/cwi_text.h"
#include "tn15b/article_reader.h"
#include "tn15b/text_screen.h"

namespace tn15b {

namespace {

constexpr uint8_t kEnter = 13;
constexpr uint8_t kEsc = 27;
constexpr uint8_t kHomeScan = 71, kUpScan = 72, kEndScan = 79, kDownScan = 80;
constexpr uint8_t kAltF1Scan = 104, kAltF10Scan = 113;

constexpr int kHintLastColumn = 79;

// A record with menu 0 is in no menu, and asking for menu 0 matches nothing.
bool InMenu(const TextMenuItem& item, uint8_t menu) { return menu != 0 && item.menu == menu; }

std::string SettingsHint() { return Cwi("F2: Beállítások").str(); }

// The settings key is shown in the right part of the title bar while a menu is on the screen.
void DrawSettingsHint(Tn15bState& s) {
    BeginDrawing(s);
    const std::string hint = SettingsHint();
    const std::span<uint8_t> memory = TextMemory(s);
    // The hint ends in column 79, so its 15 characters start in column 80 - 15 = 65.
    // OnSettingsHint has to compute the same start for its click area.
    const int first = kHintLastColumn + 1 - static_cast<int>(hint.size());
    for (size_t i = 0; i < hint.size(); ++i) {
        PutCell(memory, 1, first + static_cast<int>(i), static_cast<uint8_t>(hint[i]),
                s.settings.colours[kBarEntry]);
    }
    EndDrawing(s);
}

bool OnSettingsHint(const MouseState& mouse) {
    const int first = kHintLastColumn + 1 - static_cast<int>(SettingsHint().size());
    return mouse.row == 1 && mouse.column >= first && mouse.column <= kHintLastColumn;
}

// The reverse of MenuRecord: counting the menu's records up to and including this one gives its
// 1-based row.
int PositionInMenu(const Tn15bState& s, int record) {
    const uint8_t menu = s.content[record].menu;
    int position = 0;
    for (int j = 1; j <= record; ++j) {
        if (InMenu(s.content[j], menu)) ++position;
    }
    return position;
}

struct MenuView {
    uint8_t menu;
    MenuGeometry geometry;
    int sel;
};

// With left = 28 the bar covers columns 30..51, one blank beyond the widest title on either side.
void ToggleRow(Tn15bState& s, const MenuView& v) {
    ToggleHighlight(s, v.geometry.left + 2, v.geometry.top + 2 + v.sel, 79 - v.geometry.left);
}

// The order matters: the hint goes on top of the title bar, and the highlight needs both the new
// geometry and the finished text.
void ShowMenu(Tn15bState& s, MenuView& v, bool redraw_screen) {
    if (redraw_screen) {
        DrawTitleBar(s);
        DrawBackground(s);
    }
    v.geometry = DrawMenuBox(s, v.menu);
    DrawSettingsHint(s);
    ToggleRow(s, v);
}

void RecallBookmark(Tn15bState& s, MenuView& v, int number) {
    // A copy, so that the row looked up after the reader returns is still the recalled item's,
    // even if the slot changes meanwhile.
    const Bookmark bookmark = s.bookmarks[number - 1];
    // Only a record that a menu shows can be recalled; a damaged TN15.KJL leads nowhere else.
    if (bookmark.item == 0 || bookmark.item > kMenuRecords || s.content[bookmark.item].menu == 0) return;
    const TextMenuItem& item = s.content[bookmark.item];
    v.menu = item.menu;
    s.current_menu = item.menu;
    const std::string target(AsView(item.target));
    // Records of other kinds open nothing; the menu just moves its highlight to them.
    if (item.kind == ItemKind::Article) OpenArticle(s, target, bookmark.item, true, bookmark.line);
    if (item.kind == ItemKind::NumberedArticle) OpenArticle(s, target + "1", bookmark.item, true, bookmark.line);
    if (item.kind == ItemKind::Story) OpenArticle(s, target, bookmark.item, false, bookmark.line);
    const int position = PositionInMenu(s, bookmark.item);
    v.sel = position != 0 ? position : s.last_row[v.menu];
    // The reader has used the whole screen, so title bar and background are drawn again as well.
    ShowMenu(s, v, true);
}

void OpenSettingsMenu(Tn15bState& s, MenuView& v) {
    // Stored before v.menu changes, or the row would land in the settings menu's slot.
    s.last_row[v.menu] = static_cast<uint8_t>(v.sel);
    v.menu = kSettingsMenu;
    s.current_menu = kSettingsMenu;
    v.sel = s.last_row[kSettingsMenu];
    ShowMenu(s, v, true);
}

int Wrap(int sel, int count) {
    if (sel < 1) return count;
    if (sel > count) return 1;
    return sel;
}

}  // namespace

MenuGeometry MeasureMenu(const Tn15bState& s, uint8_t menu) {
    MenuGeometry g;
    for (int r = 1; r <= kMenuRecords; ++r) {
        if (!InMenu(s.content[r], menu)) continue;
        ++g.count;
        g.widest = std::max<int>(g.widest, s.content[r].title.length);
    }
    // Six columns hold the borders and two blanks on each side: a widest title of 20 gives left =
    // (80 - 26) / 2 + 1 = 28 and a right border in column 53.
    g.left = std::max((80 - (g.widest + 6)) / 2 + 1, 1);
    // Five entries give top = (24 - 9) / 2 + 1 = 8, with the borders in rows 9 and 17 and the
    // entries in rows 11..15.
    g.top = (24 - (g.count + 4)) / 2 + 1;
    return g;
}

int MenuRecord(const Tn15bState& s, uint8_t menu, int row) {
    int k = 0;
    for (int r = 1; r <= kMenuRecords; ++r) {
        // k advances only for records of this menu, because && evaluates its right side only then.
        if (InMenu(s.content[r], menu) && ++k == row) return r;
    }
    return 0;
}

MenuGeometry DrawMenuBox(Tn15bState& s, uint8_t menu) {
    const MenuGeometry g = MeasureMenu(s, menu);
    BeginDrawing(s);
    const std::span<uint8_t> memory = TextMemory(s);
    const ColourTable& colours = s.settings.colours;
    const int right = 81 - g.left;
    const int bottom = g.top + g.count + 4;
    auto frame = [&](int row, int column, uint8_t ch) { PutCell(memory, row, column, ch, colours[ch]); };
    frame(g.top + 1, g.left, 218);
    frame(g.top + 1, right, 183);
    frame(bottom, g.left, 212);
    frame(bottom, right, 188);
    for (int c = g.left + 1; c <= right - 1; ++c) {
        frame(g.top + 1, c, 196);
        frame(bottom, c, 205);
    }
    for (int r = g.top + 2; r <= g.top + g.count + 3; ++r) {
        frame(r, g.left, 179);
        frame(r, right, 186);
        for (int c = g.left + 1; c <= right - 1; ++c) PutCell(memory, r, c, 0, 0);
    }
    int k = 0;
    for (int r = 1; r <= kMenuRecords; ++r) {
        if (!InMenu(s.content[r], menu)) continue;
        ++k;
        const std::string_view title = AsView(s.content[r].title);
        const int column = s.settings.text_alignment == kAlignLeft
                               ? g.left + 3
                               : g.left + 3 + (g.widest - static_cast<int>(title.size())) / 2;
        WriteColouredText(s, memory, g.top + 2 + k, column, title);
    }
    EndDrawing(s);
    return g;
}

int32_t RunMenu(Tn15bState& s, uint8_t menu) {
    MenuView v{menu, {}, 1};
    v.geometry = MeasureMenu(s, menu);
    // The upper bound is at least 1 even for an empty menu, as std::clamp needs its bounds in
    // order.
    v.sel = std::clamp<int>(s.last_row[menu], 1, std::max(v.geometry.count, 1));
    // Title bar and background are not drawn here, so they have to be on the screen already.
    ShowMenu(s, v, false);

    uint8_t key = kNoKey;
    while (key != kEnter && key != kEsc) {
        key = PollKey(s);
        const uint8_t extended = key == 0 ? ReadKey(s.m) : 0;
        if (s.mouse_present) {
            const MouseState mouse = ReadMouse(s);
            const MenuGeometry& g = v.geometry;
            if (mouse.left && mouse.column >= g.left + 2 && mouse.column <= 79 - g.left &&
                mouse.row >= g.top + 3 && mouse.row <= g.top + g.count + 2) {
                ToggleRow(s, v);
                v.sel = mouse.row - g.top - 2;
                ToggleRow(s, v);
                WaitLeftRelease(s);
                // A click on an entry counts as moving the bar there and pressing Enter.
                key = kEnter;
            } else if (mouse.left && OnSettingsHint(mouse)) {
                WaitLeftRelease(s);
                OpenSettingsMenu(s, v);
                key = kNoKey;
            }
            if (mouse.right) {
                WaitRightRelease(s);
                // Menu 1 ignores the right button, although the Esc key ends the loop there too.
                if (v.menu != 1) key = kEsc;
            }
        }
        // Only extended keys go on from here; Enter and Esc end the loop at its test, and other
        // keys have no effect.
        if (key != 0) continue;
        const int count = v.geometry.count;
        if (count > 0 && (extended == kHomeScan || extended == kUpScan || extended == kEndScan ||
                          extended == kDownScan)) {
            ToggleRow(s, v);
            if (extended == kHomeScan) v.sel = 1;
            if (extended == kUpScan) v.sel = Wrap(v.sel - 1, count);
            if (extended == kEndScan) v.sel = count;
            if (extended == kDownScan) v.sel = Wrap(v.sel + 1, count);
            ToggleRow(s, v);
        } else if (extended >= kAltF1Scan && extended <= kAltF10Scan) {
            // Scan codes 104..113 become bookmarks 1..10: Alt+F3 gives 106 - 104 + 1 = 3.
            RecallBookmark(s, v, extended - kAltF1Scan + 1);
        } else if (extended == kSettingsKeyScan) {
            OpenSettingsMenu(s, v);
        }
        key = kNoKey;
    }
    s.last_row[v.menu] = static_cast<uint8_t>(v.sel);
    // Enter on record 17 gives 13 * 2000 + 17 = 26017. Division and remainder separate the two
    // again as long as record numbers stay below 2000.
    return int32_t{key} * kResultFactor + MenuRecord(s, v.menu, v.sel);
}

}  // namespace tn15b
