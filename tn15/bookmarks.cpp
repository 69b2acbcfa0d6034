/*
 * Draws the bookmark page with its row of boxes, reads keys and clicks on it, and reopens the
 * article a bookmark holds. MenuBookmarkWindow is the loop: BookmarkWindowKey turns a click on a
 * box into the scan code of the matching key, and the loop turns that code into a place number for
 * RecallBookmark. Drawing and recall both work from the bookmarks in the settings, where place n
 * is index n - 1. A recall can also move the caller to the article's menu and row, so the menu has
 * to be drawn again afterwards.
 */
#include "tn15/bookmarks.h"

#include <array>
#include <string>
#include <string_view>

#include "pack/cwi_text.h"
#include "tn15/article.h"
#include "tn15/gfx/font.h"
#include "tn15/gfx/mouse.h"
#include "tn15/gfx/pointer.h"
#include "tn15/gfx/vesa.h"
#include "tn15/keys.h"
#include "tn15/menu_screen.h"
#include "tn15/palette.h"
#include "tn15/state.h"
#include "tn15/toolbar.h"
#include "tn15/window_page.h"

namespace tn15 {

namespace {

constexpr uint8_t kTextInk = 255;

uint16_t BoxX(uint8_t n) { return static_cast<uint16_t>(40 * n + 88); }
constexpr uint16_t kBoxY = 288;

void DrawMenuBookmarkPage(Machine& m, Tn15State& state) {
    // Being static constexpr, the converted texts are made at compile time and outlive the call,
    // so views of them stay valid.
    static constexpr auto kHeading = Cwi("Könyvjelzők előhozása");
    static constexpr auto kLine1 =
        Cwi("(Mondjuk ezt  már valószínűleg  tudtad,  mert  egyszer már sikerült...)  Ebben a");
    static constexpr auto kLine2 =
        Cwi("menüben előhalászhatod  a már eltárolt cikket  és a pozíciót.  Ehhez viszont nem");
    static constexpr auto kLine3 =
        Cwi("kell feltétlenül  ide bejönnöd,  a  főmenüből is  könnyedén  elővarázsolhatod az");
    static constexpr auto kLine4 =
        Cwi("Alt-FX billentyűkombinációval,  ahol X a kiválasztott  könyvjelző száma (1-10-ig");
    static constexpr auto kLine5 =
        Cwi("terjedhet), például Alt-F7 a 7. helyre eltárolt cikket (és pozíciót!) varázsolja");
    static constexpr auto kLine6 =
        Cwi("a képernyőre. Itt könnyen eldöntheted, hogy valamelyik hely használt-e vagy sem:");
    static constexpr auto kLine7 =
        Cwi("az áthúzott keret jelképezi a már elhelyezett könyvjelzőt, míg a többi egyelőre");
    static constexpr auto kLine8 = Cwi("üres pozíciót jelöl.");
    DrawBookmarkPage(m, state, kHeading,
                     {kLine1, kLine2, kLine3, kLine4, kLine5, kLine6, kLine7, kLine8});
}

}  // namespace

void DrawBookmarkPage(Machine& m, Tn15State& state, std::string_view heading,
                      const BookmarkHelp& lines) {
    Display& d = state.display;
    static constexpr auto kQuestion = Cwi("Mire is jók ezek a könyvjelzők?");
    static constexpr auto kAnswer =
        Cwi("Természetesen arra, hogy egy cikket, s azon belül egy pozíciót megjelöljenek.");
    DrawWindowTitle(m, state, heading);
    DrawText(m, d, 196, 88, kQuestion, kTextInk);
    DrawText(m, d, 24, 120, kAnswer, kTextInk);
    for (size_t i = 0; i < lines.size(); ++i) {
        // Eight lines end at y 248, which leaves room above the box labels at 272.
        DrawText(m, d, 0, static_cast<uint16_t>(136 + 16 * i), lines[i], kTextInk);
    }
    DrawBookmarkBoxes(m, state);
}

uint8_t BookmarkWindowKey(Machine& m, Tn15State& state, uint8_t first_scan) {
    // A DOS keyboard read gives 0 first for an extended key and its scan code second, hence the
    // second read. Plain characters other than Esc are dropped, because their codes overlap the
    // scan codes: 68h is Alt-F1 after a 0 but the letter h on its own.
    uint8_t key = PollKey(m);
    if (key == 0) {
        key = ReadKey(m);
    } else if (key != kKeyEsc) {
        key = kKeyNone;
    }
    if (LeftButtonDown(m)) {
        // Both positions are tested before the wait, so what counts is where the pointer was
        // during the press, not where the button came up.
        const bool back = PointerIn(state.display, kBackButton);
        const uint8_t box = BookmarkBoxUnderPointer(state);
        WaitLeftRelease(m);
        if (back) key = kKeyEsc;
        // Box 1 gives first_scan itself, box 3 the code two above it.
        if (box != 0) key = static_cast<uint8_t>(first_scan - 1 + box);
    } else if (RightButtonDown(m)) {
        const bool above = PointerIn(state.display, kAboveToolbar);
        WaitRightRelease(m);
        if (above) key = kKeyEsc;
    }
    return key;
}

bool CanRecall(const Tn15State& state, uint8_t n) {
    if (n < 1 || n > kBookmarkCount) return false;
    const uint8_t item = state.settings.bookmarks[n - 1].item;
    return item >= 1 && item <= 99;
}

void DrawBookmarkBoxes(Machine& m, Tn15State& state) {
    Display& d = state.display;
    for (uint8_t n = 1; n <= kBookmarkCount; ++n) {
        if (n < 10) {
            DrawText(m, d, static_cast<uint16_t>(40 * n + 97), 272, std::to_string(n),
                     static_cast<uint8_t>(n + 82));
        } else {
            // The two digits start 4 pixels left of the 497 the formula would give; the colour 92
            // is still n + 82.
            DrawText(m, d, 493, 272, "10", 92);
        }
        const bool used = state.settings.bookmarks[n - 1].item > 0;
        PutImage(m, d.vesa, BoxX(n), kBoxY, state.bookmark_boxes[used ? 1 : 0].data());
    }
}

void MarkBookmarkBox(Machine& m, Tn15State& state, uint8_t n) {
    HidePointer(m, state.display);
    PutImage(m, state.display.vesa, BoxX(n), kBoxY, state.bookmark_boxes[1].data());
    ShowPointer(m, state.display);
}

uint8_t BookmarkBoxUnderPointer(const Tn15State& state) {
    for (uint8_t n = 1; n <= kBookmarkCount; ++n) {
        // The click rectangle begins at the label, 9 pixels right of the drawn box.
        const auto x = static_cast<int16_t>(40 * n + 97);
        if (PointerIn(state.display, x, kBoxY, static_cast<int16_t>(x + 26), kBoxY + 26)) return n;
    }
    return 0;
}

void RecallBookmark(Machine& m, Tn15State& state, uint8_t n, uint8_t& menu,
                    uint8_t highlighted_row) {
    if (!CanRecall(state, n)) return;
    // This is a copy, not a reference: the reader may run with saving allowed and could change
    // this place, while the item is needed again below to find the row.
    const Bookmark mark = state.settings.bookmarks[n - 1];
    const MenuItem& record = state.content[mark.item];
    // A record in no menu (a damaged settings file) has no menu to come back to: the menu is
    // drawn again as it was, its highlighted row kept.
    if (record.menu == 0) {
        state.last_row[menu] = highlighted_row;
        return;
    }
    SetMappedDacEntry(m, state.settings, RowColour(highlighted_row), state.settings.menu_colours[0]);
    // Stored under the old menu number, so this must come before the caller's menu variable is
    // changed.
    state.last_row[menu] = highlighted_row;
    state.current_menu = record.menu;
    menu = record.menu;
    const std::string target(AsView(record.target));
    switch (record.kind) {
        case ItemKind::Article:
            LoadArticle(m, state, target, mark.item, true, mark.line);
            break;
        case ItemKind::NumberedArticle:
            // A target ABC opens the member ABC1.
            LoadArticle(m, state, target + "1", mark.item, true, mark.line);
            break;
        case ItemKind::Story:
            LoadArticle(m, state, target, mark.item, false, mark.line);
            break;
        default:
            break;
    }
    uint8_t row = 0;
    // The row is the item's rank among the records of its menu: if items 1 to 5 have menus 1, 2,
    // 2, 1, 2, item 5 is row 3.
    for (uint8_t j = 1; j <= mark.item; ++j) {
        if (state.content[j].menu == record.menu) ++row;
    }
    state.last_row[menu] = row;
}

uint8_t MenuBookmarkWindow(Machine& m, Tn15State& state, uint8_t& menu, uint8_t highlighted_row) {
    BeginWindowPage(m, state);
    DrawMenuBookmarkPage(m, state);
    PresentWindowPage(m, state);
    uint8_t key = kKeyNone;
    while (key != kKeyEsc && key != kKeyRedraw) {
        key = BookmarkWindowKey(m, state, kScanAltF1);
        if (key >= kScanAltF1 && key <= kScanAltF10) {
            const auto n = static_cast<uint8_t>(key - kScanAltF1 + 1);
            // RecallBookmark reports nothing back, so the check is made here too: an empty place
            // keeps the window open, a recalled one closes it for a redraw.
            if (CanRecall(state, n)) {
                RecallBookmark(m, state, n, menu, highlighted_row);
                key = kKeyRedraw;
            } else {
                key = kKeyNone;
            }
        }
    }
    return key;
}

}  // namespace tn15
