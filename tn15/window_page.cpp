/*
 * Draws a window on the hidden page while the old page stays in view, then swaps the two. A caller
 * runs BeginWindowPage, draws its content and calls PresentWindowPage; WaitForWindowBack then
 * holds until the user closes the window. The draw origin must be on the shown page at the start,
 * and PresentWindowPage leaves it there again.
 */
#include "tn15/window_page.h"

#include "pack/cwi_text.h"
#include "tn15/gfx/font.h"
#include "tn15/gfx/mouse.h"
#include "tn15/gfx/pointer.h"
#include "tn15/keys.h"
#include "tn15/state.h"
#include "tn15/toolbar.h"

namespace tn15 {

void ClearTitleSlots(Machine& m, Tn15State& state) {
    FillBox(m, state.display.vesa, 0, 45, 135, 70, 0);
    FillBox(m, state.display.vesa, 320, 45, 639, 70, 0);
}

void DrawTitleSlots(Machine& m, Tn15State& state, std::string_view author, std::string_view title) {
    constexpr uint8_t kHeaderInk = 254;
    DrawText(m, state.display, 8, 48, author, kHeaderInk);
    DrawText(m, state.display, 328, 48, title, kHeaderInk);
}

void DrawWindowTitle(Machine& m, Tn15State& state, std::string_view heading) {
    static constexpr auto kMagazine = Cwi("Tavir Nolke");
    DrawTitleSlots(m, state, kMagazine, heading);
}

void BeginWindowPage(Machine& m, Tn15State& state) {
    Display& d = state.display;
    HidePointer(m, d);
    // Has to precede the flip, while the draw origin is still on the shown page.
    DrawFixedPointer(m, d);
    FlipDrawOrigin(d.vesa);
    FillBox(m, d.vesa, 0, 71, 639, 329, 0);
    ClearTitleSlots(m, state);
}

void PresentWindowPage(Machine& m, Tn15State& state) {
    Display& d = state.display;
    SetBackOnlyToolbar(m, state);
    WaitRetrace(m);
    SetDisplayStart(m, 0, d.vesa.draw_origin_y);
    // The copy sits on the page just hidden, so the origin goes there for the removal and returns
    // before the live pointer is shown.
    FlipDrawOrigin(d.vesa);
    RemoveFixedPointer(m, d);
    FlipDrawOrigin(d.vesa);
    ShowPointer(m, d);
}

void WaitForWindowBack(Machine& m, Tn15State& state) {
    while (true) {
        uint8_t key = PollKey(m);
        if (key == 0) {
            ReadKey(m);  // an extended key's scan code: read and ignored
            key = kKeyNone;
        }
        if (LeftButtonDown(m)) {
            // The position is taken before the wait, since the pointer may move while the button
            // is held.
            const bool back = PointerIn(state.display, kBackButton);
            WaitLeftRelease(m);
            if (back) key = kKeyEsc;
        } else if (RightButtonDown(m)) {
            const bool above = PointerIn(state.display, kAboveToolbar);
            WaitRightRelease(m);
            if (above) key = kKeyEsc;
        }
        if (key == kKeyEsc) return;
    }
}

}  // namespace tn15
