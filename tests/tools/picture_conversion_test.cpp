// Pictures of every kind an author's tools write, built by `tnpack build` and then shown by both
// editions headless: each screenshot is compared pixel for pixel with netpbm's decoding of the
// source (or, where colours had to be reduced, of the member built).
#include <gtest/gtest.h>

#include <functional>

#include "pack/pcx.h"
#include "tests/support/complete_issue.h"
#include "tests/tools/author_support.h"
#include "tools/pack/pack_build.h"
#include "tools/pack/pack_file.h"
#include "tools/pictures/pcx_encode.h"
#include "tools/pictures/png_io.h"

namespace {

using namespace author;

// Checks the path of a picture from an author's file to the screen. The helper functions compute
// PCX and PNG sources from simple formulas, WriteIssue surrounds them with the remaining members
// of a complete issue, and the tests then run the build tool and the two programs as separate
// processes. What joins these steps is the test's Folder: manifest, sources, archive, key scripts
// and screenshots lie there, so each step must finish before the next one reads its files. Two
// tests compare screenshots with netpbm's decoding, and the last one reads what the programs print
// about a picture left unconverted.
constexpr std::array<const char*, 6> kTitles = {"AAA6.PCX", "TN15.PCX", "TN15_3.PCX",
                                                "PROBA3.PCX", "AAA7.PCX", "C1.PCX"};

// Gives colour number i of a repeatable palette. 37 and 91 are odd, so red and green each run
// through 256 different values before repeating, and two numbers below 256 never share a colour.
// Blue is at least 40, so no entry is pure black: Colour(1) is 37, 91, 93.
std::array<uint8_t, 3> Colour(int i) {
    return {static_cast<uint8_t>(i * 37 % 256), static_cast<uint8_t>(i * 91 % 256),
            static_cast<uint8_t>(40 + i * 53 % 216)};
}

// 301 pixels wide with 301 bytes per line, as ImageMagick writes an odd width; colour 0 red
// and used, which the graphics edition would show black.
std::vector<uint8_t> OddEightBit() {
    PcxSpec s{301, 150, 8, 1, 301, {}, {}, true, {}};
    for (int i = 0; i < 200; ++i)
        for (int c = 0; c < 3; ++c) s.palette[i * 3 + c] = Colour(i)[c];
    // Replaces Colour(0), which is a near-black 0, 0, 40. Index 0 is in use from the first pixel
    // on, since x = 0, y = 0 gives 0.
    s.palette[0] = 200, s.palette[1] = 10, s.palette[2] = 10;
    // Blocks of 3 by 2 pixels, shifted five colours every second row. The remainder keeps each
    // index inside the 200 entries filled above: the last pixel is 100 + 74 * 5 = 470, which
    // becomes 70.
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) s.scan.push_back(static_cast<uint8_t>((x / 3 + y / 2 * 5) % 200));
    return WritePcx(s);
}

// 24 bits in three planes: 120 colours (kept exactly) or a gradient of thousands (reduced).
std::vector<uint8_t> TrueColour(uint16_t width, uint16_t height, bool many) {
    PcxSpec s{width, height, 8, 3, width, {}, {}, false, {}};
    // A PCX scan line holds its planes one after another, so the plane loop lies between the row
    // and column loops: all red bytes of a row, then its green, then its blue.
    for (int y = 0; y < height; ++y)
        for (int p = 0; p < 3; ++p)
            for (int x = 0; x < width; ++x) {
                // Numbers 1 to 120, so the picture stays within a 256-colour palette and needs no
                // reduction.
                const std::array<uint8_t, 3> few = Colour(1 + (x / 8 + y / 10 * 7) % 120);
                // At 256 x 160 nothing wraps: red is x and green is y + 60, at most 219, so each
                // of the 40,960 pixels has a colour of its own.
                const std::array<uint8_t, 3> gradient = {static_cast<uint8_t>(x), static_cast<uint8_t>(y + 60),
                                                         static_cast<uint8_t>((x + 2 * y) / 3)};
                s.scan.push_back(many ? gradient[p] : few[p]);
            }
    return WritePcx(s);
}

