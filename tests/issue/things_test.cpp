/*
 * Checks the sample issue's interface bitmaps in two forms made from one recipe: the finished
 * member as bytes, and the separate drawn images. SetUpTestSuite() fills both before the first
 * test, and the tests after it only read them. The byte tests follow the layout, a palette and
 * then images that each start with a small header, while the drawing tests look at which palette
 * entries the art uses and where. The last test feeds broken recipes to MakeThings() from a
 * temporary folder.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iomanip>
#include <set>
#include <unistd.h>
#include <zlib.h>

#include "issue/make/art/things_gen.h"
#include "tn15/interface.h"

namespace {

const std::filesystem::path kRecipe = std::filesystem::path(TN_SOURCE_DIR) / "issue/art/things.recipe";

// The sample issue's interface bitmaps, made once for the whole suite.
class ThingsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::string error;
        made = MakeThings(kRecipe, bytes, error);
        // A failed ASSERT leaves this function at once, so the recipe's texts are read only after
        // the member was made, and drawn only after they were read.
        ASSERT_TRUE(made) << error;
        ASSERT_TRUE(ReadThingsRecipe(kRecipe, texts, error)) << error;
        drawn = DrawThings(texts);
    }
    // Reads a 16-bit value with its low byte first: 0x80 0x02 is 0x0280, or 640. There is no range
    // check, so at + 1 must lie inside bytes.
    static uint16_t Word(uint32_t at) { return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8); }

    static inline bool made = false;
    static inline std::vector<uint8_t> bytes;
    static inline FrameTexts texts;
    static inline ThingsArt drawn;
};

// Entries the programs write or give a meaning of their own; art may not draw with them.
bool Reserved(uint8_t c) {
    // Entry 0 is not in this list, because strips and pointers may contain it as background or
    // transparency. Tests for art that must be solid check for 0 themselves.
    return (c >= 83 && c <= 96) || c == 120 || (c >= 160 && c <= 246) || c >= 254;
}

TEST_F(ThingsTest, SizeAndEveryImageHeaderAtItsOffset) {
    // Fatal, because the header reads below index straight into bytes.
    ASSERT_EQ(bytes.size(), kThingsSize);
    EXPECT_EQ(bytes.size(), tn15::kThingsMemberBytes);
    EXPECT_EQ(kThingsBottomStrip.offset, tn15::kThingsStripsOffset);
    const ThingsPart parts[] = {kThingsButtons, kThingsWideButtons, kThingsBottomStrip, kThingsTopStrip,
                                kThingsPointers, kThingsBoxes};
    // The images start after the palette of 256 entries with three bytes each.
    uint32_t at = 768;
    for (const ThingsPart& part : parts) {
        // Each part has to begin exactly where the one before ended, so the order of the list
        // above is the order in the member.
        EXPECT_EQ(part.offset, at);
        for (int i = 0; i < part.count; ++i) {
            EXPECT_EQ(Word(at), part.width) << "image at " << at;
            EXPECT_EQ(Word(at + 2), part.height) << "image at " << at;
            // Four bytes of width and height, then one byte for each pixel. The bottom strip, for
            // example, takes 4 + 640 * 71 = 45444 bytes.
            at += 4 + part.width * part.height;
        }
    }
    // Nothing may follow the last image.
    EXPECT_EQ(at, kThingsSize);
    EXPECT_EQ(4u + 640 * 71, tn15::kBottomStripBytes);
    EXPECT_EQ(4u + 640 * 79, tn15::kTopStripBytes);
}

// The g++ and the clang test runs check the same figure, so both compilers build the same
// member. Art redrawn on purpose takes the figure the failure prints.
TEST_F(ThingsTest, MemberHasTheBytesRecordedHere) {
    const auto crc = static_cast<uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
    EXPECT_EQ(crc, 0xcc2611d1u) << "0x" << std::hex << std::setw(8) << std::setfill('0') << crc;
}

TEST_F(ThingsTest, PaletteIsSixBitWithTheProgramsDefaultsInTheirEntries) {
    // The VGA palette takes six bits for each of red, green and blue, so 63 is full brightness.
    for (int i = 0; i < 768; ++i) EXPECT_LE(bytes[i], 63) << "palette byte " << i;
    const auto rgb = [](int entry) {
        return std::array<int, 3>{bytes[3 * entry], bytes[3 * entry + 1], bytes[3 * entry + 2]};
    };
    const std::array<int, 3> background{10, 0, 10};
    EXPECT_EQ(rgb(0), background);
    for (int i = 231; i <= 246; ++i) EXPECT_EQ(rgb(i), background) << i;
    EXPECT_EQ(rgb(254), (std::array<int, 3>{60, 50, 20}));
    EXPECT_EQ(rgb(255), (std::array<int, 3>{20, 35, 55}));
    // Labels and the position text must read on the background.
    for (int i : {83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 95, 96, 120}) {
        const auto c = rgb(i);
        // The sum can reach 3 * 63 = 189, and the background's is 10 + 0 + 10 = 20, so a sum above
        // 90 stands well clear of it.
        EXPECT_GT(c[0] + c[1] + c[2], 90) << "entry " << i;
    }
}

TEST_F(ThingsTest, ArtDrawsOnlyWithItsOwnEntries) {
    for (std::size_t b = 0; b < drawn.buttons.size(); ++b)
        for (uint8_t c : drawn.buttons[b].pixels) {
            // The cast makes the message show the entry's number; a uint8_t would print as a
            // character.
            EXPECT_FALSE(Reserved(c)) << "button " << b + 1 << " colour " << int(c);
            EXPECT_NE(c, 0) << "button " << b + 1;
        }
    for (const art::Canvas* strip : {&drawn.top_strip, &drawn.bottom_strip})
        for (uint8_t c : strip->pixels) EXPECT_FALSE(Reserved(c)) << "strip colour " << int(c);
    for (const art::Canvas& box : drawn.boxes)
        for (uint8_t c : box.pixels) EXPECT_FALSE(Reserved(c) || c == 0);
    for (const art::Canvas& pointer : drawn.pointers)
        for (uint8_t c : pointer.pixels) EXPECT_FALSE(Reserved(c));
}

TEST_F(ThingsTest, EnabledAndDisabledLooksDiffer) {
    // Images come in pairs, the disabled look first: indexes 0 and 1 are images 1 and 2 in the
    // messages. The loop reads i + 1, so the number of buttons must be even.
    for (std::size_t i = 0; i < drawn.buttons.size(); i += 2) {
        EXPECT_NE(drawn.buttons[i].pixels, drawn.buttons[i + 1].pixels) << "images " << i + 1 << ", " << i + 2;
        // The disabled one is grey: it uses fewer colours.
        const std::set<uint8_t> off(drawn.buttons[i].pixels.begin(), drawn.buttons[i].pixels.end());
        const std::set<uint8_t> on(drawn.buttons[i + 1].pixels.begin(), drawn.buttons[i + 1].pixels.end());
        EXPECT_LT(off.size(), on.size()) << "images " << i + 1 << ", " << i + 2;
    }
    // Compares the enabled looks with one another, each pair once: index 1 with 3, 5 and so on,
    // then 3 with 5. Two buttons with the same picture could not be told apart.
    for (std::size_t i = 1; i < drawn.buttons.size(); i += 2)
        for (std::size_t j = i + 2; j < drawn.buttons.size(); j += 2)
            EXPECT_NE(drawn.buttons[i].pixels, drawn.buttons[j].pixels) << "images " << i + 1 << ", " << j + 1;
}

// What the programs draw into the title bar, and where the menu area begins, is colour 0 in the
// strips, so nothing shows through or changes when they clear it.
TEST_F(ThingsTest, SlotsTheProgramsWriteAreBackgroundColour) {
    const art::Canvas& top = drawn.top_strip;
    // Both corners of a box belong to it, hence the <= in the loops. The last box runs from the
    // start of the menu area to row 78, the last of the strip's 79 rows.
    for (const ScreenBox& box : {kPositionDisplay, kAuthorSlot, kTitleSlot, ScreenBox{0, kMiddleAreaTop, 639, 78}})
        for (int y = box.y1; y <= box.y2; ++y)
            for (int x = box.x1; x <= box.x2; ++x) ASSERT_EQ(top.Get(x, y), 0) << x << "," << y;
    for (int x = 0; x < 640; ++x) EXPECT_EQ(drawn.bottom_strip.Get(x, 0), 0);
    // Everywhere else the frame is drawn.
    EXPECT_NE(top.Get(400, 20), 0);
    EXPECT_NE(top.Get(200, 58), 0);
    EXPECT_NE(drawn.bottom_strip.Get(5, 40), 0);
}

TEST_F(ThingsTest, EmblemFillsItsRectangleAndDiffersFromThePanel) {
    const ScreenBox& e = kSettingsEmblem;
    std::set<uint8_t> colours;
    for (int y = e.y1; y <= e.y2; ++y)
        for (int x = e.x1; x <= e.x2; ++x) {
            // The emblem's box is in screen coordinates, so the strip's top row on the screen is
            // taken off to get a row of the strip.
            const uint8_t c = drawn.bottom_strip.Get(x, y - kBottomStripY);
            EXPECT_NE(c, 0);
            colours.insert(c);
        }
    // A plain panel would need only a few colours; more than 20 shows that a picture was drawn
    // here.
    EXPECT_GT(colours.size(), 20u);
}

TEST_F(ThingsTest, PointersHaveTheirTipAtTheHotSpotAndTransparentCorners) {
    for (const art::Canvas& p : drawn.pointers) {
        EXPECT_EQ(p.width, 16);
        EXPECT_EQ(p.Get(15, 0), 0);
        EXPECT_EQ(p.Get(0, 15), 0);
    }
    const art::Canvas& arrow = drawn.pointers[0];
    EXPECT_NE(arrow.Get(kPointerHotX, kPointerHotY), 0);
    // Nothing above or left of the tip.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (y < kPointerHotY || x < kPointerHotX - 1) {
                // The condition leaves the column just left of the hot spot free to be drawn, from
                // the tip's row down; everything further left or above must be transparent.
                EXPECT_EQ(arrow.Get(x, y), 0) << x << "," << y;
            }
    EXPECT_NE(drawn.pointers[1].pixels, drawn.pointers[2].pixels);
}

TEST_F(ThingsTest, RecipeErrorsNameTheProblem) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("things_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const struct {
        const char* text;
        // Matched as a part of the error, so it must name the missing key, the unknown key or the
        // letter that cannot be drawn.
        const char* expect;
    } cases[] = {
        {"name X\n", "no issue"},
        {"name X\nissue XV.\nissue-word a\nmotto b\nlogo-font f\n", "unknown key logo-font"},
        {"name\n", "name has no value"},
        {"name Tavir Nolke\nissue XV.\nissue-word sz@m\nmotto b\n", "no letter \"@\""},
    };
    for (const auto& c : cases) {
        // The unnamed stream closes at the semicolon, which puts the text on file before
        // MakeThings() opens it.
        std::ofstream(dir / "r.recipe") << c.text;
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_FALSE(MakeThings(dir / "r.recipe", out, error));
        EXPECT_NE(error.find(c.expect), std::string::npos) << error;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
