/*
 * Runs the tn15b colour editor from key and mouse scripts and checks the text screens it dumps.
 * The editor works in levels: an element list leads to an attribute list and then to a swatch
 * picker, with a character grid first for a single character and a shorter way for some elements.
 * The helpers map elements, attributes, colours and character codes to screen cells, so the tests
 * can read bars, markers and colours from cell attributes. Scripts depend on the position the
 * earlier keys left, so their order matters. The last test calls the element table directly.
 */
#include <gtest/gtest.h>

#include "tests/tn15b/fixture.h"
#include "tests/tn15b/settings_fixture.h"
#include "tn15b/colour_editor.h"
#include "tn15b/text_config.h"

namespace tn15b_test {
namespace {

constexpr uint8_t kBar = 0x50;  // highlight colour 5 XORed into the background bits

// The grid cell of character code c.
int GridRow(int code) { return 5 + code / 32; }
// The grid has 8 rows of 32 codes, in rows 5 to 12 and columns 15 to 46. 'A' is 65 = 2 * 32 + 1
// and stands at row 7, column 16.
int GridColumn(int code) { return 15 + code % 32; }
uint8_t GridAttribute(const TextScreen& s, int code) { return s.Attribute(GridRow(code), GridColumn(code)); }
// Two columns of eight colours: 0 to 7 start at column 16 and 8 to 15 at column 26. Colour 12 is
// at row 18, column 26.
uint8_t SwatchAttribute(const TextScreen& s, int colour) { return s.Attribute(14 + colour % 8, 16 + 10 * (colour / 8)); }
// Looks at the background bits alone, so neither the text colour nor the blink bit affects the
// answer. Column 49 is the left end of the bar in both lists.
bool BarOn(const TextScreen& s, int row) { return (s.Attribute(row, 49) & 0x70) == kBar; }
int ElementRow(int element) { return 9 + element; }
int AttributeRow(int attribute) { return 5 + attribute; }

// Both lists open on their first entry, so Down(n) reaches entry n + 1: Down(2) is element 3, the
// capitals, and Down(9) is element 10.
std::string Down(int times) { return Repeat("key Down\n", times); }

// Home before Down makes the choice independent of where the menu bar was. The waits give each
// window time to appear before the next key.
const std::string kOpenEditor = "key F2\nwait 20\nkey Home\nkey Down\nkey Enter\nwait 50\n";

class ColourEditorTest : public ::testing::Test {
protected:
    // The configuration is written before the program starts, so the attributes expected below,
    // such as 10 for 'A' and 2 for 'a', come from this file.
    ColourEditorTest() : dir_("run") { dir_.Write("TN15B.CFG", ToFile(ColourSettings())); }
    RunResult Run(const std::string& script) {
        return RunTn15b(dir_, "wait 100\n" + kOpenEditor + script + "wait 100\n");
    }
    TestDir dir_;
};

TEST_F(ColourEditorTest, LayoutOfBoxGridSwatchesAndLabels) {
    const RunResult run = Run("textdump editor.txt\n");
    const TextScreen s = run.Dump("editor.txt");
    EXPECT_EQ(s.Cell(4, 13), "┌");
    EXPECT_EQ(s.Cell(4, 68), "╖");
    EXPECT_EQ(s.Cell(23, 13), "╘");
    EXPECT_EQ(s.Cell(23, 68), "╝");
    EXPECT_EQ(s.Cell(12, 13), "│");
    EXPECT_EQ(s.Cell(12, 68), "║");
    // Column 47 is the first one to the right of the grid, so the row must not run on.
    EXPECT_EQ(s.Cell(5, 47), " ");
    EXPECT_EQ(s.Attribute(22, 67), 0);
    EXPECT_EQ(s.Cell(GridRow('A'), GridColumn('A')), "A");
    EXPECT_EQ(GridAttribute(s, 'A'), 10);
    EXPECT_EQ(s.Cell(GridRow(0xB0), GridColumn(0xB0)), "░");
    for (int colour = 0; colour < 16; ++colour) {
        EXPECT_EQ(s.Cell(14 + colour % 8, 16 + 10 * (colour / 8)), "█");
        EXPECT_EQ(SwatchAttribute(s, colour), colour);
    }
    EXPECT_EQ(s.Text(14, 16, 35), Repeat("█", 20));
    // Labels centred in the 16 columns from 50.
    EXPECT_EQ(s.Text(6, 53, 62), "Háttérszín");
    EXPECT_EQ(s.Text(7, 53, 62), "Előtérszín");
    EXPECT_EQ(s.Text(8, 54, 61), "Villogás");
    EXPECT_EQ(s.Text(10, 52, 63), "Egy karakter");
    // Five letters leave 11 spare columns of 16. The odd one goes to the right, so the text starts
    // at 50 + 5 = 55.
    EXPECT_EQ(s.Text(20, 55, 59), "Egyéb");
    EXPECT_EQ(s.Text(21, 55, 60), "Vissza");
    EXPECT_TRUE(BarOn(s, ElementRow(1)));
    // Columns 49 and 66 are the two ends of the bar, which is wider than the 16 columns of the
    // label.
    EXPECT_TRUE(BarOn(s, ElementRow(1)) && (s.Attribute(ElementRow(1), 66) & 0x70) == kBar);
    EXPECT_FALSE(BarOn(s, AttributeRow(1)));
}

TEST_F(ColourEditorTest, ForegroundOfCapitalsThroughEveryPass) {
    const RunResult run = Run(Down(2) + "key Enter\nwait 20\ntextdump attribute.txt\nkey End\nkey Down\nkey Down\n" +
                              "key Enter\nwait 20\ntextdump swatch.txt\n" + Down(4) + "key Right\ntextdump marked.txt\n" +
                              "key Enter\nwait 20\ntextdump changed.txt\nkey Esc\nwait 50\ntextdump menu.txt\n");
    const TextScreen attribute = run.Dump("attribute.txt");
    EXPECT_TRUE(BarOn(attribute, ElementRow(3)));
    EXPECT_TRUE(BarOn(attribute, AttributeRow(1)));
    const TextScreen swatch = run.Dump("swatch.txt");
    EXPECT_TRUE(BarOn(swatch, AttributeRow(2))) << "End then Down wraps to the first, Down to the second";
    EXPECT_EQ(SwatchAttribute(swatch, 0), 0x80) << "the marker starts on colour 0";
    const TextScreen marked = run.Dump("marked.txt");
    // Four times Down goes from colour 0 to 4 and Right adds 8, giving 12. The marker is the blink
    // bit on top of the swatch's own colour, so it reads 0x8C.
    EXPECT_EQ(SwatchAttribute(marked, 12), 0x80 | 12);
    EXPECT_EQ(SwatchAttribute(marked, 4), 4);
    const TextScreen changed = run.Dump("changed.txt");
    EXPECT_EQ(GridAttribute(changed, 'A'), 12);
    EXPECT_EQ(GridAttribute(changed, 0x8F), 12) << "Á is a capital";
    // Small letters are a different element and must keep their colour when the capitals change.
    EXPECT_EQ(GridAttribute(changed, 'a'), 2);
    EXPECT_EQ(SwatchAttribute(changed, 12), 12) << "the marker is gone";
    EXPECT_FALSE(BarOn(changed, AttributeRow(2))) << "the attribute bar is removed";
    EXPECT_TRUE(BarOn(changed, ElementRow(3))) << "the element bar stays where it was";
    // Back in menu 10 the titles' capitals are drawn in the new colour.
    const TextScreen menu = run.Dump("menu.txt");
    EXPECT_EQ(menu.Cell(10, 33), "S");
    EXPECT_EQ(menu.Attribute(10, 33), 12);
}

TEST_F(ColourEditorTest, BackgroundNeverReachesTheSecondSwatchColumn) {
    const RunResult run = Run(Down(2) + "key Enter\nkey Enter\nwait 20\nkey Right\ntextdump right.txt\nkey Left\n" +
                              "mouse 29 15\nclick left\nwait 80\ntextdump clicked.txt\nkey Enter\nwait 20\ntextdump changed.txt\n");
    const TextScreen right = run.Dump("right.txt");
    // A background has just three colour bits, since the top bit of an attribute is blinking.
    // Colours 8 to 15 cannot be stored there, so Right leaves the marker on 0.
    EXPECT_EQ(SwatchAttribute(right, 0), 0x80);
    EXPECT_EQ(SwatchAttribute(right, 8), 8);
    // A click on colour 10 only moves the marker to colour 2, in the first column.
    const TextScreen clicked = run.Dump("clicked.txt");
    EXPECT_EQ(SwatchAttribute(clicked, 2), 0x82);
    EXPECT_EQ(SwatchAttribute(clicked, 10), 10);
    EXPECT_EQ(GridAttribute(clicked, 'A'), 10) << "nothing taken yet";
    // Background 2 goes into the upper half and the foreground 10 stays: 2 * 16 + 10 = 0x2A.
    EXPECT_EQ(GridAttribute(run.Dump("changed.txt"), 'A'), 0x2A);
}

TEST_F(ColourEditorTest, OneCharacterPickedInTheGrid) {
    const RunResult run = Run("key Enter\nwait 20\ntextdump grid.txt\nkey Right\nkey Down\ntextdump moved.txt\nkey Left\n"
                              "key Left\nkey Up\nkey Up\ntextdump wrapped.txt\nkey Right\nkey Right\nkey Down\nkey Down\n"
                              "key Enter\nwait 20\nkey Enter\nwait 20\nkey Down\nkey Down\nkey Enter\nwait 20\ntextdump changed.txt\n");
    EXPECT_EQ(GridAttribute(run.Dump("grid.txt"), 0), 0x80) << "the cursor starts on code 0";
    const TextScreen moved = run.Dump("moved.txt");
    // Right and Down from code 0 lead to 1 + 32 = 33. The cursor is the blink bit over the
    // character's own attribute 3.
    EXPECT_EQ(GridAttribute(moved, 33), 0x80 | 3);
    EXPECT_EQ(GridAttribute(moved, 0), 0);
    // Left twice from column 1 wraps to column 31, Up twice from row 1 wraps to row 7.
    EXPECT_EQ(GridAttribute(run.Dump("wrapped.txt"), 7 * 32 + 31), 0x80 | 13);
    const TextScreen changed = run.Dump("changed.txt");
    // The keys after the wrapped dump undo the wrapping and return to code 33. The next Enter
    // picks it, another takes the background, and two Downs select colour 2, giving 0x20 | 3.
    EXPECT_EQ(GridAttribute(changed, 33), 0x23) << "! gets background 2";
    EXPECT_EQ(GridAttribute(changed, 34), 3) << "only the one character";
}

TEST_F(ColourEditorTest, OtherWithBlinkMakesBlanksAndShadesBlinkOnly) {
    const RunResult run = Run(Down(10) + "key Enter\nwait 20\nkey End\nkey Enter\nwait 20\ntextdump blink.txt\n");
    const TextScreen s = run.Dump("blink.txt");
    // Blinking has no colour to choose, so Enter on the third attribute takes effect at once,
    // without the swatch picker.
    for (int code : {32, 1, 176, 177, 178, 219, 255}) EXPECT_EQ(GridAttribute(s, code) & 0x80, 0x80) << code;
    // Codes right beside the covered ones, 179 after 178 and 218 before 219, show that the class
    // is a list of single codes and not one range.
    for (int code : {int{'A'}, int{'a'}, int{'0'}, 179, 218, int{'!'}, 224}) EXPECT_EQ(GridAttribute(s, code) & 0x80, 0) << code;
    EXPECT_EQ(GridAttribute(s, 32), 0x80 | 13);
}

TEST_F(ColourEditorTest, MenuSetsTheHighlightColourWithoutAnAttributeList) {
    const RunResult run = Run(Down(9) + "key Enter\nwait 20\ntextdump swatch.txt\nkey Down\nkey Down\nkey Enter\nwait 20\n" +
                              "textdump changed.txt\nkey Esc\nwait 50\ntextdump menu.txt\n");
    const TextScreen swatch = run.Dump("swatch.txt");
    EXPECT_FALSE(BarOn(swatch, AttributeRow(1)));
    // The marker is already on colour 0 after a single Enter: this element goes straight from its
    // list to the swatches.
    EXPECT_EQ(SwatchAttribute(swatch, 0), 0x80);
    const TextScreen changed = run.Dump("changed.txt");
    EXPECT_EQ(changed.Attribute(ElementRow(10), 49) & 0x70, 0x20) << "the element bar in the new colour";
    EXPECT_EQ(run.Dump("menu.txt").Attribute(11, 29) & 0x70, 0x20) << "menus highlight in colour 2";
}

TEST_F(ColourEditorTest, MenuWithColourZeroMakesTheHighlightInvisible) {
    const RunResult run = Run(Down(9) + "key Enter\nwait 20\nkey Enter\nwait 20\nkey Esc\nwait 50\ntextdump menu.txt\n");
    const TextScreen menu = run.Dump("menu.txt");
    // The highlight is XORed into the background, and XOR with 0 changes nothing. The selected row
    // 11 therefore looks like row 10.
    EXPECT_EQ(menu.Attribute(11, 29), 0);
    EXPECT_EQ(menu.Attribute(10, 29), 0);
}

TEST_F(ColourEditorTest, EscAtEachLevel) {
    const RunResult run = Run(
        // Attribute list: back to the element list, nothing changed, the editor stays.
        "key Down\nkey Down\nkey Enter\nwait 20\nkey Esc\nwait 20\ntextdump attribute.txt\n"
        // Swatch picker: the same.
        "key Enter\nwait 20\nkey Enter\nwait 20\nkey Down\nkey Esc\nwait 20\ntextdump swatch.txt\n"
        // Character grid: the editor is left.
        "key Home\nkey Enter\nwait 20\nkey Esc\nwait 50\ntextdump grid.txt\n"
        // Element list: the editor is left.
        "key F2\nwait 20\nkey Home\nkey Down\nkey Enter\nwait 50\nkey Esc\nwait 50\ntextdump elements.txt\n"
        // Vissza leaves it too.
        "key F2\nwait 20\nkey Home\nkey Down\nkey Enter\nwait 50\nkey End\nkey Enter\nwait 50\ntextdump vissza.txt\n");
    for (const char* name : {"attribute.txt", "swatch.txt"}) {
        const TextScreen s = run.Dump(name);
        EXPECT_EQ(s.Cell(4, 13), "┌") << name;
        EXPECT_TRUE(BarOn(s, ElementRow(3))) << name;
        EXPECT_FALSE(BarOn(s, AttributeRow(1))) << name;
        EXPECT_EQ(GridAttribute(s, 'A'), 10) << name;
        // Down had moved the marker to colour 1 before Esc. Its plain attribute shows that the
        // marker was removed along with the picker.
        EXPECT_EQ(SwatchAttribute(s, 1), 1) << name;
    }
    // In these three cases the whole editor closes and menu 10 is drawn again, which is why the
    // script has to open it anew between them.
    for (const char* name : {"grid.txt", "elements.txt", "vissza.txt"}) {
        const TextScreen s = run.Dump(name);
        EXPECT_NE(s.Cell(4, 13), "┌") << name;
        EXPECT_NE(s.Text(11, 1, 80).find("Színbeállítás"), std::string::npos) << name << ": menu 10 again";
    }
}

TEST_F(ColourEditorTest, MouseTakesElementsAttributesAndSwatches) {
    // Element "Számok" (row 14), attribute "Előtérszín" (row 7), swatch colour 9 (row 15, second column).
    const RunResult run = Run("mouse 55 13\nclick left\nwait 80\nmouse 55 6\nclick left\nwait 80\nmouse 30 14\nclick left\n"
                              "wait 80\ntextdump changed.txt\nclick right\nwait 80\ntextdump left.txt\n");
    const TextScreen changed = run.Dump("changed.txt");
    // Script positions count from 0 and dump cells from 1: "mouse 30 14" is row 15, column 31, in
    // the second swatch column, hence colour 9.
    EXPECT_EQ(GridAttribute(changed, '5'), 9);
    EXPECT_EQ(GridAttribute(changed, 'A'), 10);
    EXPECT_TRUE(BarOn(changed, ElementRow(5)));
    EXPECT_NE(run.Dump("left.txt").Cell(4, 13), "┌") << "the right button leaves the editor";
}

TEST(ColourEditorOnMonochromeAdapter, TakesKeysOnly) {
    const TestDir dir("run");
    dir.Write("TN15B.CFG", ToFile(ColourSettings()));
    RunOptions options;
    options.mono = true;
    const RunResult run = RunTn15b(dir, "wait 100\n" + kOpenEditor + "mouse 55 13\nclick left\nwait 50\nclick right\n"
                                        "wait 50\ntextdump clicked.txt\nkey Down\nwait 20\ntextdump key.txt\n", options);
    const TextScreen clicked = run.Dump("clicked.txt");
    EXPECT_EQ(clicked.Cell(4, 13), "┌") << "the right button does not leave";
    EXPECT_TRUE(BarOn(clicked, ElementRow(1))) << "the left button takes nothing";
    // Down moves the bar from element 1 to 2, so the editor still answers keys and the clicks
    // before it left the selection alone.
    EXPECT_TRUE(BarOn(run.Dump("key.txt"), ElementRow(2)));
}

TEST(ColourEditorElements, EachElementCoversItsClassOrEntry) {
    using tn15b::ElementEntries;
    EXPECT_TRUE(ElementEntries(1, 0).empty()) << "code 0 cannot be changed";
    // The second argument matters for element 1 alone here, where it is the picked character; the
    // calls for whole classes pass 0.
    EXPECT_EQ(ElementEntries(1, 'x'), std::vector<int>{'x'});
    EXPECT_EQ(ElementEntries(5, 0).size(), 10u);
    EXPECT_EQ(ElementEntries(6, 0).size(), 17u);
    EXPECT_EQ(ElementEntries(7, 0).size(), 40u);
    // Entries 260 and 261 lie above the 256 character codes, so these two elements recolour
    // something other than a character.
    EXPECT_EQ(ElementEntries(8, 0), std::vector<int>{260});
    EXPECT_EQ(ElementEntries(9, 0), std::vector<int>{261});
    // Elements 10 and 12 own no entries: the first sets the highlight colour and the second leaves
    // the editor.
    EXPECT_TRUE(ElementEntries(10, 0).empty());
    EXPECT_TRUE(ElementEntries(12, 0).empty());
    size_t covered = 0;
    // Elements 8 and 9 are left out because their entries are not character codes, and code 0
    // belongs to no class, hence 255 and not 256.
    for (int element = 2; element <= 7; ++element) covered += ElementEntries(element, 0).size();
    covered += ElementEntries(11, 0).size();
    EXPECT_EQ(covered, 255u) << "the classes split codes 1 to 255";
}

}  // namespace
}  // namespace tn15b_test