// One bit per pixel, 319 wide (40 bytes per line), white on black.
std::vector<uint8_t> OneBit() {
    PcxSpec s{319, 200, 1, 1, 40, {}, {}, false, {}};
    // Entry 1 becomes white; entry 0 stays black from the zero initialisation.
    s.header_palette[3] = s.header_palette[4] = s.header_palette[5] = 255;
    for (int y = 0; y < s.height; ++y)
        for (int b = 0; b < 40; ++b) {
            uint8_t byte = 0;
            for (int k = 0; k < 8; ++k) {
                const int x = b * 8 + k;
                // The leftmost pixel is the highest bit. 40 bytes hold 320 bits, so the width test
                // leaves the bit for x = 319 clear as padding.
                if (x < s.width && ((x / 5 + y / 3) % 2 == 0 || x == y)) byte |= static_cast<uint8_t>(0x80 >> k);
            }
            s.scan.push_back(byte);
        }
    return WritePcx(s);
}

// Sixteen colours in four planes of one bit, EGA style: 221 x 170, 28 bytes per plane line.
std::vector<uint8_t> SixteenColourPlanes(uint16_t width, uint16_t height) {
    // Rounds a plane's line up to an even number of bytes: 250 pixels give 265 / 16 * 2 = 32.
    const uint16_t bpl = static_cast<uint16_t>((width + 15) / 16 * 2);
    PcxSpec s{width, height, 1, 4, bpl, {}, {}, false, {}};
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c) s.header_palette[i * 3 + c] = Colour(i + 3)[c];
    for (int y = 0; y < height; ++y)
        for (int p = 0; p < 4; ++p)
            for (int b = 0; b < bpl; ++b) {
                uint8_t byte = 0;
                for (int k = 0; k < 8; ++k) {
                    const int x = b * 8 + k;
                    const int colour = (x / 7 + y / 9 * 3) % 16;
                    // Plane p carries bit p of the colour number, so colour 5 sets its bit in
                    // planes 0 and 2. Bits past the width stay clear, three of them in a line of
                    // 221 pixels.
                    if (x < width && (colour >> p & 1)) byte |= static_cast<uint8_t>(0x80 >> k);
                }
                s.scan.push_back(byte);
            }
    return WritePcx(s);
}

// A palette PNG of 150 colours.
void WritePalettePng(const fs::path& file) {
    IndexedImage image{200, 120, {}, {}};
    for (int i = 0; i < 150; ++i)
        for (int c = 0; c < 3; ++c) image.palette[i * 3 + c] = Colour(i + 7)[c];
    for (uint32_t y = 0; y < image.height; ++y)
        for (uint32_t x = 0; x < image.width; ++x) image.pixels.push_back(static_cast<uint8_t>((x / 4 * 3 + y) % 150));
    std::string error;
    // A failure here returns from this helper only, not from the test that called it.
    ASSERT_TRUE(WriteIndexedPng(file, image, error)) << error;
}

// Every member the programs name, written raw, except `own`, whose lines the test gives.
void WriteIssue(const fs::path& dir, const std::string& own_lines, const std::vector<std::string>& own) {
    // The given lines come first and must end in a newline, or the first raw entry would run on
    // from them. Each member they define must also be in `own`, or it would be listed twice.
    std::string manifest = own_lines;
    int n = 0;
    for (const fixture::Member& m : fixture::CompleteIssue({})) {
        if (std::find(own.begin(), own.end(), m.name) != own.end()) continue;
        const std::string file = "raw/" + std::to_string(++n) + ".bin";
        WriteBytes(dir / file, m.bytes);
        manifest += m.name + " raw " + file + "\n";
    }
    WriteText(dir / "manifest.txt", manifest);
}

