#include "host/terminal/terminal_keys.h"

#include <array>
#include <optional>
#include <utility>

#include "host/bios_keys.h"
#include "host/key_names.h"
#include "machine/codepage.h"

namespace {

constexpr char kEsc = 0x1B;
constexpr char kCtrlC = 0x03;
constexpr char kCtrlZ = 0x1A;
constexpr size_t kLongestSequence = 64;  // longer is noise, not a key

// xterm's modifier parameter less one.
constexpr int kShift = 1, kAlt = 2, kCtrl = 4;

// Bytes a sequence took; 0 while it is not complete.
using Used = size_t;
constexpr Used kIncomplete = 0;

struct Context {
    KeyDecoder& decoder;
    std::vector<TerminalEvent>& out;
    bool flush;  // no more bytes will complete what is pending
};

void Emit(Context& c, uint16_t code) {
    if (c.decoder.prefix != 0) {
        const char prefix = c.decoder.prefix;
        c.decoder.prefix = 0;
        if (const auto f_key = FunctionKeyForDigit(prefix == kCtrlFunctionPrefix, static_cast<uint8_t>(code))) {
            code = *f_key;
        } else if (code == bios_keys::kEsc) {
            return;  // Esc takes the prefix back
        }
    }
    TerminalEvent e;
    e.bios_code = code;
    c.out.push_back(e);
}

// A key of the table with the strongest of its modifiers that the BIOS knows for it (Ctrl, then
// Alt, then Shift), else the key alone.
void EmitNamed(Context& c, std::string_view name, int modifiers) {
    std::optional<uint16_t> code;
    if (modifiers & kCtrl) code = BiosCodeForKeyName("Ctrl+" + std::string(name));
    if (!code && (modifiers & kAlt)) code = BiosCodeForKeyName("Alt+" + std::string(name));
    if (!code && (modifiers & kShift)) code = BiosCodeForKeyName("Shift+" + std::string(name));
    if (!code) code = BiosCodeForKeyName(name);
    if (code) Emit(c, *code);
}

void EmitMouse(Context& c, MouseAction action, int button, int column, int row) {
    TerminalEvent e;
    e.kind = TerminalEventKind::Mouse;
    e.action = action;
    e.button = static_cast<uint8_t>(button);
    e.column = column;
    e.row = row;
    c.out.push_back(e);
}

struct Params {
    std::array<int, 4> values{};  // missing ones are 0
    int count = 0;
    char marker = 0;              // '<', '?', ... before the numbers
};

Params ParseParams(std::string_view text) {
    Params p;
    size_t i = 0;
    if (!text.empty() && (text[0] < '0' || text[0] > ';')) p.marker = text[i++];
    if (i < text.size()) p.count = 1;
    for (; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == ';') {
            ++p.count;
        } else if (ch >= '0' && ch <= '9' && p.count <= static_cast<int>(p.values.size())) {
            int& v = p.values[p.count - 1];
            if (v < 100000) v = v * 10 + (ch - '0');
        }
    }
    return p;
}

int Modifiers(const Params& p, int index) {
    const int value = p.values[index];
    return value >= 2 ? value - 1 : 0;
}

// The keys of CSI number ~ (xterm, VT220, rxvt).
std::string_view TildeKey(int number) {
    switch (number) {
    case 1: case 7: return "Home";
    case 2: return "Ins";
    case 3: return "Del";
    case 4: case 8: return "End";
    case 5: return "PgUp";
    case 6: return "PgDn";
    case 11: return "F1";
    case 12: return "F2";
    case 13: return "F3";
    case 14: return "F4";
    case 15: return "F5";
    case 17: return "F6";
    case 18: return "F7";
    case 19: return "F8";
    case 20: return "F9";
    case 21: return "F10";
    default: return {};
    }
}

// The keys named by a final letter: cursor keys, Home, End, F1..F4.
std::string_view LetterKey(char final_byte) {
    switch (final_byte) {
    case 'A': return "Up";
    case 'B': return "Down";
    case 'C': return "Right";
    case 'D': return "Left";
    case 'H': return "Home";
    case 'F': return "End";
    case 'P': return "F1";
    case 'Q': return "F2";
    case 'R': return "F3";
    case 'S': return "F4";
    default: return {};
    }
}

void SgrMouse(Context& c, const Params& p, char final_byte) {
    if (p.count < 3) return;
    const int b = p.values[0];
    const int column = p.values[1] - 1, row = p.values[2] - 1;
    if (b & 64) {
        if (final_byte == 'M') EmitNamed(c, (b & 1) ? "Down" : "Up", 0);
    } else if (b & 32) {
        EmitMouse(c, MouseAction::Move, b & 3, column, row);
    } else {
        EmitMouse(c, final_byte == 'M' ? MouseAction::Press : MouseAction::Release, b & 3, column, row);
    }
}

