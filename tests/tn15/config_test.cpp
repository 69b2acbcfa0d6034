/*
 * Checks how the tn15 settings turn into bytes and back, which values the defaults give, and when
 * a settings file is accepted. Encoding and decoding are compared on plain bytes; loading runs on
 * a machine whose directory is a temporary folder, so TN15.CFG there can be cut, lengthened or
 * removed between calls.
 */
#include "tn15/config.h"

#include <gtest/gtest.h>

#include "tests/support/fixture_issue.h"
#include "tests/support/run_on_machine.h"

namespace tn15 {
namespace {

// The fields lie end to end: font at 0, channel order at 1 to 3, menu colours from 4, ink colours
// from 19, bookmarks from 25. A bookmark takes five bytes, its item and then a 32-bit line with
// the low byte first. Bookmark 9 thus starts at 25 + 9 * 5 = 70, and its line -2 is stored as FE
// FF FF FF.
TEST(Settings, FileLayout) {
    Settings s;
    ApplyDefaultSettings(s);
    s.font_number = 4;
    s.channel_order = {3, 1, 2};
    s.menu_colours[2] = {7, 8, 9};
    s.ink_colours[1] = {11, 12, 13};
    s.bookmarks[0] = {38, 0x01020304};
    s.bookmarks[9] = {99, -2};
    const auto bytes = EncodeSettings(s);
    EXPECT_EQ(bytes[0], 4);
    EXPECT_EQ(bytes[1], 3);
    EXPECT_EQ(bytes[3], 2);
    EXPECT_EQ(bytes[4], 10);  // menu colour 1, red
    EXPECT_EQ(bytes[7], 40);  // menu colour 2, red
    EXPECT_EQ(bytes[10], 7);
    EXPECT_EQ(bytes[19], 60);  // ink 254, red
    EXPECT_EQ(bytes[22], 11);  // ink 255, red
    EXPECT_EQ(bytes[25], 38);
    EXPECT_EQ(bytes[26], 0x04);
    EXPECT_EQ(bytes[29], 0x01);
    EXPECT_EQ(bytes[70], 99);
    EXPECT_EQ(bytes[71], 0xFE);
    EXPECT_EQ(bytes[74], 0xFF);
    const Settings back = DecodeSettings(bytes);
    EXPECT_EQ(EncodeSettings(back), bytes);
    EXPECT_EQ(back.bookmarks[9].line, -2);
}

TEST(Settings, Defaults) {
    Settings s;
    // Other values go in first, so a field that the defaults fail to overwrite shows up below.
    s.font_number = 9;
    s.bookmarks[3] = {1, 1};
    s.menu_colours[4] = {1, 1, 1};
    ApplyDefaultSettings(s);
    EXPECT_EQ(s.font_number, 2);
    EXPECT_EQ(s.channel_order, (std::array<uint8_t, 3>{1, 2, 3}));
    EXPECT_EQ(s.menu_colours[0].red, 10);
    EXPECT_EQ(s.menu_colours[0].blue, 10);
    EXPECT_EQ(s.menu_colours[1].blue, 25);
    EXPECT_EQ(s.menu_colours[4].red, 0);
    EXPECT_EQ(s.ink_colours[0].green, 50);
    EXPECT_EQ(s.ink_colours[1].blue, 55);
    EXPECT_EQ(s.bookmarks[3].item, 0);
}

TEST(Settings, LoadNeedsAllSeventyFiveBytes) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "settings_load";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    MachineConfig config;
    config.dir = dir.string();
    auto m = CreateMachine(config);
    Settings reference;
    ApplyDefaultSettings(reference);
    reference.font_number = 5;
    const auto bytes = EncodeSettings(reference);
    struct Case {
        size_t size;
        bool loads;
    };
    for (const Case c : {Case{0, false}, Case{74, false}, Case{75, true}, Case{80, true}}) {
        std::vector<uint8_t> file(bytes.begin(), bytes.end());
        // Cuts the 75 encoded bytes or pads them with zeros: 74 loses the last byte of bookmark 9,
        // 80 gains five spare ones.
        file.resize(c.size, 0);
        fixture::WriteFile(dir / "TN15.CFG", file);
        Settings loaded;
        loaded.font_number = 1;
        bool result = false;
        fixture::RunOnMachine(*m, [&](Machine& mm) { result = LoadSettings(mm, loaded); });
        EXPECT_EQ(result, c.loads) << c.size;
        // A refused file leaves the font number of the caller at the 1 set beforehand.
        EXPECT_EQ(loaded.font_number, c.loads ? 5 : 1) << c.size;
    }
    std::filesystem::remove(dir / "TN15.CFG");
    Settings untouched;
    // Starts as true, so the false expected for a missing file has to come from the call.
    bool result = true;
    fixture::RunOnMachine(*m, [&](Machine& mm) { result = LoadSettings(mm, untouched); });
    EXPECT_FALSE(result);
}

}  // namespace
}  // namespace tn15
