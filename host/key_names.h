// Key names as scripts and hosts spell them, and the BIOS keystrokes (scan code << 8 | character)
// they stand for on a US keyboard.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

struct KeyName {
    std::string_view name;
    uint16_t bios_code;
};

// Every named key: Enter, Esc, Space, Tab, Backspace, the cursor block, F1..F10 with their Shift,
// Ctrl and Alt forms, Ctrl and Alt with a letter.
std::span<const KeyName> KeyNames();

// A name of the table (case does not matter) or a single printable ASCII character.
std::optional<uint16_t> BiosCodeForKeyName(std::string_view name);

// The keystroke that types a character of the program's code page: ASCII with the scan code of
// its key, other bytes with scan code 0 (as Alt and the numeric keypad enter them).
uint16_t BiosCodeForChar(uint8_t ch);

// Where a desktop or a terminal takes Ctrl+F1..F10 or Alt+F1..F10 for itself, Ctrl+F or Ctrl+G
// and then a digit 1..9, 0 stand for them. The keystroke a digit key gives after Ctrl+F (`ctrl`)
// or Ctrl+G (and Alt with a digit: Alt+F1..F10); nullopt for a key that is not a digit.
std::optional<uint16_t> FunctionKeyForDigit(bool ctrl, uint8_t digit);
