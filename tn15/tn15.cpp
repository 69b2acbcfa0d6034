#include "tn15/tn15.h"

#include <charconv>
#include <memory>
#include <string_view>

#include "pack/cwi_text.h"
#include "tn15/article.h"
#include "tn15/exit_screen.h"
#include "tn15/gfx/mouse.h"
#include "tn15/gfx/pcx_viewer.h"
#include "tn15/gfx/pointer.h"
#include "tn15/interface.h"
#include "tn15/keys.h"
#include "tn15/main_loop.h"
#include "tn15/menu_screen.h"
#include "tn15/music/amd_module.h"
#include "tn15/palette.h"
#include "tn15/state.h"
#include "tn15/toolbar.h"

namespace tn15 {

namespace {

constexpr auto kNoMouse = Cwi("Neked nincs is egered! Nélküle sajnos...");
constexpr auto kVesaQuestion =
    Cwi("Ehhez a változathoz 512k-s, VESA kompatibilis VGA kártya kell. Van ilyened? ");
constexpr auto kTryTextEdition = Cwi("Akkor próbáld a TN15B.EXE-t!");
constexpr auto kNoVesa = Cwi("Tényleg nem megy VESA-s kártya nélkül...");

constexpr uint16_t kInterfaceMode = 0x100;
// Mouse units are a quarter pixel: the 16 x 16 pointer stays on the 640 x 400 page.
constexpr uint16_t kMouseMaxX = 2496;
constexpr uint16_t kMouseMaxY = 1536;

// False when the user says there is no VESA card.
bool AskForVesa(Machine& m) {
    ConsoleWrite(m, kVesaQuestion);
    while (true) {
        const uint8_t key = ReadKey(m);
        if (key == 0) {
            ReadKey(m);
            continue;
        }
        switch (key) {
            case 13: case 'I': case 'i': case 'Y': case 'y':
                return true;
            case 'N': case 'n':
                return false;
            default:
                break;
        }
    }
}

[[noreturn]] void NoVesa(Machine& m) {
    RestoreTextMode(m);
    ConsoleWriteLn(m, kNoVesa);
    Halt(m, 0);
}

}  // namespace

std::string_view TitlePictureName(uint16_t r) {
    if (r <= 45) return "AAA6.PCX";
    if (r <= 70) return "TN15.PCX";
    if (r <= 85) return "TN15_3.PCX";
    return "PROBA3.PCX";
}

void StartUp(Machine& m, Tn15State& state, bool& settings_ready) {
    Display& d = state.display;
    d.machine = &m;
    ReadPackDirectory(m, state.pack);
    SetCheckBreak(m, false);
    Randomize(m);
    d.mouse_present = DetectMouse(m);
    if (!d.mouse_present) {
        ConsoleWriteLn(m, kNoMouse);
        Halt(m, 0);
    }
    if (!AskForVesa(m)) {
        ConsoleWriteLn(m);
        ConsoleWriteLn(m, kTryTextEdition);
        Halt(m, 0);
    }
    if (!LoadSettings(m, state.settings)) ApplyDefaultSettings(state.settings);
    settings_ready = true;
    state.colour_target = 1;
    state.picture_mode = kPictureModeNone;

    const auto r = static_cast<uint16_t>(Random(m, 100) + 1);
    ShowPicture(m, d, state.pack, TitlePictureName(r), true, state.picture_mode);
    if (SetVesaMode(m, d.vesa, kInterfaceMode, true) != 0) NoVesa(m);
    BlackPalette(m);
    ClearToolbarCache(state);
    // A settings file naming a font the pack lacks (one of another pack, or a damaged file) would
    // end every start on the missing member: that font reads as the default one. A font the
    // pack holds, the settings screen's six or a foreign pack's seventh, is used.
    if (FindPackMember(state.pack, FontMemberName(state.settings.font_number)) == 0)
        state.settings.font_number = Settings{}.font_number;
    LoadFont(m, state, state.settings.font_number);
    LoadInterface(m, state);

    // The card's detection takes 80 ms and the toolbar shows whether it answered: both come
    // before the palette goes on, so that the screen appears complete at once.
    StartMusic(m, state.pack, state.music);
    state.current_menu = 1;
    SetMenuToolbar(m, state);
    FlipDrawOrigin(d.vesa);
    SetMenuToolbar(m, state);
    FlipDrawOrigin(d.vesa);

    WaitRetrace(m);
    SetMouseRange(m, 0, 0, kMouseMaxX, kMouseMaxY);
    InstallPointer(m, d);
    WaitRetrace(m);
    SendPalette(m, state);
    SetPointerShape(m, d, state.pointer_shapes[1].data(), 3, 1);
    BuildContentTable(state.content, state.parent_menu, state.last_row, state.placements);
    SetMousePosition(m, 1280, 800);
    ShowPointer(m, d);
}

namespace {

void ShowPictureItem(Machine& m, Tn15State& state, std::string_view target, bool series) {
    Display& d = state.display;
    HidePointer(m, d);
    state.picture_mode = kPictureModeNone;
    ShowPicture(m, d, state.pack, target, true, state.picture_mode);
    if (series) {
        ShowPicture(m, d, state.pack, "SCROLL2.PCX", true, state.picture_mode);
        ShowPicture(m, d, state.pack, "SCROLL3.PCX", true, state.picture_mode);
    }
    if (SetVesaMode(m, d.vesa, kInterfaceMode, true) != 0) {
        RestoreTextMode(m);
        ConsoleWriteLn(m, kNoVesa);
        ShowExitScreen(m, state);
    }
    d.vesa.draw_origin_y = 0;
    SetMouseRange(m, 0, 0, kMouseMaxX, kMouseMaxY);
    SetMousePosition(m, static_cast<uint16_t>(4 * d.pointer.pointer_x),
                     static_cast<uint16_t>(4 * d.pointer.pointer_y));
    RedrawFrame(m, state);
    SendPalette(m, state);
    ShowPointer(m, d);
}

// A submenu's target is its number in decimal; anything else names no menu and is ignored.
uint8_t MenuNumber(std::string_view target) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(target.data(), target.data() + target.size(), value);
    if (error != std::errc{} || end != target.data() + target.size()) return 0;
    return value >= 1 && value < kContentItems ? static_cast<uint8_t>(value) : 0;
}

}  // namespace