// All six titles get the same source, so a screenshot can be checked without knowing which title
// is on the screen.
std::string TitleLines(const std::string& source) {
    std::string lines;
    for (const char* name : kTitles) lines += std::string(name) + " picture " + source + "\n";
    return lines;
}

// Drops alpha and packs each pixel as 0xRRGGBB, so 200, 10, 10 becomes 0xC80A0A. When the PNG
// cannot be read it returns false and leaves `picture` as it was.
bool ReadScreenshot(const fs::path& file, Rgb& picture) {
    RgbaImage rgba;
    std::string error;
    if (!ReadPng(file, rgba, error)) return false;
    picture.width = static_cast<int>(rgba.width);
    picture.height = static_cast<int>(rgba.height);
    picture.pixels.clear();
    for (std::size_t i = 0; i < rgba.rgba.size(); i += 4)
        picture.pixels.push_back(uint32_t{rgba.rgba[i]} << 16 | uint32_t{rgba.rgba[i + 1]} << 8 | rgba.rgba[i + 2]);
    return true;
}

// Counts the pixels of `expected` that the screen does not show at (left, top) in their colour.
int Mismatches(const Rgb& screen, const Rgb& expected, int left, int top) {
    int wrong = 0;
    // No clipping is done here: the caller makes sure that the whole picture lies on the screen at
    // this position.
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x)
            if (screen.At(left + x, top + y) != Shown(expected.At(x, y))) ++wrong;
    return wrong;
}

// One row of the title table. `file` is both the source's name in the folder and its entry in the
// manifest, while `write` receives the full path.
struct TitleKind {
    const char* what;
    const char* file;
    std::function<void(const fs::path&)> write;
    bool reduced;  // colours reduced: the screen is compared with the member built
};

class PictureConversionTest : public ::testing::Test {
protected:
    // Skipping in SetUp keeps the test body from running at all.
    void SetUp() override {
        if (!HaveProgram("pcxtoppm") || !HaveProgram("pngtopnm"))
            GTEST_SKIP() << "netpbm (pcxtoppm, pngtopnm) is not installed";
    }
};

