/*
 * Lets the user choose the font, the order of the colour channels and four interface colours, with
 * each choice taking effect at once. SettingsScreen draws the window and then polls;
 * ChoiceUnderPointer turns a click into a Choice, and the matching Choose function or MoveSlider
 * updates the screen, the DAC and the state. The same position functions serve drawing and hit
 * testing, so the two cannot drift apart. The sliders hold a working copy of the selected target's
 * colour and must be loaded again whenever the target changes.
 */
#include "tn15/settings_screen.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "pack/cwi_text.h"
#include "tn15/gfx/font.h"
#include "tn15/gfx/mouse.h"
#include "tn15/gfx/pointer.h"
#include "tn15/gfx/vesa.h"
#include "tn15/interface.h"
#include "tn15/keys.h"
#include "tn15/palette.h"
#include "tn15/state.h"
#include "tn15/toolbar.h"
#include "tn15/window_page.h"

namespace tn15 {

namespace {

constexpr uint8_t kTargetCount = 4;
constexpr uint8_t kChannels = 3;
constexpr uint8_t kMaxComponent = 63;
constexpr uint16_t kBoxSpan = 26;  // a 27 x 27 radio button, inclusive corners
constexpr uint16_t kSliderLeft = 480;
constexpr uint16_t kSliderRight = 607;
constexpr uint8_t kSliderFilled = 96;
constexpr uint8_t kSliderEmpty = 86;

struct Point {
    uint16_t x, y;
};

// Fonts count from 0, while targets, map rows, map columns and sliders count from 1. Font 0 and
// target 1 therefore both start at y 120.
Point FontButton(uint8_t i) { return {40, static_cast<uint16_t>(32 * i + 120)}; }
Point TargetButton(uint8_t t) { return {280, static_cast<uint16_t>(32 * t + 88)}; }
// Row j is the DAC's red, green or blue input; column p the stored component it takes.
Point MapButton(uint8_t j, uint8_t p) {
    return {static_cast<uint16_t>(32 * p + 480), static_cast<uint16_t>(32 * j + 184)};
}
uint16_t SliderTop(uint8_t k) { return static_cast<uint16_t>(22 * k + 66); }
uint16_t SliderBottom(uint8_t k) { return static_cast<uint16_t>(22 * k + 78); }

// The DAC entry each colour target feeds.
constexpr std::array<uint8_t, kTargetCount + 1> kTargetEntries = {0, 0, 254, 255, 231};

// Returns the place where the colour is stored, so MoveSlider can write through it. Targets 2 and
// 3 live in the interface palette, 1 and 4 in the settings, which is why ChooseMap sends those two
// separately.
Rgb& TargetColour(Tn15State& state, uint8_t target) {
    switch (target) {
        case 2: return state.ui_palette[254];
        case 3: return state.ui_palette[255];
        case 4: return state.settings.menu_colours[1];
        default: return state.settings.menu_colours[0];
    }
}

struct Screen {
    std::array<uint8_t, kChannels + 1> slider{};  // slider k (1-3): red, green, blue of the target
};

void DrawButton(Machine& m, Tn15State& state, Point p, bool on) {
    PutImage(m, state.display.vesa, p.x, p.y, state.bookmark_boxes[on ? 1 : 0].data());
}

// The range check matters when an old setting is switched off: a stored number outside the list
// has no button to draw. The map and target versions do the same.
void DrawFontButton(Machine& m, Tn15State& state, uint8_t i, bool on) {
    if (i < kFontCount) DrawButton(m, state, FontButton(i), on);
}

void DrawMapButton(Machine& m, Tn15State& state, uint8_t j, uint8_t p, bool on) {
    if (p >= 1 && p <= kChannels) DrawButton(m, state, MapButton(j, p), on);
}

void DrawTargetButton(Machine& m, Tn15State& state, uint8_t t, bool on) {
    if (t >= 1 && t <= kTargetCount) DrawButton(m, state, TargetButton(t), on);
}

// Lights one button per group by comparing with the stored value. A value outside its range leaves
// that group with no button lit.
void DrawButtons(Machine& m, Tn15State& state) {
    for (uint8_t i = 0; i < kFontCount; ++i) {
        DrawFontButton(m, state, i, i == state.settings.font_number);
    }
    for (uint8_t j = 1; j <= kChannels; ++j) {
        for (uint8_t p = 1; p <= kChannels; ++p) {
            DrawMapButton(m, state, j, p, state.settings.channel_order[j - 1] == p);
        }
    }
    for (uint8_t t = 1; t <= kTargetCount; ++t) {
        DrawTargetButton(m, state, t, t == state.colour_target);
    }
}

// A component beyond the DAC's 63 (a damaged settings file) is shown and edited as 63.
void LoadSliders(Tn15State& state, Screen& screen) {
    const Rgb colour = TargetColour(state, state.colour_target);
    screen.slider[1] = std::min(colour.red, kMaxComponent);
    screen.slider[2] = std::min(colour.green, kMaxComponent);
    screen.slider[3] = std::min(colour.blue, kMaxComponent);
}

// The bar has 128 columns, two for each value 0-63, so value v fills 480 to 2v + 481: 0 ends at
// 481, 10 at 501 and 63 at 607.
void DrawSliders(Machine& m, Tn15State& state, const Screen& screen) {
    VesaDriver& vesa = state.display.vesa;
    for (uint8_t k = 1; k <= kChannels; ++k) {
        const uint8_t v = screen.slider[k];
        FillBox(m, vesa, kSliderLeft, SliderTop(k), static_cast<uint16_t>(2 * v + 481),
                SliderBottom(k), kSliderFilled);
        // At 63 the filled part reaches the right end, and an empty part would start at 608,
        // beyond it.
        if (v < kMaxComponent) {
            FillBox(m, vesa, static_cast<uint16_t>(2 * v + 482), SliderTop(k), kSliderRight,
                    SliderBottom(k), kSliderEmpty);
        }
    }
}

void DrawTexts(Machine& m, Tn15State& state) {
    Display& d = state.display;
    static constexpr auto kHeading = Cwi("Birizga rovat, azaz a beállítások");
    static constexpr auto kFontHeading = Cwi("Választható betűtípusaink:");
    static constexpr auto kFont0 = Cwi("ASCII karakterkészlet");
    static constexpr auto kFont1 = Cwi("Dervo-féle charset");
    static constexpr auto kFont2 = Cwi("Középkori ihletésű");
    static constexpr auto kFont3 = Cwi("Wing Commander-stílusú");
    static constexpr auto kFont4 = Cwi("A CWI.COM betűkészlete");
    static constexpr auto kFont5 = Cwi("Vendrik advanced");
    static constexpr auto kBackground = Cwi("Háttérszín");
    static constexpr auto kHeader = Cwi("Fejléc színe");
    static constexpr auto kText = Cwi("Írásszín");
    static constexpr auto kMenu = Cwi("Menü színe");
    const std::array<std::string_view, kFontCount> fonts = {kFont0, kFont1, kFont2,
                                                            kFont3, kFont4, kFont5};
    DrawWindowTitle(m, state, kHeading);
    DrawText(m, d, 48, 94, kFontHeading, 83);
    for (uint8_t i = 0; i < kFontCount; ++i) {
        DrawText(m, d, 80, static_cast<uint16_t>(32 * i + 126), fonts[i], static_cast<uint8_t>(84 + i));
    }
    DrawText(m, d, 456, 87, "R", 86);
    DrawText(m, d, 456, 109, "G", 87);
    DrawText(m, d, 456, 131, "B", 88);
    DrawText(m, d, 320, 126, kBackground, 95);
    // This label, the next one and the box below are drawn in entries 254, 255 and 231, the ones
    // their targets feed, so they show a colour change as soon as the DAC entry is written.
    DrawText(m, d, 320, 158, kHeader, 254);
    DrawText(m, d, 320, 190, kText, 255);
    FillBox(m, d.vesa, 320, 222, 432, 237, 231);
    // Drawn transparently so that the menu colour stays visible behind the letters.
    DrawTextTransparent(m, d, 336, 222, kMenu, 255);
    DrawText(m, d, 520, 194, "R   G   B", 86);
    DrawText(m, d, 488, 222, "R", 87);
    DrawText(m, d, 488, 254, "G", 88);
    DrawText(m, d, 488, 286, "B", 89);
}

enum class ChoiceKind { None, Font, Map, Target, Slider, Leave };
struct Choice {
    ChoiceKind kind = ChoiceKind::None;
    uint8_t a = 0;  // font i, map row j, target t, slider k
    uint8_t b = 0;  // map column p
};

// Inclusive corners: a box at x 40 covers 40 to 66.
bool InBox(const Tn15State& state, Point p) {
    return PointerIn(state.display, static_cast<int16_t>(p.x), static_cast<int16_t>(p.y),
                     static_cast<int16_t>(p.x + kBoxSpan), static_cast<int16_t>(p.y + kBoxSpan));
}

Choice ChoiceUnderPointer(const Tn15State& state) {
    for (uint8_t i = 0; i < kFontCount; ++i) {
        if (InBox(state, FontButton(i))) return {ChoiceKind::Font, i, 0};
    }
    for (uint8_t j = 1; j <= kChannels; ++j) {
        for (uint8_t p = 1; p <= kChannels; ++p) {
            if (InBox(state, MapButton(j, p))) return {ChoiceKind::Map, j, p};
        }
    }
    for (uint8_t t = 1; t <= kTargetCount; ++t) {
        if (InBox(state, TargetButton(t))) return {ChoiceKind::Target, t, 0};
    }
    for (uint8_t k = 1; k <= kChannels; ++k) {
        if (PointerIn(state.display, kSliderLeft, static_cast<int16_t>(SliderTop(k)), kSliderRight,
                      static_cast<int16_t>(SliderBottom(k)))) {
            return {ChoiceKind::Slider, k, 0};
        }
    }
    if (PointerIn(state.display, kBackButton)) return {ChoiceKind::Leave, 0, 0};
    return {};
}

// The new font is loaded before the texts are drawn again, so the window itself shows it.
// font_number changes last because the old number is needed to switch off its button.
void ChooseFont(Machine& m, Tn15State& state, uint8_t i) {
    if (i == state.settings.font_number) return;
    LoadFont(m, state, i);
    HidePointer(m, state.display);
    DrawFontButton(m, state, state.settings.font_number, false);
    DrawFontButton(m, state, i, true);
    DrawTexts(m, state);
    ShowPointer(m, state.display);
    state.settings.font_number = i;
}

// Changes one DAC input and leaves the other two alone, so two inputs may take the same component.
void ChooseMap(Machine& m, Tn15State& state, uint8_t j, uint8_t p) {
    uint8_t& order = state.settings.channel_order[j - 1];
    if (order == p) return;
    HidePointer(m, state.display);
    DrawMapButton(m, state, j, order, false);
    DrawMapButton(m, state, j, p, true);
    ShowPointer(m, state.display);
    // The old value was needed to switch off its button; the new one must be stored before the
    // sends below, which read it from the settings.
    order = p;
    WaitRetrace(m);
    for (uint32_t i = 0; i < 256; ++i) {
        SetMappedDacEntry(m, state.settings, static_cast<uint8_t>(i), state.ui_palette[i]);
    }
    // The loop has just filled entries 0 and 231 from the interface palette. The background and
    // menu colours are kept in the settings and have to be sent over them.
    SetMappedDacEntry(m, state.settings, 0, state.settings.menu_colours[0]);
    SetMappedDacEntry(m, state.settings, 231, state.settings.menu_colours[1]);
}

// The target is changed before LoadSliders, which reads the colour of the current one.
void ChooseTarget(Machine& m, Tn15State& state, Screen& screen, uint8_t t) {
    if (t == state.colour_target) return;
    HidePointer(m, state.display);
    DrawTargetButton(m, state, state.colour_target, false);
    DrawTargetButton(m, state, t, true);
    state.colour_target = t;
    LoadSliders(state, screen);
    DrawSliders(m, state, screen);
    ShowPointer(m, state.display);
}

void MoveSlider(Machine& m, Tn15State& state, Screen& screen, uint8_t k, int hot_x) {
    // The inverse of the drawing: x 501 gives 21 / 2 = 10, and 607 gives 127 / 2 = 63. The clamp
    // keeps positions outside the bar within 0-63.
    const auto v = static_cast<uint8_t>(std::clamp((hot_x - kSliderLeft) / 2, 0, int{kMaxComponent}));
    if (v == screen.slider[k]) return;
    screen.slider[k] = v;
    HidePointer(m, state.display);
    DrawSliders(m, state, screen);
    ShowPointer(m, state.display);
    const uint8_t target = std::clamp<uint8_t>(state.colour_target, 1, kTargetCount);
    Rgb& colour = TargetColour(state, target);
    // All three components are written, so one that was limited to 63 on loading is stored as 63
    // once a slider moves.
    colour = {screen.slider[1], screen.slider[2], screen.slider[3]};
    SetMappedDacEntry(m, state.settings, kTargetEntries[target], colour);
}

}  // namespace

// The window is drawn completely before it is presented. On return the text area and title slots
// are empty, so the caller has to draw its own page again.
void SettingsScreen(Machine& m, Tn15State& state) {
    Display& d = state.display;
    Screen screen;
    BeginWindowPage(m, state);
    DrawButtons(m, state);
    LoadSliders(state, screen);
    DrawSliders(m, state, screen);
    DrawTexts(m, state);
    PresentWindowPage(m, state);
    // Gives the sample box behind the menu label the stored menu colour.
    SetMappedDacEntry(m, state.settings, 231, state.settings.menu_colours[1]);

    bool leave = false;
    while (!leave) {
        const uint8_t key = PollKey(m);
        if (key == 0) ReadKey(m);  // extended keys are ignored
        leave = key == kKeyEsc;
        if (LeftButtonDown(m)) {
            // The choice and the hot spot are taken before waiting for the release, because the
            // pointer may move while the button is held. A slider therefore jumps once to where
            // the press began and is not dragged.
            const Choice choice = ChoiceUnderPointer(state);
            const int hot_x = d.pointer.pointer_x + d.pointer.hot_x;
            WaitLeftRelease(m);
            switch (choice.kind) {
                case ChoiceKind::Font: ChooseFont(m, state, choice.a); break;
                case ChoiceKind::Map: ChooseMap(m, state, choice.a, choice.b); break;
                case ChoiceKind::Target: ChooseTarget(m, state, screen, choice.a); break;
                case ChoiceKind::Slider: MoveSlider(m, state, screen, choice.a, hot_x); break;
                case ChoiceKind::Leave: leave = true; break;
                case ChoiceKind::None: break;
            }
        } else if (RightButtonDown(m)) {
            const bool above = PointerIn(d, kAboveToolbar);
            WaitRightRelease(m);
            // Keeps a leave already requested by Esc in the same pass.
            leave = leave || above;
        }
    }
    HidePointer(m, d);
    FillBox(m, d.vesa, 0, 71, 639, 329, 0);
    ClearTitleSlots(m, state);
    ShowPointer(m, d);
}

}  // namespace tn15