void ActOnItem(Machine& m, Tn15State& state, uint8_t item) {
    if (item == 0 || item > kContentItems) return;
    const MenuItem& record = state.content[item];
    const std::string_view target = AsView(record.target);
    switch (record.kind) {
        case ItemKind::Article:
            LoadArticle(m, state, target, item, true, 1);
            break;
        case ItemKind::Story:
            LoadArticle(m, state, target, item, false, 1);
            break;
        case ItemKind::Leave:
            state.quit_requested = true;
            break;
        case ItemKind::Picture:
            ShowPictureItem(m, state, target, false);
            break;
        case ItemKind::PictureSeries:
            ShowPictureItem(m, state, target, true);
            break;
        case ItemKind::Submenu:
            if (const uint8_t menu = MenuNumber(target); menu != 0) state.current_menu = menu;
            break;
        case ItemKind::Menu10:
            state.current_menu = 10;
            break;
        default:
            break;
    }
}

void MainLoop(Machine& m, Tn15State& state) {
    while (true) {
        state.quit_requested = false;
        state.last_result = RunMenuScreen(m, state, state.current_menu);
        const int32_t key = state.last_result / 2000;
        if (key == kKeyEnter) ActOnItem(m, state, static_cast<uint8_t>(state.last_result % 2000));
        if (key == kKeyEsc) {
            state.current_menu = state.current_menu <= kContentItems
                                     ? state.parent_menu[state.current_menu]
                                     : 0;
            if (state.current_menu == 0) state.quit_requested = true;
        }
        if (state.quit_requested) ShowExitScreen(m, state);
    }
}

namespace {

// The host asked the program to leave (window closed, signal): what the exit screen would save
// is saved, and the machine is left as the exit screen leaves it.
void LeaveInOrder(Machine& m, Tn15State& state, bool settings_ready) {
    StartTune(m, state.pack, state.music, 0);
    HidePointer(m, state.display);
    RemovePointer(m, state.display);
    RestoreTextMode(m);
    if (settings_ready) {
        if (state.button_images[1] == nullptr) {
            // The palette was never loaded: keep the ink colours as they were read.
            state.ui_palette[254] = state.settings.ink_colours[0];
            state.ui_palette[255] = state.settings.ink_colours[1];
        }
        SaveSettings(m, state);
    }
}

}  // namespace

void Tn15Main(Machine& m, const std::vector<std::string>&) {
    auto state = std::make_unique<Tn15State>();
    bool settings_ready = false;
    try {
        StartUp(m, *state, settings_ready);
        MainLoop(m, *state);
    } catch (const LeaveRequested&) {
        LeaveInOrder(m, *state, settings_ready);
    }
}

}  // namespace tn15
