/*
 * Checks the table that turns key names and characters into BIOS keystrokes, with the scan code in
 * the high byte and the character in the low one.
 */
#include "host/key_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(KeyNames, NamesGiveTheirBiosKeystrokes) {
    struct Case {
        std::string_view name;
        uint16_t code;
    };
    // Named keys and modifiers match in any letter case, but a single letter keeps its own: "a"
    // gives 1E61 and "A" gives 1E41.
    const Case cases[] = {
        {"Enter", 0x1C0D}, {"Esc", 0x011B},     {"Space", 0x3920},    {"Tab", 0x0F09},
        {"Backspace", 0x0E08}, {"Up", 0x4800}, {"Down", 0x5000},     {"Left", 0x4B00},
        {"Right", 0x4D00}, {"Home", 0x4700},    {"End", 0x4F00},      {"PgUp", 0x4900},
        {"PgDn", 0x5100},  {"Ins", 0x5200},     {"Del", 0x5300},      {"F1", 0x3B00},
        {"F10", 0x4400},   {"Shift+F1", 0x5400}, {"Ctrl+F1", 0x5E00}, {"Ctrl+F3", 0x6000},
        {"Ctrl+F10", 0x6700}, {"Alt+F1", 0x6800}, {"Alt+F3", 0x6A00}, {"Alt+F10", 0x7100},
        {"Ctrl+A", 0x1E01}, {"Ctrl+Z", 0x2C1A}, {"Alt+X", 0x2D00},   {"a", 0x1E61},
        {"A", 0x1E41},     {"p", 0x1970},       {"7", 0x0837},        {"0", 0x0B30},
        {"?", 0x353F},     {"enter", 0x1C0D},   {"ctrl+f3", 0x6000},
    };
    for (const Case& c : cases) EXPECT_EQ(BiosCodeForKeyName(c.name), c.code) << c.name;
}

TEST(KeyNames, UnknownNamesAreRefused) {
    // Covers numbers outside F1 to F10, a modifier without a key, two modifiers at once and a
    // letter beyond ASCII.
    for (std::string_view name : {"", "F11", "F0", "Ctrl+", "Enterr", " ", "Ctrl+Shift+A", "á"}) {
        EXPECT_FALSE(BiosCodeForKeyName(name)) << name;
    }
}

TEST(KeyNames, TableHoldsNoNameTwice) {
    std::set<std::string> seen;
    // The insertion reports false for a name already in the set, and the message then shows which
    // one.
    for (const KeyName& key : KeyNames()) EXPECT_TRUE(seen.insert(std::string(key.name)).second) << key.name;
    EXPECT_TRUE(seen.count("Alt+F10"));
}

TEST(KeyNames, CharactersOutsideAsciiComeWithoutScanCode) {
    EXPECT_EQ(BiosCodeForChar(' '), 0x3920);
    // The argument is a code page byte, passed through with a zero high byte.
    EXPECT_EQ(BiosCodeForChar(0x82), 0x0082);  // é in CWI
}

}  // namespace
