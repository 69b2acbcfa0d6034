/*
 * Shows an article 16 lines at a time and lets the user scroll, save and bookmark it until they
 * leave. RunArticleReader polls keys and mouse; scroll requests pass through ScrollTo and
 * LimitTopLine to ScrollRedraw, while other outcomes travel as a code in r.key that the loop acts
 * on. Two video pages take turns: drawing goes to the page at vesa.draw_origin_y, FlipDrawOrigin
 * switches to the other, and SetDisplayStart shows the finished one. Between actions the draw
 * origin must be on the shown page and both pages must hold the article's header, because a scroll
 * does not redraw it.
 */
#include "tn15/reader_screen.h"

#include <algorithm>
#include <cstdio>

#include "pack/cwi_text.h"
#include "tn15/article.h"
#include "tn15/bookmarks.h"
#include "tn15/exit_screen.h"
#include "tn15/gfx/font.h"
#include "tn15/gfx/mouse.h"
#include "tn15/gfx/pcx_viewer.h"
#include "tn15/gfx/pointer.h"
#include "tn15/gfx/vesa.h"
#include "tn15/interface.h"
#include "tn15/keys.h"
#include "tn15/palette.h"
#include "tn15/save_article.h"
#include "tn15/settings_screen.h"
#include "tn15/state.h"
#include "tn15/toolbar.h"
#include "tn15/window_page.h"