TEST_F(PictureConversionTest, TitlesOfEveryKindShowPixelExactInBothEditions) {
    const TitleKind kinds[] = {
        {"8-bit, odd width and bytes per line", "odd.pcx", [](const fs::path& f) { WriteBytes(f, OddEightBit()); }, false},
        {"24-bit, 120 colours", "few.pcx", [](const fs::path& f) { WriteBytes(f, TrueColour(320, 200, false)); }, false},
        {"24-bit, a gradient", "many.pcx", [](const fs::path& f) { WriteBytes(f, TrueColour(256, 160, true)); }, true},
        {"1-bit, odd width", "mono.pcx", [](const fs::path& f) { WriteBytes(f, OneBit()); }, false},
        {"16 colours in 4 planes", "ega.pcx", [](const fs::path& f) { WriteBytes(f, SixteenColourPlanes(250, 180)); }, false},
        {"palette PNG", "pal.png", [](const fs::path& f) { WritePalettePng(f); }, false},
    };
    for (const TitleKind& kind : kinds) {
        SCOPED_TRACE(kind.what);
        Folder dir;
        kind.write(dir / kind.file);
        WriteIssue(dir.path(), TitleLines(kind.file), {kTitles.begin(), kTitles.end()});
        const Ran build = RunCommand(Quoted(TNPACK_EXE) + " build " + Quoted(dir.path().string()) + " -o " +
                                              Quoted((dir / "TN15.DAT").string()));
        ASSERT_EQ(build.code, 0) << build.err;
        // A successful build still reports its conversions on stderr, naming the source by its
        // full path.
        EXPECT_NE(build.err.find("AAA6.PCX: converted " + (dir / kind.file).string()), std::string::npos) << build.err;

        Rgb expected;
        // Which colours survive a reduction is the build's choice, so the exact pixels can only
        // come from the built member. The source then serves for a looser check.
        if (kind.reduced) {
            ASSERT_EQ(RunCommand(Quoted(TNPACK_EXE) + " extract " + Quoted((dir / "TN15.DAT").string()) +
                                          " -o " + Quoted((dir / "x").string())).code, 0);
            ASSERT_TRUE(DecodeWithNetpbm(dir / "x" / "members" / "AAA6.PCX", expected));
            Rgb source;
            ASSERT_TRUE(DecodeWithNetpbm(dir / kind.file, source));
            // Reduced, the colours stay close to the source's.
            long long error = 0;
            // One index must mean the same pixel in both pictures, so they need equal dimensions.
            for (std::size_t i = 0; i < source.pixels.size(); ++i)
                for (int shift : {0, 8, 16})
                    error += std::abs(int(source.pixels[i] >> shift & 255) - int(expected.pixels[i] >> shift & 255));
            // The mean difference per channel. The division truncates, so for 256 x 160 pixels a
            // total of up to 737,279 passes.
            EXPECT_LT(error / static_cast<long long>(source.pixels.size() * 3), 6);
        } else {
            ASSERT_TRUE(DecodeWithNetpbm(dir / kind.file, expected));
        }
        // The picture is centred by its width rounded up to even: 301 counts as 302 and starts at
        // column 9, 319 counts as 320 and starts at 0.
        const int left = (320 - (expected.width + expected.width % 2)) / 2;

        WriteText(dir / "tn15.txt", "wait 1000\nkey Enter\nwait 1000\nscreenshot tn15.png\nquit\n");
        const Ran tn15 = RunCommand(Quoted(TN15_EXE) + " --headless --machine no-adlib --seed 5 --dir " +
                                             Quoted(dir.path().string()) + " --script " + Quoted((dir / "tn15.txt").string()));
        // An unshowable picture would leave a note on stderr, as the last test shows, so silence
        // matters here too.
        EXPECT_EQ(tn15.err, "");
        WriteText(dir / "tn15b.txt", "wait 1000\nscreenshot tn15b.png\nquit\n");
        const Ran tn15b = RunCommand(Quoted(TN15B_EXE) + " --headless --seed 5 --dir " + Quoted(dir.path().string()) +
                                              " --script " + Quoted((dir / "tn15b.txt").string()) + " S V 1");
        EXPECT_EQ(tn15b.err, "");
        for (const char* shot : {"tn15.png", "tn15b.png"}) {
            SCOPED_TRACE(shot);
            Rgb screen;
            ASSERT_TRUE(ReadScreenshot(dir / shot, screen));
            // Fixes the screen size before pixels are looked up by position.
            ASSERT_EQ(screen.width, 320);
            ASSERT_EQ(screen.height, 200);
            // Titles are centred across but start at row 0, even when shorter than the screen.
            EXPECT_EQ(Mismatches(screen, expected, left, 0), 0);
            // An odd width's padding column is black.
            if (expected.width % 2 != 0) {
                for (int y = 0; y < expected.height; ++y) EXPECT_EQ(screen.At(left + expected.width, y), 0u) << y;
            }
        }
    }
}

