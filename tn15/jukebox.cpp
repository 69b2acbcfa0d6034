/*
 * Shows the tune list with a button per tune and one for silence, and switches the music on a
 * click. DrawPage and ChoiceUnderPointer both take their positions from ButtonPlace, so the
 * pictures and the click areas cannot drift apart. The loop in Jukebox polls keys and mouse,
 * passes a choice to StartTune and then reads the music state back to decide which button to
 * light. On leaving, it blanks its area and leaves the repainting to the caller.
 */
#include "tn15/jukebox.h"

#include "pack/cwi_text.h"
#include "tn15/gfx/font.h"
#include "tn15/gfx/mouse.h"
#include "tn15/gfx/pointer.h"
#include "tn15/gfx/vesa.h"
#include "tn15/keys.h"
#include "tn15/music/amd_module.h"
#include "tn15/palette.h"
#include "tn15/state.h"
#include "tn15/toolbar.h"
#include "tn15/window_page.h"

namespace tn15 {
namespace {

constexpr size_t kTitleColumns = 19;
constexpr uint8_t kLongTitleTune = 4;
// Both codes lie above the highest tune number, so one comparison with kTuneCount tells a tune
// from the rest.
constexpr uint8_t kChoiceLeave = 100;
constexpr uint8_t kChoiceNothing = 101;
constexpr uint16_t kButtonSpan = 26;  // the 27 x 27 box, inclusive corners

struct Point {
    uint16_t x, y;
};

// Silence sits alone on top; tunes 1 to 5 go down the left column and the others down the right,
// 32 lines apart. Tune 3 lands at (40, 216) and tune 7 at (360, 184).
Point ButtonPlace(uint8_t tune) {
    if (tune == 0) return {220, 88};
    if (tune <= 5) return {40, static_cast<uint16_t>(32 * tune + 120)};
    return {360, static_cast<uint16_t>(32 * (tune - 5) + 120)};
}

// Texts stand 40 pixels right of their button and 6 lines below its top edge. Keep this in step
// with ButtonPlace.
Point RowPlace(uint8_t tune) {
    if (tune <= 5) return {80, static_cast<uint16_t>(32 * tune + 126)};
    return {400, static_cast<uint16_t>(32 * (tune - 5) + 126)};
}

// Indexed by tune number; entry 0 is a filler, as silence has no row here.
constexpr uint8_t kRowColours[kTuneCount + 1] = {0, 85, 86, 87, 88, 89, 89, 88, 86, 85, 84};

void DrawButton(Machine& m, Tn15State& state, uint8_t tune, bool on) {
    const Point p = ButtonPlace(tune);
    PutImage(m, state.display.vesa, p.x, p.y, state.bookmark_boxes[on ? 1 : 0].data());
}

// Maps the silent state to 0, the number of the silence button.
uint8_t ShownTune(const MusicState& music) {
    return music.current_tune == kSilent ? 0 : music.current_tune;
}

void DrawPage(Machine& m, Tn15State& state) {
    Display& d = state.display;
    const uint8_t playing = ShownTune(state.music);
    for (uint8_t tune = 0; tune <= kTuneCount; ++tune) DrawButton(m, state, tune, tune == playing);

    static constexpr auto kHeading = Cwi("Vurlitzer, azaz a zenék");
    static constexpr auto kSilence = Cwi("Psszt! Csendet kérek!");
    static constexpr auto kOwnTunes = Cwi("Saját alkotásaink:");
    static constexpr auto kOtherTunes = Cwi("Meg amik nem:");
    DrawWindowTitle(m, state, kHeading);
    DrawText(m, d, 260, 94, kSilence, 83);
    DrawText(m, d, 96, 126, kOwnTunes, 84);
    for (uint8_t tune = 1; tune <= kOwnTuneCount; ++tune) {
        const Point p = RowPlace(tune);
        DrawText(m, d, p.x, p.y, JukeboxRowText(tune), kRowColours[tune]);
    }
    DrawText(m, d, 232, 270, JukeboxCredit(kLongTitleTune), 88);
    DrawText(m, d, 416, 126, kOtherTunes, 87);
    for (uint8_t tune = kOwnTuneCount + 1; tune <= kTuneCount; ++tune) {
        const Point p = RowPlace(tune);
        DrawText(m, d, p.x, p.y, JukeboxRowText(tune), kRowColours[tune]);
    }
}

uint8_t ChoiceUnderPointer(const Tn15State& state) {
    const Display& d = state.display;
    for (uint8_t tune = 0; tune <= kTuneCount; ++tune) {
        const Point p = ButtonPlace(tune);
        const auto x = static_cast<int16_t>(p.x);
        const auto y = static_cast<int16_t>(p.y);
        if (PointerIn(d, x, y, static_cast<int16_t>(x + kButtonSpan),
                      static_cast<int16_t>(y + kButtonSpan))) {
            return tune;
        }
    }
    if (PointerIn(d, kBackButton)) return kChoiceLeave;
    return kChoiceNothing;
}

void ClearJukeboxArea(Machine& m, Tn15State& state) {
    FillBox(m, state.display.vesa, 0, 71, 639, 329, 0);
    ClearTitleSlots(m, state);
}

}  // namespace

std::string JukeboxCredit(uint8_t tune) {
    return "(" + std::string(TuneComposers[tune]) + ")";
}

std::string JukeboxRowText(uint8_t tune) {
    std::string row(TuneFiles[tune].title);
    if (tune == kLongTitleTune) return row;
    // Padding lines the credits up in a column: a title of 12 characters gets 7 spaces. A longer
    // title is never cut; it pushes its credit to the right.
    if (row.size() < kTitleColumns) row.resize(kTitleColumns, ' ');
    return row + JukeboxCredit(tune);
}

void Jukebox(Machine& m, Tn15State& state) {
    Display& d = state.display;
    BeginWindowPage(m, state);
    DrawPage(m, state);
    PresentWindowPage(m, state);
    SetMappedDacEntry(m, state.settings, 231, state.settings.menu_colours[1]);

    while (true) {
        uint8_t key = PollKey(m);
        if (key == 0) {
            ReadKey(m);  // an extended key's scan code: read and ignored
            key = kKeyNone;
        }
        if (LeftButtonDown(m)) {
            const uint8_t choice = ChoiceUnderPointer(state);
            // The choice is taken before this wait, so moving off the button while holding it
            // changes nothing.
            WaitLeftRelease(m);
            if (choice == kChoiceLeave) break;
            if (choice <= kTuneCount) {
                // Has to be read before StartTune, which may change the current tune.
                const uint8_t old = ShownTune(state.music);
                StartTune(m, state.pack, state.music, choice);
                HidePointer(m, d);
                // Old button off first, new one on second: if both are the same, it ends up lit.
                DrawButton(m, state, old, false);
                // What plays now: the choice, or silence when its module was refused.
                DrawButton(m, state, ShownTune(state.music), true);
                ShowPointer(m, d);
            }
        } else if (RightButtonDown(m)) {
            const bool leave = PointerIn(d, kAboveToolbar);
            WaitRightRelease(m);
            if (leave) break;
        }
        if (key == kKeyEsc) break;
    }

    HidePointer(m, d);
    ClearJukeboxArea(m, state);
    ShowPointer(m, d);
}

}  // namespace tn15