namespace tn15 {

namespace {

constexpr uint8_t kKeySave = 'P';
constexpr uint8_t kKeySaveSmall = 'p';

constexpr uint8_t kTextInk = 255;
constexpr uint8_t kPositionInk = 120;
constexpr uint16_t kInterfaceMode = 0x100;
// The mouse range is four times the pointer's: 2496 / 4 = 624 and 1536 / 4 = 384. LargePicture
// multiplies by the same 4 when it puts the mouse back.
constexpr uint16_t kMouseMaxX = 2496;
constexpr uint16_t kMouseMaxY = 1536;
constexpr int16_t kEdgePointerX = 624;  // the pointer pushed against an edge: 624 right, 0 left
constexpr int16_t kEdgeTop = 46;
constexpr int16_t kEdgeBottom = 328;

constexpr Rect kDownLine{19, 349, 51, 381};
constexpr Rect kDownPage{64, 349, 96, 381};
constexpr Rect kUpPage{109, 349, 141, 381};
constexpr Rect kUpLine{154, 349, 186, 381};
constexpr Rect kLargePicture{244, 349, 276, 381};
constexpr Rect kSave{377, 349, 409, 381};
// The edge strips are one column wide. They differ from the pointer limits above by the 3, 1 given
// to SetPointerShape: 624 + 3 = 627 and 0 + 3 = 3 across, 46 + 1 = 47 and 328 + 1 = 329 down.
constexpr Rect kRightEdge{627, 47, 627, 329};
constexpr Rect kLeftEdge{3, 47, 3, 329};

// Rows count from 1: row 1 starts at y 72 and row 16 at y 312, so 16-pixel rows end at 327, inside
// the area from 71 to 329 that is cleared before a page is drawn.
uint16_t RowY(int16_t row) { return static_cast<uint16_t>(56 + 16 * row); }

// What one run of the reader remembers between passes of its loop. top_line changes through
// ScrollTo, which keeps it in step with the drawn page and with large_picture.
struct Reader {
    bool saving_allowed = false;
    uint8_t item = 0;
    int16_t top_line = 1;        // TopLine
    uint8_t pointer_shape = 1;   // the shape in use, as the loop counts it
    bool large_picture = false;  // the page's large-picture flag
    uint8_t key = kKeyNone;
};

int16_t LineCount(const Tn15State& state) { return state.article.count; }

// Works on the page at the draw origin. The area is cleared first because a page with short lines
// or fewer rows would leave old text standing, and the toolbar comes last because its picture
// button needs the flag DrawReaderPage returns.
void DrawPageAndToolbar(Machine& m, Tn15State& state, Reader& r) {
    FillBox(m, state.display.vesa, 0, 71, 639, 329, 0);
    r.large_picture = DrawReaderPage(m, state, r.top_line, r.item);
    SetReaderToolbar(m, state, r.top_line, r.large_picture, r.saving_allowed);
}

// Builds the hidden page completely, shows it at the next retrace, then puts the header on the
// page just hidden as well. The last flip brings the draw origin back to the shown page before
// ShowPointer draws there.
void FullRedraw(Machine& m, Tn15State& state, Reader& r) {
    Display& d = state.display;
    HidePointer(m, d);
    FlipDrawOrigin(d.vesa);
    DrawReaderHeader(m, state, r.item);
    DrawReaderPosition(m, state, r.top_line);
    DrawPageAndToolbar(m, state, r);
    WaitRetrace(m);
    SetDisplayStart(m, 0, d.vesa.draw_origin_y);
    FlipDrawOrigin(d.vesa);
    DrawReaderHeader(m, state, r.item);
    FlipDrawOrigin(d.vesa);
    ShowPointer(m, d);
    r.pointer_shape = 1;
}

// The wanted line may lie outside the article; it is 32 bits wide so that the sums of the callers
// cannot overflow before the limit is applied. When the limited top equals the current one nothing
// is drawn, so holding a key at either end causes no redraw.
void ScrollTo(Machine& m, Tn15State& state, Reader& r, int32_t wanted_top) {
    const int16_t top = LimitTopLine(wanted_top, LineCount(state));
    if (top == r.top_line) return;
    r.top_line = top;
    r.large_picture = ScrollRedraw(m, state, r.top_line, r.item, r.saving_allowed);
}

bool CanScrollDown(const Tn15State& state, const Reader& r) {
    return r.top_line < LineCount(state) - kPageStep;
}

// Shape 2 marks the right edge when there is more text below, shape 3 the left edge when there is
// text above. The conditions match those LeftClick applies to the edge strips, so the pointer
// changes just where a click would turn the page.
void UpdatePointerShape(Machine& m, Tn15State& state, Reader& r) {
    const PointerState& p = state.display.pointer;
    const bool beside_text = p.pointer_y >= kEdgeTop && p.pointer_y <= kEdgeBottom;
    uint8_t shape = 1;
    if (beside_text && p.pointer_x == kEdgePointerX && CanScrollDown(state, r)) {
        shape = 2;
    } else if (beside_text && p.pointer_x == 0 && r.top_line > 1) {
        shape = 3;
    }
    // This runs on each pass of the reader's loop, so the shape is set just when it changes.
    if (shape == r.pointer_shape) return;
    SetPointerShape(m, state.display, state.pointer_shapes[shape].data(), 3, 1);
    r.pointer_shape = shape;
}

// Keystrokes that wait in the BIOS buffer beyond the newest are typed faster than the reader
// redraws (a held key repeating): all but the last are dropped.
uint16_t WaitingKeystrokes(Machine& m) {
    // The words at 1Ah and 1Ch of the BIOS data area are the head and tail of a ring of 32 bytes,
    // two per keystroke. Once the tail has wrapped the difference is negative: head 3Ah and tail
    // 20h give -26, plus 32 is 6, so 3 keystrokes wait.
    int difference = PeekBda16(m, 0x1C) - PeekBda16(m, 0x1A);
    if (difference < 0) difference += 32;
    return static_cast<uint16_t>(difference / 2);
}

void DampKeyRepeat(Machine& m) {
    while (WaitingKeystrokes(m) > 1) {
        // An extended key arrives as 0 followed by its scan code. Both must be taken, or the scan
        // code left behind would be read as an ordinary character.
        if (ReadKey(m) == 0) ReadKey(m);
    }
}

// Handles the second byte of an extended key. Each case just computes a wanted top, which may be
// out of range: End in a 10-line article asks for -5 and ScrollTo turns that into 1. An unknown
// code leaves the top as it was, so nothing is redrawn.
void ActOnScanCode(Machine& m, Tn15State& state, Reader& r, uint8_t scan) {
    int32_t top = r.top_line;
    switch (scan) {
        case kScanHome: top = 1; break;
        case kScanUp: top -= 1; break;
        case kScanPgUp:
        case kScanLeft: top -= kPageStep; break;
        case kScanEnd: top = LineCount(state) - kPageStep; break;
        case kScanDown: top += 1; break;
        case kScanPgDn:
        case kScanRight: top += kPageStep; break;
        default: break;
    }
    // Ctrl-F1 to Ctrl-F10 fill bookmarks 0 to 9 with the current item and top line. The top is
    // unchanged, so the ScrollTo below does nothing for them.
    if (scan >= kScanCtrlF1 && scan <= kScanCtrlF10) {
        state.settings.bookmarks[scan - kScanCtrlF1] = {r.item, r.top_line};
    }
    ScrollTo(m, state, r, top);
}

// Help window step 12 and the bookmark window's return: the article drawn again on the page
// behind the window, which is shown; the window's page keeps the article's header.
void ReturnToArticle(Machine& m, Tn15State& state, Reader& r) {
    Display& d = state.display;
    // Drops a key polled in the same pass as the click, so that it neither ends the reader nor
    // saves the article after the window closes.
    r.key = kKeyNone;
    HidePointer(m, d);
    DrawFixedPointer(m, d);
    FlipDrawOrigin(d.vesa);
    DrawPageAndToolbar(m, state, r);
    FlipDrawOrigin(d.vesa);
    // The square under the fixed copy first, so the header is never overwritten by it.
    RemoveFixedPointer(m, d);
    DrawReaderHeader(m, state, r.item);
    FlipDrawOrigin(d.vesa);
    // The pointer is drawn on the new page before that page is shown, so the two appear together.
    ShowPointer(m, d);
    SetDisplayStart(m, 0, d.vesa.draw_origin_y);
}

void DrawHelpPage(Machine& m, Tn15State& state) {
    Display& d = state.display;
    static constexpr auto kHeading = Cwi("Segítség!, avagy mi mit csinál?");
    static constexpr auto kMoving = Cwi("Mozgás (ugye egyértelmű?)");
    static constexpr auto kDisabled = Cwi("Ez is, csak le van tiltva");
    static constexpr auto kBackText = Cwi("Visszalépés a menübe, aktív / nem az");
    static constexpr auto kPictureText = Cwi("Képkirajzolás (már ha van) (ON/OFF)");
    static constexpr auto kSaveText = Cwi("Állományba mentés");
    static constexpr auto kBookmarkText = Cwi("Könyvjelző beállítása (bővebben ott)");
    struct Row {
        std::array<uint8_t, 4> buttons;  // at x 88, 128, 168, 208; 0 = none
        std::string_view text;
    };
    // Each row holds image numbers for up to four columns, 40 pixels apart; the last four rows
    // fill just the two right columns, at x 168 and 208. Rows are also 40 apart, from y 84 to 284.
    const std::array<Row, 6> rows = {{
        {{2, 6, 8, 4}, kMoving},
        {{1, 5, 7, 3}, kDisabled},
        {{0, 0, 16, 15}, kBackText},
        {{0, 0, 20, 19}, kPictureText},
        {{0, 0, 18, 17}, kSaveText},
        {{0, 0, 14, 13}, kBookmarkText},
    }};
    DrawWindowTitle(m, state, kHeading);
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto y = static_cast<uint16_t>(84 + 40 * i);
        for (size_t b = 0; b < 4; ++b) {
            const uint8_t button = rows[i].buttons[b];
            if (button != 0) {
                PutImage(m, d.vesa, static_cast<uint16_t>(88 + 40 * b), y, state.button_images[button]);
            }
        }
        DrawText(m, d, 264, static_cast<uint16_t>(y + 9), rows[i].text, kTextInk);
    }
}

// The content must be drawn between BeginWindowPage and PresentWindowPage. ReturnToArticle then
// restores the reader's view, so the caller need not ask for a full redraw.
void HelpWindow(Machine& m, Tn15State& state, Reader& r) {
    BeginWindowPage(m, state);
    DrawHelpPage(m, state);
    PresentWindowPage(m, state);
    WaitForWindowBack(m, state);
    ReturnToArticle(m, state, r);
}

// The first seven text lines are padded with double blanks to exactly 80 characters each, so a
// change of wording needs new padding.
void DrawReaderBookmarkPage(Machine& m, Tn15State& state) {
    static constexpr auto kHeading = Cwi("Könyvjelzők beállítása");
    static constexpr auto kLine1 =
        Cwi("Néhány cikk elég  hosszúra sikeredik, s nehéz  őket egyhuzamban végigolvasni. De");
    static constexpr auto kLine2 =
        Cwi("egyszerűen  beállítod  valamelyik  könyvjelzőt  oda,  s  legközelebb  ugyanonnan");
    static constexpr auto kLine3 =
        Cwi("folytathatod,  ahol  abbahagytad.  Összesen  tíz  ilyen  lehetőséged  van.  Csak");
    static constexpr auto kLine4 =
        Cwi("kattints a kiválasztott négyzetre és  már meg is van! Ezt egyszerűbben a Ctrl-FX");
    static constexpr auto kLine5 =
        Cwi("billentyűkombinációval teheted meg,  ahol X a kedvenc hely száma (pl. Ctrl-F10 a");
    static constexpr auto kLine6 =
        Cwi("10. helyet használja ilyen célra),  s ehhez még ebbe a menübe sem kell bejönnöd!");
    static constexpr auto kLine7 =
        Cwi("A már megjegyzett helyet a főmenüből tudod  előcsalni, az Alt-FX gombok együttes");
    static constexpr auto kLine8 =
        Cwi("lenyomásával, vagy az ottani könyvjelzős menüpontot választva.");
    DrawBookmarkPage(m, state, kHeading,
                     {kLine1, kLine2, kLine3, kLine4, kLine5, kLine6, kLine7, kLine8});
}

// Choosing a box stores the current place in that bookmark, just as the Ctrl-F key does in the
// reader, and closes the window; Esc closes it without storing.
void BookmarkWindow(Machine& m, Tn15State& state, Reader& r) {
    BeginWindowPage(m, state);
    DrawReaderBookmarkPage(m, state);
    PresentWindowPage(m, state);
    uint8_t key = kKeyNone;
    while (key != kKeyEsc) {
        key = BookmarkWindowKey(m, state, kScanCtrlF1);
        if (key >= kScanCtrlF1 && key <= kScanCtrlF10) {
            const auto n = static_cast<uint8_t>(key - kScanCtrlF1 + 1);
            state.settings.bookmarks[n - 1] = {r.item, r.top_line};
            MarkBookmarkBox(m, state, n);
            // Ten retraces leave the marked box visible for a moment before the article covers the
            // window.
            for (int i = 0; i < 10; ++i) WaitRetrace(m);
            key = kKeyEsc;
        }
    }
    ReturnToArticle(m, state, r);
}

// Text mode has to be back before the message is written. Control does not return to the caller,
// because ShowExitScreen ends the program.
[[noreturn]] void NoVesa(Machine& m, Tn15State& state) {
    static constexpr auto kNoVesa = Cwi("Tényleg nem megy VESA-s kártya nélkül...");
    RestoreTextMode(m);
    ConsoleWriteLn(m, kNoVesa);
    ShowExitScreen(m, state);
}

// Shows the loaded picture's full-size version, for example "3NAGY.PCX" for picture 3, then
// rebuilds the reader from nothing: video mode, mouse, frame, page and colours. It does nothing
// unless the current page has a large picture.
void LargePicture(Machine& m, Tn15State& state, Reader& r) {
    const uint8_t n = state.loaded_picture.number;
    if (!r.large_picture || n == 0 || state.placements[n].flag == 0) return;
    Display& d = state.display;
    HidePointer(m, d);
    state.picture_mode = kPictureMode100h;
    ShowPicture(m, d, state.pack, std::to_string(n) + "NAGY.PCX", true, state.picture_mode);
    // The viewer works in its own picture mode, so the interface mode is set again before anything
    // else is drawn. A nonzero result means the mode could not be set.
    if (SetVesaMode(m, d.vesa, kInterfaceMode, true) != 0) NoVesa(m, state);
    d.vesa.draw_origin_y = 0;
    SetMouseRange(m, 0, 0, kMouseMaxX, kMouseMaxY);
    // Puts the mouse where the pointer was: pointer 100, 50 becomes mouse 400, 200.
    SetMousePosition(m, static_cast<uint16_t>(4 * d.pointer.pointer_x),
                     static_cast<uint16_t>(4 * d.pointer.pointer_y));
    RedrawFrame(m, state);
    // The frame came back from the member with the strips' own rows in the text area and empty
    // title slots: the page is drawn as a redraw draws it, with the header on both pages.
    DrawPageAndToolbar(m, state, r);
    DrawReaderPosition(m, state, r.top_line);
    // The header goes on both pages because scrolling relies on finding it there. The second flip
    // returns the draw origin to the shown page.
    DrawReaderHeader(m, state, r.item);
    FlipDrawOrigin(d.vesa);
    DrawReaderHeader(m, state, r.item);
    FlipDrawOrigin(d.vesa);
    for (uint32_t i = 0; i < 256; ++i) {
        const auto index = static_cast<uint8_t>(i);
        const Rgb colour = state.ui_palette[i];
        // The picture's own range of entries is sent with its components in stored order; the
        // entries outside it follow the channel order setting. With an order of 1, 2, 3 both
        // branches send the same values.
        if (i >= kPictureColourBase && i < kPictureColourBase + kPictureColours) {
            SetDacEntry(m, index, colour.red, colour.green, colour.blue);
        } else {
            SetMappedDacEntry(m, state.settings, index, colour);
        }
    }
    ShowPointer(m, d);
}

// The area is looked up while the button is down and the action runs after the release, so a press
// counts where it began and acts once. Back, Save and Settings just leave a code in r.key for the
// reader's loop.
void LeftClick(Machine& m, Tn15State& state, Reader& r) {
    enum class Action { None, DownLine, DownPage, UpPage, UpLine, Back, Large, Settings, Save,
                        Help, Bookmarks, Exit };
    struct Area {
        Rect rect;
        Action action;
    };
    static constexpr std::array<Area, 13> kAreas = {{
        {kDownLine, Action::DownLine},       {kDownPage, Action::DownPage},
        {kUpPage, Action::UpPage},           {kUpLine, Action::UpLine},
        {kBackButton, Action::Back},         {kLargePicture, Action::Large},
        {kSettingsEmblem, Action::Settings}, {kSave, Action::Save},
        {kHelpButton, Action::Help},         {kBookmarksButton, Action::Bookmarks},
        {kExitButton, Action::Exit},         {kRightEdge, Action::DownPage},
        {kLeftEdge, Action::UpPage},
    }};
    Action action = Action::None;
    for (const Area& area : kAreas) {
        if (PointerIn(state.display, area.rect)) {
            action = area.action;
            break;
        }
    }
    WaitLeftRelease(m);
    switch (action) {
        case Action::DownLine:
            if (CanScrollDown(state, r)) ScrollTo(m, state, r, r.top_line + 1);
            break;
        case Action::DownPage:
            if (CanScrollDown(state, r)) ScrollTo(m, state, r, r.top_line + kPageStep);
            break;
        case Action::UpPage:
            if (r.top_line > 1) ScrollTo(m, state, r, r.top_line - kPageStep);
            break;
        case Action::UpLine:
            if (r.top_line > 1) ScrollTo(m, state, r, r.top_line - 1);
            break;
        case Action::Back: r.key = kKeyEsc; break;
        // The click stands for the save key, so the check of saving_allowed in the loop covers
        // both.
        case Action::Save: r.key = kKeySave; break;
        case Action::Help: HelpWindow(m, state, r); break;
        case Action::Bookmarks: BookmarkWindow(m, state, r); break;
        case Action::Large: LargePicture(m, state, r); break;
        // There is no break because ShowExitScreen does not return; the article is freed before it
        // is called.
        case Action::Exit:
            FreeArticle(m, state);
            ShowExitScreen(m, state);
        case Action::Settings:
            SettingsScreen(m, state);
            // The settings screen leaves the text area and title slots empty, so the whole page
            // must be drawn again.
            r.key = kKeyRedraw;
            break;
        case Action::None: break;
    }
}

void RightClick(Machine& m, Tn15State& state, Reader& r) {
    enum class Action { None, ToEnd, ToStart, Leave };
    const Display& d = state.display;
    Action action = Action::None;
    if (PointerIn(d, kDownLine) || PointerIn(d, kDownPage) || PointerIn(d, kRightEdge)) {
        action = Action::ToEnd;
    } else if (PointerIn(d, kUpPage) || PointerIn(d, kUpLine) || PointerIn(d, kLeftEdge)) {
        action = Action::ToStart;
    } else if (PointerIn(d, kAboveToolbar)) {
        action = Action::Leave;
    }
    WaitRightRelease(m);
    if (action == Action::ToEnd) ScrollTo(m, state, r, LineCount(state) - kPageStep);
    if (action == Action::ToStart) ScrollTo(m, state, r, 1);
    if (action == Action::Leave) r.key = kKeyEsc;
}

// Removes the position display and the titles from both pages, since either may be shown next. Two
// flips bring the draw origin back to where it was.
void LeaveReader(Machine& m, Tn15State& state) {
    Display& d = state.display;
    HidePointer(m, d);
    SetPointerShape(m, d, state.pointer_shapes[1].data(), 3, 1);
    for (int page = 0; page < 2; ++page) {
        PutImage(m, d.vesa, 24, 5, state.position_background);
        ClearTitleSlots(m, state);
        FlipDrawOrigin(d.vesa);
    }
}

}  // namespace

