// An author's build: every fault of a run reported at once, typographic punctuation written
// plain on request, pictures kept or converted, and messages that say what the file says.
#include <gtest/gtest.h>

#include "pack/pcx.h"
#include "tests/tools/author_support.h"
#include "tools/pack/member_checks.h"
#include "tools/pack/pack_build.h"
#include "tools/pack/pack_file.h"
#include "tools/pictures/pcx_encode.h"
#include "tools/pictures/png_io.h"

namespace {

using namespace author;

// The first two tests expect exact line and column positions and character counts taken from this
// file, so an edit to the fixture has to be carried into both of them.
const fs::path kTypographic = fs::path(TN_FIXTURE_DIR) / "typographic.txt";

// Builds an indexed test picture of diagonal stripes. Pixels hold one-byte palette indexes, so
// colours must lie between 1 and 256. The red and blue values wrap past 255 (colour 100 gets red
// 300 - 256 = 44), but green 255 - i still tells the colours apart.
IndexedImage Stripes(uint32_t width, uint32_t height, int colours) {
    IndexedImage image{width, height, {}, {}};
    for (int i = 0; i < colours; ++i) {
        image.palette[i * 3] = static_cast<uint8_t>(i * 3);
        image.palette[i * 3 + 1] = static_cast<uint8_t>(255 - i);
        image.palette[i * 3 + 2] = static_cast<uint8_t>(i * 7);
    }
    // The loop gave colour 0 the value (0, 255, 0), so clearing its green channel is enough.
    image.palette[1] = 0;  // colour 0 black, as the graphics edition shows it
    // Rows are appended from the top. The sum x + y runs from 0 to width + height - 2, so every
    // colour is used when that reaches colours - 1: 320x200 gives sums up to 518, enough for 200
    // colours.
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) image.pixels.push_back(static_cast<uint8_t>((x + y) % colours));
    return image;
}

// ASSERT_TRUE needs a void function and leaves only this helper when it fails. The calling test is
// marked as failed but runs on.
void WritePng(const fs::path& file, const IndexedImage& image) {
    std::string error;
    ASSERT_TRUE(WriteIndexedPng(file, image, error)) << error;
}

