/*
 * Finds the keystroke for a key name, a character or a digit that replaces a function key.
 * Characters go through a scan code array computed at compile time, longer names through a table
 * built on first use from the fixed keys, the function keys and the letters with Ctrl and Alt.
 * FunctionKeyForDigit composes a name and uses the same lookup, so its spelling has to match the
 * table's.
 */
#include "host/key_names.h"

#include <array>
#include <string>
#include <vector>

#include "host/bios_keys.h"

namespace {

// Scan codes of the US keyboard for the printable ASCII characters, shifted or not.
constexpr std::array<uint8_t, 128> MakeAsciiScanCodes() {
    // Characters that no row names keep scan code 0.
    std::array<uint8_t, 128> scan{};
    // The two strings pair up by position and must be equally long; codes count up from `first`.
    // In the row from 0x10, `e` and `E` are third and both get 0x12.
    const auto row = [&scan](std::string_view plain, std::string_view shifted, uint8_t first) {
        for (size_t i = 0; i < plain.size(); ++i) {
            scan[static_cast<uint8_t>(plain[i])] = static_cast<uint8_t>(first + i);
            scan[static_cast<uint8_t>(shifted[i])] = static_cast<uint8_t>(first + i);
        }
    };
    row("1234567890-=", "!@#$%^&*()_+", 0x02);
    row("qwertyuiop[]", "QWERTYUIOP{}", 0x10);
    row("asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E);
    row("\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B);
    scan[' '] = 0x39;
    return scan;
}
constexpr std::array<uint8_t, 128> kAsciiScan = MakeAsciiScanCodes();

using namespace bios_keys;

constexpr KeyName kFixedKeys[] = {
    {"Enter", kEnter},         {"Esc", kEsc},             {"Space", kSpace},
    {"Tab", kTab},             {"Shift+Tab", kShiftTab},  {"Backspace", kBackspace},
    {"Ctrl+Enter", kCtrlEnter}, {"Up", kUp},              {"Down", kDown},
    {"Left", kLeft},           {"Right", kRight},         {"Home", kHome},
    {"End", kEnd},             {"PgUp", kPgUp},           {"PgDn", kPgDn},
    {"Ins", kIns},             {"Del", kDel},             {"Ctrl+Left", kCtrlLeft},
    {"Ctrl+Right", kCtrlRight}, {"Ctrl+Home", kCtrlHome}, {"Ctrl+End", kCtrlEnd},
    {"Ctrl+PgUp", kCtrlPgUp},  {"Ctrl+PgDn", kCtrlPgDn},
};

struct FunctionKeyRow {
    std::string_view prefix;
    uint8_t f1_scan;
};
constexpr FunctionKeyRow kFunctionKeyRows[] = {
    {"", kF1Scan}, {"Shift+", kShiftF1Scan}, {"Ctrl+", kCtrlF1Scan}, {"Alt+", kAltF1Scan}};

// The generated entries of `keys` view the strings in `names`, so `names` must not change once
// `keys` is filled, and a copy would still view the original's strings.
struct KeyTable {
    std::vector<std::string> names;
    std::vector<KeyName> keys;
};

KeyTable BuildKeyTable() {
    KeyTable table;
    std::vector<uint16_t> codes;
    for (const FunctionKeyRow& row : kFunctionKeyRows) {
        for (int i = 0; i < 10; ++i) {
            table.names.push_back(std::string(row.prefix) + "F" + std::to_string(i + 1));
            codes.push_back(FunctionKey(row.f1_scan, i + 1));
        }
    }
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const uint16_t scan = kAsciiScan[static_cast<uint8_t>(letter)];
        table.names.push_back(std::string("Ctrl+") + letter);
        // Ctrl+C is scan code 0x2E with character 3, so 0x2E03; Alt+C has character 0, so 0x2E00.
        codes.push_back(static_cast<uint16_t>(scan << 8 | (letter - 'A' + 1)));
        table.names.push_back(std::string("Alt+") + letter);
        codes.push_back(static_cast<uint16_t>(scan << 8));
    }
    table.keys.assign(std::begin(kFixedKeys), std::end(kFixedKeys));
    // Runs only after `names` has stopped growing: a reallocation moves short strings and would
    // leave earlier views dangling.
    for (size_t i = 0; i < codes.size(); ++i) table.keys.push_back({table.names[i], codes[i]});
    return table;
}

const KeyTable& Keys() {
    static const KeyTable table = BuildKeyTable();
    return table;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

std::span<const KeyName> KeyNames() { return Keys().keys; }

std::optional<uint16_t> BiosCodeForKeyName(std::string_view name) {
    // Case counts here, unlike in the table: `a` gives 0x1E61 and `A` gives 0x1E41. A blank is
    // outside the range and has to be spelled Space.
    if (name.size() == 1 && name[0] > 0x20 && name[0] < 0x7F) {
        return BiosCodeForChar(static_cast<uint8_t>(name[0]));
    }
    for (const KeyName& key : KeyNames()) {
        if (SameName(key.name, name)) return key.bios_code;
    }
    return std::nullopt;
}

uint16_t BiosCodeForChar(uint8_t ch) {
    // The test also keeps the index inside the 128 entries.
    const uint8_t scan = ch < 0x80 ? kAsciiScan[ch] : 0;
    return static_cast<uint16_t>(scan << 8 | ch);
}

std::optional<uint16_t> FunctionKeyForDigit(bool ctrl, uint8_t digit) {
    if (digit < '0' || digit > '9') return std::nullopt;
    // `digit` is the character, not its value: '3' stands for F3 and '0' for F10.
    const int n = digit == '0' ? 10 : digit - '0';
    return BiosCodeForKeyName(std::string(ctrl ? "Ctrl+F" : "Alt+F") + std::to_string(n));
}