// The lower limit is applied last, so it wins for articles shorter than a page. With 100 lines a
// wanted top of 90 becomes 85; with 10 lines the first step gives -5 and the second 1.
int16_t LimitTopLine(int32_t top, int16_t line_count) {
    top = std::min<int32_t>(top, line_count - kPageStep);
    return static_cast<int16_t>(std::max<int32_t>(top, 1));
}

// The pointer is replaced by a fixed copy on the shown page while the other page is drawn.
// Afterwards the copy is removed from the old page, which would otherwise keep it when it is next
// used, and the pointer is drawn on the new page before the switch.
bool ScrollRedraw(Machine& m, Tn15State& state, int16_t top, uint8_t item, bool saving_allowed) {
    Display& d = state.display;
    HidePointer(m, d);
    DrawFixedPointer(m, d);
    FlipDrawOrigin(d.vesa);
    FillBox(m, d.vesa, 0, 71, 639, 329, 0);
    const bool large_picture = DrawReaderPage(m, state, top, item);
    SetReaderToolbar(m, state, top, large_picture, saving_allowed);
    DrawReaderPosition(m, state, top);
    FlipDrawOrigin(d.vesa);
    RemoveFixedPointer(m, d);
    FlipDrawOrigin(d.vesa);
    ShowPointer(m, d);
    SetDisplayStart(m, 0, d.vesa.draw_origin_y);
    return large_picture;
}