TEST_F(PictureConversionTest, ArticlePictureOfSixteenColourPlanesShowsBesideTheText) {
    Folder dir;
    // Placement 2 (the first article, lines 5-15, x 392): 170 rows make its 11 strips.
    WriteBytes(dir / "ega.pcx", SixteenColourPlanes(221, 170));
    WriteIssue(dir.path(), "2.PCX article-picture ega.pcx\n", {"2.PCX"});
    const Ran build = RunCommand(Quoted(TNPACK_EXE) + " build " + Quoted(dir.path().string()) + " -o " +
                                          Quoted((dir / "TN15.DAT").string()));
    ASSERT_EQ(build.code, 0) << build.err;
    // An odd article picture is widened by repeating its last column, where a title gets a black
    // one.
    EXPECT_NE(build.err.find("last column doubled"), std::string::npos) << build.err;
    WriteText(dir / "s.txt", "wait 1000\nkey Enter\nwait 1000\nkey Space\nwait 1000\nkey Enter\nwait 1500\n"
                             "screenshot article.png\nquit\n");
    const Ran tn15 = RunCommand(Quoted(TN15_EXE) + " --headless --machine no-adlib --seed 5 --dir " +
                                         Quoted(dir.path().string()) + " --script " + Quoted((dir / "s.txt").string()));
    EXPECT_EQ(tn15.err, "");
    Rgb expected, screen;
    ASSERT_TRUE(DecodeWithNetpbm(dir / "ega.pcx", expected));
    ASSERT_TRUE(ReadScreenshot(dir / "article.png", screen));
    ASSERT_EQ(screen.width, 640);
    // The row is not fixed by the test: it tries each one from the top at column 392 and keeps the
    // first exact match, with -1 meaning none.
    int found = -1;
    for (int top = 0; top + expected.height <= screen.height && found < 0; ++top)
        if (Mismatches(screen, expected, 392, top) == 0) found = top;
    ASSERT_GE(found, 0) << "the picture is not on the screen as its source has it";
    // Screen column 613 lies just past the 221 source columns and must repeat the last of them,
    // column 220.
    for (int y = 0; y < expected.height; ++y)
        EXPECT_EQ(screen.At(392 + 221, found + y), Shown(expected.At(220, y))) << y;
}

TEST_F(PictureConversionTest, ProgramsNoteAPictureTheirViewerCannotShow) {
    Folder dir;
    WriteBytes(dir / "raw24.pcx", TrueColour(320, 200, false));
    std::string lines;
    // A `raw` entry is stored without conversion, so the programs meet the 24-bit file itself.
    for (const char* name : kTitles) lines += std::string(name) + " raw raw24.pcx\n";
    WriteIssue(dir.path(), lines, {kTitles.begin(), kTitles.end()});
    ASSERT_EQ(RunCommand(Quoted(TNPACK_EXE) + " build -q " + Quoted(dir.path().string()) + " -o " +
                                  Quoted((dir / "TN15.DAT").string())).code, 0);
    WriteText(dir / "tn15.txt", "wait 1000\nkey Enter\nwait 1000\nscreenshot before.png\nkey Space\nwait 1000\nquit\n");
    const Ran tn15 = RunCommand(Quoted(TN15_EXE) + " --headless --machine no-adlib --seed 5 --dir " +
                                         Quoted(dir.path().string()) + " --script " + Quoted((dir / "tn15.txt").string()));
    // The note is not an error: the program carries on to the script's `quit` and exits with 0.
    EXPECT_EQ(tn15.code, 0);
    WriteText(dir / "tn15b.txt", "wait 1000\nkey Space\nwait 500\nquit\n");
    const Ran tn15b = RunCommand(Quoted(TN15B_EXE) + " --headless --seed 5 --dir " + Quoted(dir.path().string()) +
                                          " --script " + Quoted((dir / "tn15b.txt").string()) + " S V 1");
    EXPECT_EQ(tn15b.code, 0);
    for (const auto& [name, ran] : {std::pair{"tn15", tn15}, std::pair{"tn15b", tn15b}}) {
        // One line: the program, the member and its kind.
        const std::string line = std::string(name) + ": picture ";
        // Exactly one line, though all six titles are unshowable.
        EXPECT_EQ(std::count(ran.err.begin(), ran.err.end(), '\n'), 1) << ran.err;
        // Searching backwards from position 0 can only match there, which makes this a test for
        // the prefix.
        EXPECT_EQ(ran.err.rfind(line, 0), 0u) << ran.err;
        // The text is matched from the extension on, since any of the six titles may be the one
        // reported.
        EXPECT_NE(ran.err.find(".PCX is a 24-bit PCX, which the viewer cannot show"), std::string::npos) << ran.err;
    }
}

}  // namespace
