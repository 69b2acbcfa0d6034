/*
 * Tests character classes, default colours and the two small files the program keeps, settings and
 * bookmarks. Most of them work on a machine whose directory is a test directory, so they can write
 * a file through the program's functions and inspect its bytes, or plant bytes and load them.
 * State is cleared or filled with other values before a load or a reset, so that old contents
 * cannot pass for a result. The two formats treat short files differently: settings keep the part
 * that is there, bookmarks are dropped as a whole.
 */
#include <gtest/gtest.h>

#include "machine/host_api.h"
#include "tests/tn15b/fixture.h"
#include "tests/tn15b/settings_fixture.h"
#include "tn15b/text_bookmarks.h"
#include "tn15b/text_config.h"
#include "tn15b/text_state.h"

namespace tn15b_test {
namespace {

using namespace tn15b;

class SettingsFileTest : public ::testing::Test {
protected:
    // The state needs the finished machine, and the machine needs the directory path, so both are
    // created in the body. The declaration order then destroys the state first, the machine next
    // and the directory last.
    SettingsFileTest() : dir_("files", false) {
        MachineConfig config;
        config.dir = dir_.path().string();
        machine_ = CreateMachine(config);
        s_ = std::make_unique<Tn15bState>(*machine_);
    }
    TestDir dir_;
    MachinePtr machine_;
    std::unique_ptr<Tn15bState> s_;
};

// Many cases sit at the edges of a class: 0xAF is punctuation but 0xB0 is Other, and 0xB3 and 0xDA
// are frames but 0xDB is not. Code 0 has a class of its own, None.
TEST(CharacterClasses, SplitCodes1To255) {
    struct Case {
        uint8_t code;
        CharacterClass cls;
    };
    for (const Case& c : {Case{0, CharacterClass::None}, Case{'a', CharacterClass::SmallLetters},
                          Case{0x81, CharacterClass::SmallLetters}, Case{0xA4, CharacterClass::SmallLetters},
                          Case{'Z', CharacterClass::CapitalLetters}, Case{0x80, CharacterClass::CapitalLetters},
                          Case{0xA7, CharacterClass::CapitalLetters}, Case{'!', CharacterClass::Punctuation},
                          Case{0x7F, CharacterClass::Punctuation}, Case{0xAF, CharacterClass::Punctuation},
                          Case{'5', CharacterClass::Digits}, Case{0xE0, CharacterClass::GreekLetters},
                          Case{0xF0, CharacterClass::GreekLetters}, Case{0xB3, CharacterClass::Frames},
                          Case{0xDA, CharacterClass::Frames}, Case{' ', CharacterClass::Other},
                          Case{0xB0, CharacterClass::Other}, Case{0xDB, CharacterClass::Other},
                          Case{0xFF, CharacterClass::Other}, Case{1, CharacterClass::Other}}) {
        // The cast prints the code as a number; a uint8_t would be printed as a character.
        EXPECT_EQ(ClassOfCharacter(c.code), c.cls) << int{c.code};
    }
}

TEST_F(SettingsFileTest, DefaultColoursOfBothDisplayModes) {
    struct Case {
        int entry;
        uint8_t colour, mono;
    };
    // Entries 0 to 255 are colours per character code, and 256 to 261 serve other screen elements.
    // Codes 176 and 219 get 6 although their class is Other, whose usual colour is 13, as for 32
    // and 1.
    const Case cases[] = {{'0', 6, 7},  {'9', 6, 7},   {'A', 10, 15}, {'a', 2, 7},   {179, 14, 15}, {218, 14, 15},
                          {224, 12, 7}, {32, 13, 7},   {1, 13, 7},    {176, 6, 7},   {219, 6, 7},   {223, 6, 7},
                          {'.', 3, 7},  {0x8F, 10, 15}, {0xA0, 2, 7}, {255, 13, 7},  {0, 0, 0},     {256, 3, 15},
                          {257, 11, 7}, {258, 10, 15}, {259, 11, 7},  {260, 11, 15}, {261, 9, 7}};
    for (uint8_t mode : {kDisplayColour, kDisplayMono}) {
        // No expected value is 0x77, so an entry that the function fails to set shows up, entry 0
        // included.
        s_->settings.colours.fill(0x77);
        s_->settings.display_mode = mode;
        s_->settings.text_alignment = 2;
        s_->settings.background = 2;
        s_->settings.vga_flag = 1;
        s_->settings.character_set = 3;
        ApplyDefaultColours(*s_);
        for (const Case& c : cases) {
            EXPECT_EQ(s_->settings.colours[c.entry], mode == kDisplayMono ? c.mono : c.colour)
                << "entry " << c.entry << " mode " << int{mode};
        }
        EXPECT_EQ(s_->settings.highlight_colour, mode == kDisplayMono ? 7 : 5);
        // Alignment and background go back to 1 along with the colours, while the display mode,
        // the VGA flag and the character set stay as they were.
        EXPECT_EQ(s_->settings.text_alignment, 1);
        EXPECT_EQ(s_->settings.background, 1);
        EXPECT_EQ(s_->settings.display_mode, mode);
        EXPECT_EQ(s_->settings.vga_flag, 1);
        EXPECT_EQ(s_->settings.character_set, 3);
    }
}

TEST_F(SettingsFileTest, SaveThenLoadGivesTheSameSevenFields) {
    s_->settings.display_mode = kDisplayColour;
    // Comes before the changes below because it would reset the highlight colour and the
    // alignment.
    ApplyDefaultColours(*s_);
    s_->settings.colours[100] = 0x9C;
    s_->settings.highlight_colour = 3;
    s_->settings.text_alignment = 2;
    s_->settings.vga_flag = 1;
    s_->settings.character_set = 5;
    ASSERT_TRUE(SaveTextSettings(*s_));
    const std::string file = dir_.Read("TN15B.CFG");
    // 262 colour bytes and six single-byte fields.
    ASSERT_EQ(file.size(), 268u);
    EXPECT_EQ(static_cast<uint8_t>(file[100]), 0x9C);
    // From offset 262: display mode, highlight, alignment, background, VGA flag, character set.
    // The length is given because the first byte is zero. The background 1 comes from the
    // defaults.
    EXPECT_EQ(file.substr(262), std::string("\x00\x03\x02\x01\x01\x05", 6));
    const TextSettings saved = s_->settings;
    // Cleared so that the values compared below can only come from the file.
    s_->settings = {};
    EXPECT_TRUE(LoadTextSettings(*s_));
    EXPECT_FALSE(s_->settings_missing);
    EXPECT_EQ(s_->settings.colours, saved.colours);
    EXPECT_EQ(s_->settings.character_set, 5);
}

TEST_F(SettingsFileTest, ShortFilesChangeWhatTheyHold) {
    SettingsBytes bytes = ColourSettings();
    bytes[kVgaByte] = 1;
    bytes[kCharacterSetByte] = 4;
    struct Case {
        size_t size;
        bool missing;
        uint8_t vga, character_set;
    };
    // The VGA flag is byte 266 and the character set byte 267. A file of 266 bytes ends before
    // both and one of 267 holds just the flag; neither counts as missing. Below 266 bytes
    // settings_missing is set, yet the bytes present are still taken over. Load returns false for
    // all these sizes, since a full file has 268.
    for (const Case& c : {Case{0, true, 0, 0}, Case{100, true, 0, 0}, Case{265, true, 0, 0}, Case{266, false, 0, 0},
                          Case{267, false, 1, 0}}) {
        dir_.Write("TN15B.CFG", ToFile(bytes).substr(0, c.size));
        s_->settings = {};
        s_->settings_missing = false;
        EXPECT_FALSE(LoadTextSettings(*s_)) << c.size;
        EXPECT_EQ(s_->settings_missing, c.missing) << c.size;
        EXPECT_EQ(s_->settings.vga_flag, c.vga) << c.size;
        EXPECT_EQ(s_->settings.character_set, c.character_set) << c.size;
        if (c.size >= 100) {
            // Byte 99 is the last one in the 100-byte file.
            EXPECT_EQ(s_->settings.colours[99], bytes[99]) << c.size;
        }
    }
    std::filesystem::remove(dir_.path() / "TN15B.CFG");
    s_->settings_missing = false;
    EXPECT_FALSE(LoadTextSettings(*s_));
    EXPECT_TRUE(s_->settings_missing);
}

// Out-of-range fields come back as display mode 0, highlight 5, alignment 1, VGA flag 0 and
// character set 0. The second half uses the highest accepted values, such as character set 5 where
// 6 is refused, and they must pass unchanged.
TEST(NormaliseSettings, OutOfRangeValuesComeBackIntoRange) {
    TextSettings t;
    t.display_mode = 2;
    t.highlight_colour = 13;
    t.text_alignment = 0;
    t.background = 77;
    t.vga_flag = 9;
    t.character_set = 6;
    NormaliseTextSettings(t);
    EXPECT_EQ(t.display_mode, 0);
    EXPECT_EQ(t.highlight_colour, 5);
    EXPECT_EQ(t.text_alignment, 1);
    EXPECT_EQ(t.background, 77) << "an unknown background only leaves the rows alone";
    EXPECT_EQ(t.vga_flag, 0);
    EXPECT_EQ(t.character_set, 0);
    TextSettings fine;
    fine.display_mode = 1;
    fine.highlight_colour = 7;
    fine.text_alignment = 2;
    fine.vga_flag = 1;
    fine.character_set = 5;
    const TextSettings before = fine;
    NormaliseTextSettings(fine);
    EXPECT_EQ(fine.display_mode, before.display_mode);
    EXPECT_EQ(fine.highlight_colour, before.highlight_colour);
    EXPECT_EQ(fine.text_alignment, before.text_alignment);
    EXPECT_EQ(fine.vga_flag, before.vga_flag);
    EXPECT_EQ(fine.character_set, before.character_set);
}

TEST_F(SettingsFileTest, BookmarkFileRoundTripAndShortFiles) {
    s_->bookmarks[0] = {61, 1};
    s_->bookmarks[9] = {2, -5};
    s_->bookmarks[4] = {24, 70000};
    WriteBookmarkFile(*s_);
    const std::string kjl = dir_.Read("TN15.KJL");
    ASSERT_EQ(kjl.size(), 50u);
    EXPECT_EQ(kjl.substr(0, 5), std::string("\x3D\x01\x00\x00\x00", 5));
    EXPECT_EQ(kjl.substr(20, 5), std::string("\x18\x70\x11\x01\x00", 5));
    EXPECT_EQ(kjl.substr(45, 5), std::string("\x02\xFB\xFF\xFF\xFF", 5));
    s_->bookmarks = {};
    ReadBookmarkFile(*s_);
    EXPECT_EQ(s_->bookmarks[9].line, -5);
    EXPECT_EQ(s_->bookmarks[4].line, 70000);

    dir_.Write("TN15.KJL", kjl + "more");
    ReadBookmarkFile(*s_);
    EXPECT_EQ(s_->bookmarks[0].item, 61) << "a longer file is read for its first 50 bytes";
    // One byte short is enough to lose the whole table, even though the first nine records are
    // complete.
    dir_.Write("TN15.KJL", kjl.substr(0, 49));
    ReadBookmarkFile(*s_);
    EXPECT_EQ(s_->bookmarks[0].item, 0) << "a shorter one gives an empty table";
    std::filesystem::remove(dir_.path() / "TN15.KJL");
    ReadBookmarkFile(*s_);
    EXPECT_EQ(s_->bookmarks[9].item, 0);
}

}  // namespace
}  // namespace tn15b_test