// Placements and strips are numbered from 1, with 0 for no picture. The text is drawn first and
// the strips over it.
bool DrawReaderPage(Machine& m, Tn15State& state, int16_t top, uint8_t item) {
    uint8_t chosen = 0;
    for (uint8_t n = 1; n <= kPlacementCount; ++n) {
        const PicturePlacement& p = state.placements[n];
        if (p.item == item && p.first_line - kPageStep <= top && top <= p.first_line + p.strips - 1) {
            chosen = n;
        }
    }
    const bool large_picture = chosen != 0 && state.placements[chosen].flag != 0;
    // The picture already loaded is kept while the page still shows it, so scrolling along it does
    // not load it again.
    if (chosen != 0 && chosen != state.loaded_picture.number) LoadArticlePicture(m, state, chosen);

    Display& d = state.display;
    const LineNode* line = state.article.first;
    // The lines form a linked list, so the walk starts at the first one each time. Both loops stop
    // at the end of the list, leaving the remaining rows blank.
    for (int32_t n = 1; n < top && line != nullptr; ++n) line = line->next;
    for (int16_t row = 1; row <= kReaderRows && line != nullptr; ++row, line = line->next) {
        DrawText(m, d, 0, RowY(row), AsView(line->text), kTextInk);
    }
    const LoadedPicture& picture = state.loaded_picture;
    if (picture.number == 0) return large_picture;
    for (int16_t row = 1; row <= kReaderRows; ++row) {
        const int32_t strip = int32_t{top} + row - picture.first_line;  // line top + row - 1
        if (strip >= 1 && strip <= picture.strip_count) {
            PutImage(m, d.vesa, static_cast<uint16_t>(picture.x), RowY(row), picture.strips[strip]);
        }
    }
    return large_picture;
}