// The classic report: three bytes of button, column and row, each plus 32; button 3 is a release
// of whichever button was down.
void ClassicMouse(Context& c, std::string_view report) {
    const int b = static_cast<uint8_t>(report[0]) - 32;
    const int column = static_cast<uint8_t>(report[1]) - 33, row = static_cast<uint8_t>(report[2]) - 33;
    if (b & 64) {
        EmitNamed(c, (b & 1) ? "Down" : "Up", 0);
    } else if (b & 32) {
        EmitMouse(c, MouseAction::Move, b & 3, column, row);
    } else {
        EmitMouse(c, (b & 3) == 3 ? MouseAction::Release : MouseAction::Press, b & 3, column, row);
    }
}

void CsiKey(Context& c, const Params& p, char final_byte, int extra_modifiers) {
    if (p.marker == '<') {
        if (final_byte == 'M' || final_byte == 'm') SgrMouse(c, p, final_byte);
        return;
    }
    if (p.marker != 0) return;
    switch (final_byte) {
    case '~': EmitNamed(c, TildeKey(p.values[0]), Modifiers(p, 1) | extra_modifiers); return;
    case '^': EmitNamed(c, TildeKey(p.values[0]), kCtrl | extra_modifiers); return;
    case '@': EmitNamed(c, TildeKey(p.values[0]), kCtrl | kShift | extra_modifiers); return;
    case '$': EmitNamed(c, TildeKey(p.values[0]), kShift | extra_modifiers); return;
    case 'Z': EmitNamed(c, "Shift+Tab", 0); return;
    default: break;
    }
    const std::string_view name = LetterKey(final_byte);
    if (!name.empty()) EmitNamed(c, name, Modifiers(p, 1) | extra_modifiers);
}

// ESC [ ... from its first byte; `extra_modifiers` is Alt when an Esc came before it (rxvt).
Used DecodeCsi(Context& c, std::string_view s, int extra_modifiers) {
    if (s.size() < 3) return kIncomplete;
    if (s[2] == '[') {  // Linux console F1..F5
        if (s.size() < 4) return kIncomplete;
        if (s[3] >= 'A' && s[3] <= 'E') EmitNamed(c, std::string("F") + static_cast<char>('1' + s[3] - 'A'), extra_modifiers);
        return 4;
    }
    if (s[2] == 'M') {
        if (s.size() < 6) return kIncomplete;
        ClassicMouse(c, s.substr(3, 3));
        return 6;
    }
    size_t i = 2;
    while (i < s.size() && s[i] >= 0x30 && s[i] <= 0x3F) ++i;
    // rxvt ends Shift'ed keys with '$', which would otherwise be an intermediate byte.
    if (i < s.size() && s[i] == '$') {
        CsiKey(c, ParseParams(s.substr(2, i - 2)), '$', extra_modifiers);
        return i + 1;
    }
    while (i < s.size() && s[i] >= 0x20 && s[i] <= 0x2F) ++i;
    if (i >= s.size()) return kIncomplete;
    if (s[i] < 0x40 || s[i] > 0x7E) return i;  // broken off: the stray byte is read on its own
    CsiKey(c, ParseParams(s.substr(2, i - 2)), s[i], extra_modifiers);
    return i + 1;
}

// ESC O x: cursor keys and F1..F4 in application mode, the keypad in application mode.
Used DecodeSs3(Context& c, std::string_view s, int extra_modifiers) {
    size_t i = 2;
    while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == ';')) ++i;
    if (i >= s.size()) return kIncomplete;
    const char final_byte = s[i];
    const Params p = ParseParams(s.substr(2, i - 2));
    static constexpr std::string_view kKeypad = "*+,-./0123456789";
    if (final_byte == 'M') {
        Emit(c, bios_keys::kEnter);
    } else if (final_byte >= 'j' && final_byte <= 'y') {
        Emit(c, BiosCodeForChar(static_cast<uint8_t>(kKeypad[final_byte - 'j'])));
    } else {
        const std::string_view name = LetterKey(final_byte);
        if (!name.empty()) EmitNamed(c, name, Modifiers(p, p.count > 1 ? 1 : 0) | extra_modifiers);
    }
    return i + 1;
}

bool IsAltFunctionKey(const TerminalEvent& e) {
    constexpr uint8_t kAltF1Scan = 0x68, kAltF10Scan = 0x71;
    const uint8_t scan = static_cast<uint8_t>(e.bios_code >> 8);
    return e.kind == TerminalEventKind::Key && (e.bios_code & 0xFF) == 0 && scan >= kAltF1Scan && scan <= kAltF10Scan;
}

Used DecodeSequence(Context& c, std::string_view s, int extra_modifiers) {
    return s[1] == '[' ? DecodeCsi(c, s, extra_modifiers) : DecodeSs3(c, s, extra_modifiers);
}

