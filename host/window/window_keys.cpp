#include "host/window/window_keys.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "host/bios_keys.h"
#include "host/key_names.h"
#include "machine/codepage.h"

namespace {

constexpr uint8_t kCtrlF = 0x06;
constexpr uint8_t kCtrlG = 0x07;

// Ctrl+F or Ctrl+G then a digit stand for Ctrl+F1..F10 and Alt+F1..F10, which desktops may take.
void Send(WindowKeys& k, uint16_t code, std::vector<uint16_t>& out) {
    const auto ch = static_cast<uint8_t>(code);
    if (k.prefix != 0) {
        const uint8_t prefix = std::exchange(k.prefix, 0);
        if (const auto f_key = FunctionKeyForDigit(prefix == kCtrlF, ch)) code = *f_key;
        else if (code == bios_keys::kEsc) return;  // Esc takes the prefix back
    } else if (ch == kCtrlF || ch == kCtrlG) {
        k.prefix = ch;
        return;
    }
    out.push_back(code);
}

// The key's name in the table of host/key_names, without modifiers; empty when the character
// comes as text input instead.
std::string_view BaseKeyName(SDL_Keycode key, uint16_t mod) {
    const bool num_lock = (mod & KMOD_NUM) != 0;
    switch (key) {
    case SDLK_RETURN: case SDLK_KP_ENTER: return "Enter";
    case SDLK_ESCAPE: return "Esc";
    case SDLK_TAB: return "Tab";
    case SDLK_BACKSPACE: return "Backspace";
    case SDLK_UP: return "Up";
    case SDLK_DOWN: return "Down";
    case SDLK_LEFT: return "Left";
    case SDLK_RIGHT: return "Right";
    case SDLK_HOME: return "Home";
    case SDLK_END: return "End";
    case SDLK_PAGEUP: return "PgUp";
    case SDLK_PAGEDOWN: return "PgDn";
    case SDLK_INSERT: return "Ins";
    case SDLK_DELETE: return "Del";
    case SDLK_KP_8: return num_lock ? "" : "Up";
    case SDLK_KP_2: return num_lock ? "" : "Down";
    case SDLK_KP_4: return num_lock ? "" : "Left";
    case SDLK_KP_6: return num_lock ? "" : "Right";
    case SDLK_KP_7: return num_lock ? "" : "Home";
    case SDLK_KP_1: return num_lock ? "" : "End";
    case SDLK_KP_9: return num_lock ? "" : "PgUp";
    case SDLK_KP_3: return num_lock ? "" : "PgDn";
    case SDLK_KP_0: return num_lock ? "" : "Ins";
    case SDLK_KP_PERIOD: return num_lock ? "" : "Del";
    default: break;
    }
    static constexpr std::string_view kFunctionKeys[] = {"F1", "F2", "F3", "F4", "F5",
                                                         "F6", "F7", "F8", "F9", "F10"};
    if (key >= SDLK_F1 && key <= SDLK_F10) return kFunctionKeys[key - SDLK_F1];
    return {};
}

}  // namespace

void WindowKeyDown(WindowKeys& k, SDL_Keycode key, uint16_t mod, std::vector<uint16_t>& out) {
    const bool ctrl = (mod & KMOD_CTRL) != 0;
    const bool alt = (mod & KMOD_ALT) != 0 && (mod & KMOD_MODE) == 0;
    const bool shift = (mod & KMOD_SHIFT) != 0;
    k.drop_text = false;
    // Alt with a digit stands for Alt+F1..F10 (the left Alt: the right one is AltGr on many layouts).
    if ((mod & KMOD_LALT) && !ctrl && key >= SDLK_0 && key <= SDLK_9) {
        Send(k, *FunctionKeyForDigit(false, static_cast<uint8_t>('0' + (key - SDLK_0))), out);
        k.drop_text = true;
        return;
    }
    std::string name(BaseKeyName(key, mod));
    // Letters with Ctrl, or with the left Alt (the right one is AltGr on many layouts).
    const bool letter = key >= SDLK_a && key <= SDLK_z;
    if (letter && (ctrl || (mod & KMOD_LALT))) name = std::string(1, static_cast<char>(key - SDLK_a + 'A'));
    if (name.empty()) return;
    const char* prefix = ctrl ? "Ctrl+" : (alt || letter) ? "Alt+" : shift ? "Shift+" : "";
    std::optional<uint16_t> code = BiosCodeForKeyName(prefix + name);
    if (!code && !letter) code = BiosCodeForKeyName(name);
    if (!code) return;
    Send(k, *code, out);
    k.drop_text = true;
}

void WindowWheel(WindowKeys& k, float notches, std::vector<uint16_t>& out) {
    // A turn the other way starts afresh, so a touchpad's leftover fraction never eats into it.
    if ((k.wheel > 0 && notches < 0) || (k.wheel < 0 && notches > 0)) k.wheel = 0;
    k.wheel += notches;
    static const uint16_t kUp = *BiosCodeForKeyName("Up");
    static const uint16_t kDown = *BiosCodeForKeyName("Down");
    for (; k.wheel >= 1; k.wheel -= 1) Send(k, kUp, out);
    for (; k.wheel <= -1; k.wheel += 1) Send(k, kDown, out);
}

void WindowTextInput(WindowKeys& k, const char* text, std::vector<uint16_t>& out) {
    if (k.drop_text) {
        k.drop_text = false;
        return;
    }
    const std::string_view utf8(text);
    size_t pos = 0;
    while (pos < utf8.size()) {
        const std::optional<char32_t> c = NextUtf8(utf8, pos);
        if (!c) return;
        std::optional<uint8_t> byte = UnicodeToByte(CodePage::Cwi, *c);
        if (!byte) byte = UnicodeToByte(CodePage::Cp437, *c);
        if (byte && *byte >= 0x20 && *byte != 0x7F) Send(k, BiosCodeForChar(*byte), out);
    }
}