std::string ReaderPositionText(int16_t top, int16_t line_count) {
    // An empty article counts as one line, which keeps the division below from dividing by zero.
    const int32_t count = std::max<int16_t>(line_count, 1);
    const int32_t last = std::clamp<int32_t>(int32_t{top} + kPageStep, 0, count);
    // last / count x 100, halves rounded up
    const int32_t percent = (200 * last + count) / (2 * count);
    char text[64];
    // The fixed widths keep the text the same length up to 9999 lines, so a new position covers
    // the old one without clearing.
    std::snprintf(text, sizeof text, "Sor :  %4d / %4d  (%3d%%)", static_cast<int>(last),
                  static_cast<int>(count), static_cast<int>(percent));
    return text;
}

void DrawReaderPosition(Machine& m, Tn15State& state, int16_t top) {
    DrawText(m, state.display, 24, 5, ReaderPositionText(top, LineCount(state)), kPositionInk);
}

// The slots are cleared even for an item beyond the content list, which then has an empty header.
void DrawReaderHeader(Machine& m, Tn15State& state, uint8_t item) {
    ClearTitleSlots(m, state);
    if (item > kContentItems) return;
    const MenuItem& record = state.content[item];
    DrawTitleSlots(m, state, AsView(record.author), AsView(record.subtitle));
}

