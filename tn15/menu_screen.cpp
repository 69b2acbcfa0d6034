/*
 * Lays out, draws and runs the content menus, along with their help page. RunMenuScreen draws the
 * menu on the page not in use, shows it, then polls keys and mouse until a choice, a step back or
 * a redraw; a redraw goes round its outer loop and rebuilds everything. Each row is painted in a
 * palette colour of its own, so the highlight moves by changing palette entries and no pixels.
 * LayOutMenu supplies the geometry that drawing and hit testing share. The last row is remembered
 * per menu.
 */
#include "tn15/menu_screen.h"

#include "pack/cwi_text.h"
#include "tn15/bookmarks.h"
#include "tn15/exit_screen.h"
#include "tn15/gfx/heap.h"
#include "tn15/gfx/mouse.h"
#include "tn15/gfx/pointer.h"
#include "tn15/jukebox.h"
#include "tn15/keys.h"
#include "tn15/palette.h"
#include "tn15/settings_screen.h"
#include "tn15/state.h"
#include "tn15/toolbar.h"
#include "tn15/window_page.h"

namespace tn15 {

namespace {

constexpr Rect kJukeboxButton{512, 349, 578, 381};

// Recolours the row's palette entry; this works because DrawMenuRows fills the row's box with that
// same colour number.
void Highlight(Machine& m, Tn15State& state, uint8_t row, bool on) {
    SetMappedDacEntry(m, state.settings, RowColour(row), state.settings.menu_colours[on ? 1 : 0]);
}

enum class MenuClick { None, Rows, Back, Help, Settings, Bookmarks, Jukebox, Exit };

MenuClick ClickedArea(const Tn15State& state, const MenuLayout& layout) {
    // Encloses the boxes drawn by DrawMenuRows. With 5 rows and a longest title of 20 characters
    // it spans x 221 to 428 and y 160 to 240. The 301, 348 and 72 here must stay equal to those
    // used in the drawing.
    const Rect rows{static_cast<int16_t>(301 - layout.half_width),
                    static_cast<int16_t>(72 + layout.offset_y),
                    static_cast<int16_t>(348 + layout.half_width),
                    static_cast<int16_t>(328 - layout.offset_y)};
    if (layout.rows > 0 && PointerIn(state.display, rows)) return MenuClick::Rows;
    // A top menu has nothing above it, so the back button does not react there.
    if (state.current_menu > 1 && PointerIn(state.display, kBackButton)) return MenuClick::Back;
    if (PointerIn(state.display, kHelpButton)) return MenuClick::Help;
    if (PointerIn(state.display, kSettingsEmblem)) return MenuClick::Settings;
    if (PointerIn(state.display, kBookmarksButton)) return MenuClick::Bookmarks;
    if (PointerIn(state.display, kJukeboxButton)) return MenuClick::Jukebox;
    if (PointerIn(state.display, kExitButton)) return MenuClick::Exit;
    return MenuClick::None;
}

void DrawHelpPage(Machine& m, Tn15State& state) {
    Display& d = state.display;
    static constexpr auto kHeading = Cwi("Segítség!, avagy mi mit csinál?");
    static constexpr auto kSettingsText = Cwi("Beállítgatgatások");
    static constexpr auto kBackText1 = Cwi("Visszalépés, egy menüvel \"följebb\"");
    static constexpr auto kBackText2 = Cwi("ugrik, de csak ott, ahol lehet");
    static constexpr auto kBookmarkText = Cwi("Könyvjelző föllapozása");
    static constexpr auto kJukeboxText = Cwi("Vurlitzer");
    static constexpr auto kExitText = Cwi("Bumm...");
    DrawWindowTitle(m, state, kHeading);
    // The emblem is 73 x 67 pixels, so the block takes 4 + 4891 = 4895 bytes.
    const auto emblem_bytes = static_cast<uint16_t>(ImageSize(290, 332, 362, 398));
    uint8_t* emblem = GetMemChecked(m, emblem_bytes);
    // Copied from the toolbar on the page being drawn, so that page must already carry the emblem.
    GetImage(m, d.vesa, 290, 332, 362, 398, emblem);
    PutImage(m, d.vesa, 168, 87, emblem);
    FreeMem(m, emblem, emblem_bytes);
    DrawText(m, d, 264, 116, kSettingsText, 255);
    PutImage(m, d.vesa, 168, 164, state.button_images[16]);
    PutImage(m, d.vesa, 208, 164, state.button_images[15]);
    DrawText(m, d, 264, 164, kBackText1, 255);
    DrawText(m, d, 264, 180, kBackText2, 255);
    PutImage(m, d.vesa, 168, 204, state.button_images[14]);
    PutImage(m, d.vesa, 208, 204, state.button_images[13]);
    DrawText(m, d, 264, 213, kBookmarkText, 255);
    // These two images are 67 pixels wide instead of 33, so the pair starts further left to end
    // before the text column at 264.
    PutImage(m, d.vesa, 91, 244, state.button_images[22]);
    PutImage(m, d.vesa, 171, 244, state.button_images[21]);
    DrawText(m, d, 264, 253, kJukeboxText, 255);
    PutImage(m, d.vesa, 168, 284, state.button_images[10]);
    PutImage(m, d.vesa, 208, 284, state.button_images[9]);
    DrawText(m, d, 264, 293, kExitText, 255);
}

void HelpWindow(Machine& m, Tn15State& state, uint8_t menu, uint8_t highlighted_row) {
    BeginWindowPage(m, state);
    DrawHelpPage(m, state);
    PresentWindowPage(m, state);
    WaitForWindowBack(m, state);
    // Puts the same menu and row back itself, so the menu loop can go on without a full redraw.
    RestoreMenuPage(m, state, menu, highlighted_row);
}

// The row under the pointer: its top edge, while the area test used the hot point.
uint8_t RowUnderPointer(const Tn15State& state, const MenuLayout& layout) {
    const int row = (state.display.pointer.pointer_y - (72 + layout.offset_y)) / 16 + 1;
    if (row < 1) return 1;
    if (row > layout.rows) return layout.rows;
    return static_cast<uint8_t>(row);
}

}  // namespace

MenuLayout LayOutMenu(const Tn15State& state, uint8_t menu) {
    MenuLayout layout;
    for (uint8_t item = 1; item <= kContentItems && layout.rows < kMaxMenuRows; ++item) {
        const MenuItem& record = state.content[item];
        // Menu 0 matches no item and yields an empty layout, which RunMenuScreen relies on for
        // numbers out of range.
        if (menu == 0 || record.menu != menu) continue;
        // Rows count from 1, so items[0] stays unused.
        layout.items[++layout.rows] = item;
        if (record.title.length > layout.longest) layout.longest = record.title.length;
    }
    // Half the width of the longest title at 8 pixels a character.
    layout.half_width = static_cast<int16_t>(4 * layout.longest);
    // Centres the rows in a space of 16: 5 rows leave 11 free, so the menu starts 88 lines further
    // down.
    layout.offset_y = static_cast<int16_t>(8 * (16 - layout.rows));
    return layout;
}

void DrawMenuRows(Machine& m, Tn15State& state, uint8_t menu) {
    // Resets the rows this menu does not use as well, or a highlight from a longer menu would
    // survive.
    for (uint8_t row = 1; row <= kMaxMenuRows; ++row) Highlight(m, state, row, false);
    const MenuLayout layout = LayOutMenu(state, menu);
    Display& d = state.display;
    for (uint8_t row = 1; row <= layout.rows; ++row) {
        const MenuItem& record = state.content[layout.items[row]];
        const auto top = static_cast<uint16_t>(72 + layout.offset_y + 16 * (row - 1));
        FillBox(m, d.vesa, static_cast<uint16_t>(301 - layout.half_width), top,
                static_cast<uint16_t>(348 + layout.half_width), static_cast<uint16_t>(top + 15),
                RowColour(row));
        const std::string_view title = AsView(record.title);
        // Centres each title by its own length around the middle of the boxes: 20 characters start
        // at x 245, 24 pixels inside a box sized for them.
        DrawTextTransparent(m, d, static_cast<uint16_t>(325 - 4 * title.size()), top, title, 255);
    }
}

// The menu is built on the hidden page while the old one stays in view. Three flips leave the draw
// origin on the new page: from 0 it goes to 400, back to 0, then to 400 again.
void RestoreMenuPage(Machine& m, Tn15State& state, uint8_t menu, uint8_t highlighted_row) {
    Display& d = state.display;
    HidePointer(m, d);
    DrawFixedPointer(m, d);
    FlipDrawOrigin(d.vesa);
    FillBox(m, d.vesa, 0, 71, 639, 329, 0);
    DrawMenuRows(m, state, menu);
    SetMenuToolbar(m, state);
    // Back to the page on which DrawFixedPointer ran, so that its removal and the clearing of the
    // title slots work there.
    FlipDrawOrigin(d.vesa);
    RemoveFixedPointer(m, d);
    ClearTitleSlots(m, state);
    FlipDrawOrigin(d.vesa);
    ShowPointer(m, d);
    // Must follow DrawMenuRows, which has switched the highlight off for every row.
    Highlight(m, state, highlighted_row, true);
    // Comes last, so the page appears only when it is complete.
    SetDisplayStart(m, 0, d.vesa.draw_origin_y);
}

int32_t RunMenuScreen(Machine& m, Tn15State& state, uint8_t menu) {
    Display& d = state.display;
    if (menu > kContentItems) menu = 0;  // no such menu: no rows, and LastRow stays in bounds
    uint8_t key = kKeyRedraw;
    uint8_t s = 1;
    MenuLayout layout;
    while (key == kKeyRedraw) {
        // Colour 0 and the rows without highlight share one setting, so such rows blend into the
        // background. Set on each redraw, it also picks up changed settings.
        SetMappedDacEntry(m, state.settings, 0, state.settings.menu_colours[0]);
        layout = LayOutMenu(state, menu);
        HidePointer(m, d);
        // Called before and after the flip, so the toolbar is brought up to date on both pages.
        SetMenuToolbar(m, state);
        FlipDrawOrigin(d.vesa);
        FillBox(m, d.vesa, 0, 71, 639, 329, 0);
        SetMenuToolbar(m, state);
        DrawMenuRows(m, state, menu);
        ShowPointer(m, d);
        SetDisplayStart(m, 0, d.vesa.draw_origin_y);

        s = state.last_row[menu];
        // Zero means no row is on record for this menu.
        if (s == 0) s = 1;
        Highlight(m, state, s, true);

        key = kKeyNone;
        while (key != kKeyEnter && key != kKeyEsc && key != kKeyRedraw) {
            key = PollKey(m);
            // The scan code of an extended key is taken at once; it is acted on after the mouse.
            const uint8_t scan = key == 0 ? ReadKey(m) : 0;
            if (LeftButtonDown(m)) {
                const MenuClick area = ClickedArea(state, layout);
                // A click acts where the button went down, wherever it is let go.
                const uint8_t row = area == MenuClick::Rows ? RowUnderPointer(state, layout) : 0;
                WaitLeftRelease(m);
                switch (area) {
                    case MenuClick::Rows: {
                        // Clicking the highlighted row chooses it; clicking another row just moves
                        // the highlight there.
                        if (row == s) {
                            key = kKeyEnter;
                        } else {
                            // Starting at the retrace lets the two colour changes fall between
                            // frames instead of in mid-picture.
                            WaitRetrace(m);
                            Highlight(m, state, s, false);
                            Highlight(m, state, row, true);
                            s = row;
                        }
                        break;
                    }
                    case MenuClick::Back:
                        key = kKeyEsc;
                        break;
                    case MenuClick::Help:
                        HelpWindow(m, state, menu, s);
                        key = kKeyNone;
                        break;
                    case MenuClick::Bookmarks:
                        if (state.toolbar_state[kSlotBookmarks] == kEnabled) {
                            key = MenuBookmarkWindow(m, state, menu, s);
                            // Esc closes the bookmark window alone, not the menu; another result
                            // stays in key and is judged by the loop condition.
                            if (key == kKeyEsc) {
                                RestoreMenuPage(m, state, menu, s);
                                key = kKeyNone;
                            }
                        }
                        break;
                    case MenuClick::Exit:
                        ShowExitScreen(m, state);
                    case MenuClick::Settings:
                        SettingsScreen(m, state);
                        key = kKeyRedraw;
                        break;
                    case MenuClick::Jukebox:
                        // With a current tune of 0 the button does nothing.
                        if (state.music.current_tune > 0) {
                            Jukebox(m, state);
                            key = kKeyRedraw;
                        }
                        break;
                    case MenuClick::None:
                        break;
                }
            } else if (RightButtonDown(m)) {
                // The right button acts as Esc, but not in the top menu.
                if (state.current_menu > 1) key = kKeyEsc;
                WaitRightRelease(m);
            }
            // A click that has put another value into key wins, and the scan code read above is
            // dropped.
            if (key == 0) {
                key = kKeyNone;
                if (scan >= kScanAltF1 && scan <= kScanAltF10) {
                    // Alt+F1 is 68h, so 68h - 67h = 1, and Alt+F10, 71h, gives 10.
                    const uint8_t n = static_cast<uint8_t>(scan - (kScanAltF1 - 1));
                    if (CanRecall(state, n)) {
                        RecallBookmark(m, state, n, menu, s);
                        key = kKeyRedraw;
                    }
                } else {
                    WaitRetrace(m);
                    Highlight(m, state, s, false);
                    // A signed int, so that Up on row 1 can reach 0 and wrap: with 5 rows 0
                    // becomes 5 and 6 becomes 1. Other extended keys leave the row as it is.
                    int row = s;
                    if (scan == kScanUp) --row;
                    if (scan == kScanDown) ++row;
                    if (scan == kScanHome || scan == kScanPgUp) row = 1;
                    if (scan == kScanEnd || scan == kScanPgDn) row = layout.rows;
                    if (row < 1) row = layout.rows;
                    if (row > layout.rows) row = 1;
                    if (row < 1) row = 1;  // a menu without rows keeps row 1
                    s = static_cast<uint8_t>(row);
                    Highlight(m, state, s, true);
                }
            }
        }
    }
    Highlight(m, state, s, false);
    // Item 0 says that no item stands on this row, as in an empty menu.
    const uint8_t item = s <= layout.rows ? layout.items[s] : 0;
    state.last_row[menu] = s;
    // Packs key and item into one number: Enter on item 7 is 13 * 2000 + 7 = 26007, Esc there
    // 54007. Dividing by 2000 gives the key, the remainder the item, which as a byte stays below
    // 2000.
    return static_cast<int32_t>(key) * 2000 + item;
}

}  // namespace tn15