// Esc and what follows it within the same burst.
Used DecodeEscape(Context& c, std::string_view s) {
    if (s.size() == 1) {
        if (!c.flush) return kIncomplete;
        Emit(c, bios_keys::kEsc);
        return 1;
    }
    const char next = s[1];
    Used used = kIncomplete;
    if (next == '[' || next == 'O') {
        used = DecodeSequence(c, s, 0);
    } else if (next == kEsc) {
        if (s.size() == 2 && !c.flush) return kIncomplete;
        if (s.size() > 2 && (s[2] == '[' || s[2] == 'O')) {
            // rxvt sends Alt with a function key as Esc before the key's sequence; before any
            // other key it is an Esc of its own, typed quickly.
            std::vector<TerminalEvent> inner_events;
            const char prefix = std::exchange(c.decoder.prefix, 0);
            Context inner{c.decoder, inner_events, c.flush};
            const Used inner_used = DecodeSequence(inner, s.substr(1), kAlt);
            c.decoder.prefix = prefix;
            if (inner_used == kIncomplete) {
                used = kIncomplete;
            } else if (inner_events.size() == 1 && IsAltFunctionKey(inner_events[0])) {
                Emit(c, inner_events[0].bios_code);
                return inner_used + 1;
            } else {
                Emit(c, bios_keys::kEsc);
                return 1;
            }
        } else {
            Emit(c, bios_keys::kEsc);
            return 1;
        }
    } else if (next >= '0' && next <= '9') {
        // Alt with a digit stands for Alt with that function key.
        const int n = next == '0' ? 10 : next - '0';
        Emit(c, *BiosCodeForKeyName("Alt+F" + std::to_string(n)));
        return 2;
    } else if ((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z')) {
        const char upper = next >= 'a' ? static_cast<char>(next - 'a' + 'A') : next;
        Emit(c, *BiosCodeForKeyName(std::string("Alt+") + upper));
        return 2;
    } else {
        Emit(c, bios_keys::kEsc);
        return 1;
    }
    if (used != kIncomplete) return used;
    if (!c.flush) return kIncomplete;
    Emit(c, bios_keys::kEsc);
    return 1;
}

size_t Utf8Length(uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 1;
}

// A character beyond ASCII: typed in the program's code page when it has the character.
Used DecodeUtf8(Context& c, std::string_view s) {
    const size_t length = Utf8Length(static_cast<uint8_t>(s[0]));
    if (length == 1) return 1;
    if (s.size() < length) return c.flush ? s.size() : kIncomplete;
    size_t pos = 0;
    const std::optional<char32_t> code_point = NextUtf8(s.substr(0, length), pos);
    if (!code_point) return 1;
    std::optional<uint8_t> byte = UnicodeToByte(CodePage::Cwi, *code_point);
    if (!byte) byte = UnicodeToByte(CodePage::Cp437, *code_point);
    if (byte && *byte >= 0x20 && *byte != 0x7F) Emit(c, BiosCodeForChar(*byte));
    return length;
}

Used DecodeOne(Context& c, std::string_view s) {
    const char ch = s[0];
    const auto byte = static_cast<uint8_t>(ch);
    if (ch == kEsc) return DecodeEscape(c, s);
    if (ch == kCtrlC || ch == kCtrlZ) {
        TerminalEvent e;
        e.kind = ch == kCtrlC ? TerminalEventKind::Leave : TerminalEventKind::Suspend;
        c.out.push_back(e);
        return 1;
    }
    if (ch == kCtrlFunctionPrefix || ch == kAltFunctionPrefix) {
        c.decoder.prefix = ch;
        return 1;
    }
    switch (ch) {
    case '\r': case '\n': Emit(c, bios_keys::kEnter); return 1;
    case '\t': EmitNamed(c, "Tab", 0); return 1;
    case 0x08: case 0x7F: EmitNamed(c, "Backspace", 0); return 1;
    default: break;
    }
    if (byte >= 0x01 && byte <= 0x1A) {
        EmitNamed(c, std::string("Ctrl+") + static_cast<char>('A' + byte - 1), 0);
        return 1;
    }
    if (byte < 0x20) return 1;
    if (byte < 0x80) {
        Emit(c, BiosCodeForChar(byte));
        return 1;
    }
    return DecodeUtf8(c, s);
}

void Decode(KeyDecoder& decoder, std::vector<TerminalEvent>& out, bool flush) {
    Context c{decoder, out, flush};
    const std::string bytes = std::move(decoder.pending);
    decoder.pending.clear();
    size_t pos = 0;
    while (pos < bytes.size()) {
        const Used used = DecodeOne(c, std::string_view(bytes).substr(pos));
        if (used == kIncomplete) break;
        pos += used;
    }
    if (bytes.size() - pos <= kLongestSequence) decoder.pending = bytes.substr(pos);
}

}  // namespace

void DecodeTerminalBytes(KeyDecoder& decoder, std::string_view bytes, std::vector<TerminalEvent>& out) {
    decoder.pending.append(bytes);
    Decode(decoder, out, false);
}

void FlushTerminalBytes(KeyDecoder& decoder, std::vector<TerminalEvent>& out) { Decode(decoder, out, true); }