// The states are stored before DrawToolbar draws from them. The scroll buttons use the same limits
// as CanScrollDown and the checks in LeftClick.
void SetReaderToolbar(Machine& m, Tn15State& state, int16_t top, bool large_picture,
                      bool saving_allowed) {
    const auto on = [](bool enabled) { return enabled ? kEnabled : kDisabled; };
    auto& s = state.toolbar_state;
    s[kSlotScrollDown] = on(top + kPageStep < LineCount(state));
    s[kSlotScrollUp] = on(top > 1);
    s[kSlotBack] = kEnabled;
    s[kSlotLargePicture] = on(large_picture);
    s[kSlotSave] = on(saving_allowed);
    s[kSlotHelp] = kEnabled;
    s[kSlotBookmarks] = kEnabled;
    s[kSlotJukebox] = kDisabled;
    s[kSlotExit] = kEnabled;
    DrawToolbar(m, state);
}

void RunArticleReader(Machine& m, Tn15State& state, bool saving_allowed, uint8_t item,
                      int16_t start_line) {
    Reader r;
    r.saving_allowed = saving_allowed;
    r.item = item;
    // A bookmark from a damaged settings file may hold any line: the top stays on the article.
    r.top_line = std::clamp<int16_t>(start_line, 1, std::max<int16_t>(LineCount(state), 1));
    r.key = kKeyRedraw;
    // The outer loop runs once for each full redraw and the inner one until a key code asks for a
    // redraw or for leaving.
    while (r.key == kKeyRedraw) {
        FullRedraw(m, state, r);
        r.key = kKeyNone;
        while (r.key != kKeyEsc && r.key != kKeyRedraw) {
            UpdatePointerShape(m, state, r);
            DampKeyRepeat(m);
            r.key = PollKey(m);
            // Zero announces an extended key, whose scan code is the next byte. The key is then
            // cleared so that 0 is not carried further.
            if (r.key == 0) {
                ActOnScanCode(m, state, r, ReadKey(m));
                r.key = kKeyNone;
            }
            if (LeftButtonDown(m)) {
                LeftClick(m, state, r);
            } else if (RightButtonDown(m)) {
                RightClick(m, state, r);
            }
            // Tested after the mouse, because a click on the save button sets the same key code in
            // this pass.
            if ((r.key == kKeySave || r.key == kKeySaveSmall) && r.saving_allowed) {
                SaveArticleText(m, state, r.item);
            }
        }
    }
    LeaveReader(m, state);
}

}  // namespace tn15