// Neither the return value nor the error text is passed on; callers judge a run by out.faults,
// out.notes and out.pack. The manifest is rewritten on each call, so one folder can serve several
// builds in a test.
BuildOutput Build(const fs::path& dir, const std::string& manifest, bool plain = false) {
    WriteText(dir / "manifest.txt", manifest);
    BuildOutput out;
    std::string error;
    BuildPackFromFolder(dir, {}, out, error, {plain});
    return out;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

TEST(BuildFaultsTest, OneRunReportsEveryFaultSortedAndCounted) {
    Folder dir;
    fs::copy(kTypographic, dir / "cikk.txt");
    // One pixel wider than the 640 a full-screen picture may have, while its 401 rows are within
    // the limit of 480.
    WritePng(dir / "wide.png", Stripes(641, 401, 30));
    const BuildOutput out = Build(dir.path(),
                                  "AAA6.PCX picture wide.png\n"
                                  "BEVEZETO.DAT article cikk.txt\n"
                                  "KAKUKK2.AMD tune nincs.amd\n");
    ASSERT_EQ(out.faults.size(), 14u) << Joined(FaultReport(out.faults, 100));
    // One fault is enough to withhold the whole pack; no partial result is handed back.
    EXPECT_TRUE(out.pack.empty());
    // By file, then line and column: the article's twelve characters first.
    const std::vector<std::pair<std::size_t, std::size_t>> places = {
        {1, 1}, {1, 13}, {1, 15}, {1, 68}, {1, 82}, {1, 83}, {3, 13}, {3, 34}, {3, 36}, {3, 44}, {8, 10}, {8, 49}};
    for (std::size_t i = 0; i < places.size(); ++i) {
        EXPECT_EQ(out.faults[i].file, (dir / "cikk.txt").string());
        EXPECT_EQ(std::pair(out.faults[i].line, out.faults[i].column), places[i]) << out.faults[i].message;
    }
    EXPECT_NE(out.faults[10].message.find(":8:10: character U+20AC '€' cannot be written"), std::string::npos);
    // The picture's fault names its source and the file's own size.
    EXPECT_NE(out.faults[13].message.find((dir / "wide.png").string() + ": 641x401 pixels"), std::string::npos)
        << out.faults[13].message;

    // With a limit of 3 the report has three fault lines, one line for the 14 - 3 = 11 left out
    // and one summary, five in all. The summary still counts every fault: 12 + 1 + 1 = 14.
    const std::vector<std::string> report = FaultReport(out.faults, 3);
    ASSERT_EQ(report.size(), 5u);
    EXPECT_EQ(report[3], "... 11 more not shown (--max-faults N shows more)");
    EXPECT_EQ(report[4], "14 faults (characters not in the CWI code page: 12, missing sources: 1, pictures: 1), "
                         "no pack written");
}

// Builds the same article with plain punctuation on, first with two characters that have no plain
// form, then without them. The counts in the expected note, 2+1+2+1+1+1+2+1+2+1, add up to its 14
// characters.
TEST(BuildFaultsTest, PlainPunctuationWritesAsciiCountsEachAndLeavesTheImpossible) {
    Folder dir;
    fs::copy(kTypographic, dir / "cikk.txt");
    BuildOutput out = Build(dir.path(), "BEVEZETO.DAT article cikk.txt\n", true);
    // Of the twelve character faults of the run without the option, the euro sign and U+0155
    // remain.
    ASSERT_EQ(out.faults.size(), 2u) << Joined(FaultReport(out.faults, 100));
    EXPECT_NE(out.faults[0].message.find("U+20AC"), std::string::npos);
    EXPECT_NE(out.faults[1].message.find("U+0155"), std::string::npos);
    // Besides the note that picture 2 is not there to lay the text out around.
    ASSERT_EQ(out.notes.size(), 2u) << Joined(out.notes);
    EXPECT_NE(Joined(out.notes).find("--plain-punctuation wrote 14 characters plain: 2 U+00A0 -> space, 1 – -> -, "
                                "2 — -> -, 1 ‘ -> ', 1 ’ -> ', 1 “ -> \", 2 ” -> \", 1 „ -> \", 2 • -> *, "
                                "1 … -> ..."),
              std::string::npos)
        << Joined(out.notes);

    // Without the impossible line the article builds, and reads back in plain ASCII punctuation.
    std::string text = Slurp(kTypographic);
    // Cuts from the last occurrence of the phrase to the end of the text. The fixture must keep
    // this phrase: without it rfind returns npos and resize throws.
    text.resize(text.rfind("Az ára"));
    WriteText(dir / "cikk.txt", text);
    out = Build(dir.path(), "BEVEZETO.DAT article cikk.txt\n", true);
    ASSERT_TRUE(out.faults.empty()) << Joined(FaultReport(out.faults, 100));
    const std::vector<std::string> lines = ArticleLines(out.members[0].bytes);
    std::string all;
    // The build wraps the article into lines; joining them with spaces lets a phrase be found even
    // where it was broken across two lines.
    for (const std::string& line : lines) all += line + " ";
    // The expected phrases are CWI bytes: accented letters stay as code page bytes such as \x82
    // and \xA0, and only the punctuation has become ASCII.
    for (const char* plain : {"\"Ki vagy te?\" - k\x82rdezte", "'Majd megl\xA0tod'...", "- aki mindent l\xA0tott -",
                              "\"b\x94lcsen\"", "* els\x93 szab\xA0ly: 2 kocka", "* m\xA0sodik szab\xA0ly: 20 oldal\xA3"})
        EXPECT_NE(all.find(plain), std::string::npos) << plain << " in " << all;
}

TEST(BuildFaultsTest, APcxThatFitsStaysByteForByteOthersAreConverted) {
    Folder dir;
    const std::vector<uint8_t> fits = EncodePcx(Stripes(320, 200, 200));
    WriteBytes(dir / "fits.pcx", fits);
    // Colour 0 is used and red: the graphics edition would show it black.
    IndexedImage red_zero = Stripes(320, 200, 200);
    // Turns colour 0 from black to (255, 0, 0). The pixel at the top left has index 0, so the
    // colour is in use and cannot simply be dropped. Indexes 0 to 199 are taken, which makes 200
    // the first free place for it.
    red_zero.palette[0] = 255;
    WriteBytes(dir / "red.pcx", EncodePcx(red_zero));
    const BuildOutput out = Build(dir.path(), "AAA7.PCX picture fits.pcx\nC1.PCX picture red.pcx\n");
    ASSERT_TRUE(out.faults.empty()) << Joined(FaultReport(out.faults, 100));
    EXPECT_EQ(out.members[0].bytes, fits);
    // The one note belongs to the converted picture; the one kept as it was produces none.
    EXPECT_EQ(out.notes.size(), 1u) << Joined(out.notes);
    EXPECT_NE(Joined(out.notes).find("C1.PCX: converted " + (dir / "red.pcx").string() +
                                     " (256-colour PCX, 320x200: 200 colours kept, colour 0 moved to 200"),
              std::string::npos)
        << Joined(out.notes);
    PcxImage converted;
    std::string error;
    ASSERT_TRUE(DecodePcxImage(out.members[1].bytes, converted, error)) << error;
    EXPECT_EQ(converted.palette[0], 0);
    // Compares the RGB values behind each pixel instead of the indexes, because moving colour 0
    // changes the indexes while the picture must look the same.
    for (std::size_t i = 0; i < converted.pixels.size(); ++i) {
        const uint8_t was = red_zero.pixels[i];
        const uint8_t now = converted.pixels[i];
        ASSERT_EQ(std::vector<uint8_t>(converted.palette.begin() + now * 3, converted.palette.begin() + now * 3 + 3),
                  std::vector<uint8_t>(red_zero.palette.begin() + was * 3, red_zero.palette.begin() + was * 3 + 3))
            << i;
    }
}

TEST(BuildFaultsTest, SizesAndFontsAreReportedAsTheFileHasThem) {
    Folder dir;
    struct Case {
        std::string manifest;
        std::string message;
    };
    WritePng(dir / "odd.png", Stripes(641, 200, 10));
    WritePng(dir / "tall.png", Stripes(100, 150, 10));
    WritePng(dir / "text.png", Stripes(321, 200, 10));
    WritePng(dir / "wide.png", Stripes(639, 481, 10));
    // Limits worked out: 150 rows need 10 strips of 16, while 11 strips mean 161 to 176 rows. A
    // picture at x 392 has 640 - 392 = 248 pixels to the right edge. The width 639 is rounded up
    // to 640 before the check, so there only the 481 rows are too many.
    const Case cases[] = {
        {"AAA6.PCX picture odd.png\n", "odd.png: 641x200 pixels, but a full-screen picture is at most 640x480"},
        {"C1.PCX picture text.png\n", "text.png: 321x200 pixels, but the text edition shows C1.PCX in 320x200"},
        {"AAA6.PCX picture wide.png\n", "wide.png: 639x481 pixels (640 wide once its odd width is made even)"},
        {"2.PCX article-picture tall.png\n", "tall.png: 150 rows make 10 strips of 16, placement 2 has 11 "
                                             "(161 to 176 rows)"},
        {"2.PCX article-picture odd.png\n", "odd.png: 641x200 pixels, but the text edition shows 2.PCX in 320x200, "
                                            "so it is at most 320x200, and at x 392 (placement 2) at most 248 wide"},
        {"3.PCX article-picture odd.png\n", "odd.png: 641x200 pixels, but a picture beside an article's text is "
                                            "at most 320x208"},
    };
    // Each manifest has a single entry, so exactly one fault shows that a bad size is not reported
    // twice.
    for (const Case& c : cases) {
        const BuildOutput out = Build(dir.path(), c.manifest);
        ASSERT_EQ(out.faults.size(), 1u) << c.manifest;
        EXPECT_NE(out.faults[0].message.find(c.message), std::string::npos) << out.faults[0].message;
    }

    // A PSF2 font of 6 x 12 pixels (Debian's Terminus12x6 is one) is taken with a note of its size.
    std::vector<uint8_t> psf = {0x72, 0xB5, 0x4A, 0x86, 0, 0, 0, 0, 32, 0, 0, 0, 0, 0, 0, 0,
                                1,    0,    0,    0,    12, 0, 0, 0, 12, 0, 0, 0, 6, 0, 0, 0};
    // Offset 12 starts the little-endian flags of the 32-byte PSF2 header, after magic, version
    // and header size. The fields behind it give one glyph of 12 bytes, 12 rows high and 6 pixels
    // wide.
    psf[12] = 1;  // a Unicode table follows
    // One byte a row, with the six pixels in the high bits: 0x84 sets the two outer ones and 0xFC
    // all six. The table entry after the bitmap maps the glyph to 'A', and 0xFF ends it.
    for (int r = 0; r < 12; ++r) psf.push_back(r == 5 ? 0xFC : 0x84);
    psf.insert(psf.end(), {'A', 0xFF});
    WriteBytes(dir / "narrow.psfu", psf);
    const BuildOutput out = Build(dir.path(), "TNCHARS0.DAT font narrow.psfu\n");
    ASSERT_TRUE(out.faults.empty()) << Joined(FaultReport(out.faults, 100));
    EXPECT_NE(Joined(out.notes).find("TNCHARS0.DAT: " + (dir / "narrow.psfu").string() +
                                     ": its glyphs are 6x12 pixels, the programs' fonts 8x16: each glyph stands "
                                     "at the left of its 8-pixel cell and is centred in its 16 rows"),
              std::string::npos)
        << Joined(out.notes);
    // So is a face of a font list, named with its line.
    WriteText(dir / "faces.fonts", "# the narrow face\nnarrow.psfu\n");
    const BuildOutput listed = Build(dir.path(), "TNCHARS1.DAT font faces.fonts\n");
    ASSERT_TRUE(listed.faults.empty()) << Joined(FaultReport(listed.faults, 100));
    EXPECT_NE(Joined(listed.notes).find("TNCHARS1.DAT: " + (dir / "faces.fonts").string() + ":2: " +
                                        (dir / "narrow.psfu").string() + ": its glyphs are 6x12 pixels"),
              std::string::npos)
        << Joined(listed.notes);
}

}  // namespace
