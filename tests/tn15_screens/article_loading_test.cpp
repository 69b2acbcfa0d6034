/*
 * Runs the article reader on issues built in memory and checks how text members become chains of
 * lines and picture members become strips of pixels and a palette. Text tests look into the state
 * while the reader is open; picture tests call the loader directly inside a run. Results are
 * copied out before the program frees its blocks, and heap figures before and after show that
 * nothing stays allocated. Key presses, captures and callbacks are set up first, and Open or Go
 * then carries them out. Damaged members and a heap that is too small are covered as well.
 */
#include <gtest/gtest.h>

#include "tests/tn15_screens/reader_run.h"
#include "tn15/article.h"
#include "tn15/reader_screen.h"

namespace reader_screen {
namespace {

std::vector<std::string> ChainLines(const tn15::Tn15State& s) {
    std::vector<std::string> lines;
    for (const LineNode* node = s.article.first; node != nullptr; node = node->next) {
        // The text is copied, because the nodes belong to the program and are gone once the reader
        // closes.
        lines.emplace_back(AsView(node->text));
    }
    return lines;
}

// Only the text is scrambled. Line ends are stored as plain bytes, so cases that need unusual ones
// join them in between with Bytes.
std::vector<uint8_t> Stored(const std::string& plain) {
    const std::string stored = ScrambleText(plain);
    return {stored.begin(), stored.end()};
}

std::vector<uint8_t> Join(const std::vector<std::vector<uint8_t>>& parts) {
    std::vector<uint8_t> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

std::vector<uint8_t> Bytes(std::string_view raw) { return {raw.begin(), raw.end()}; }

// Lines of `length` characters, each different.
std::vector<std::string> LongLines(int count, int length) {
    std::vector<std::string> lines;
    for (int n = 0; n < count; ++n) {
        std::string line = std::to_string(n + 1) + ":";
        while (static_cast<int>(line.size()) < length) line += static_cast<char>('a' + (line.size() + n) % 26);
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> FirstEighty(std::vector<std::string> lines) {
    // A line of the chain holds at most 80 characters; shorter lines stay as they are.
    for (std::string& line : lines) line.resize(std::min<size_t>(line.size(), 80));
    return lines;
}

// Line ends, empty lines, long lines and 4,096-byte block boundaries: the chain the reader
// walks holds exactly the text lines of the member.
TEST(ArticleLoading, MemberIsCutIntoItsTextLines) {
    const std::string egy = "Egy", ketto = *Utf8ToBytes(CodePage::Cwi, "Kettő"), harom = "  Harom  ";
    struct Case {
        const char* what;
        std::vector<uint8_t> member;
        std::vector<std::string> lines;
    };
    // An empty member and a member of one CR both give one empty line, so the chain is never empty
    // here. Line feeds after a CR are skipped, however many there are, while a second CR ends
    // another line.
    const std::vector<Case> cases = {
        {"CR", ArticleMember({egy, ketto, harom}, "\r"), {egy, ketto, harom}},
        {"CR LF", ArticleMember({egy, ketto, harom}, "\r\n"), {egy, ketto, harom}},
        {"CR and three LF", ArticleMember({egy, ketto, harom}, "\r\n\n\n"), {egy, ketto, harom}},
        {"last line without CR", Join({Stored(egy), Bytes("\r\n"), Stored(ketto)}), {egy, ketto}},
        {"two CRs make an empty line", Join({Stored(egy), Bytes("\r\r"), Stored(ketto), Bytes("\r")}),
         {egy, "", ketto}},
        {"a member of one CR", Bytes("\r"), {""}},
        {"an empty member", {}, {""}},
        {"a member of one byte", Bytes("x"), {std::string(AsView(DescrambleText("x")))}},
        {"a stored line of 100 bytes", ArticleMember(LongLines(2, 100)), FirstEighty(LongLines(2, 100))},
        {"a stored line of 300 bytes: its first 255 count", ArticleMember(LongLines(2, 300)), [] {
             std::vector<std::string> lines;
             for (const std::string& plain : LongLines(2, 300)) {
                 // The expectation cuts the stored bytes, not the plain text, and then descrambles
                 // them, since the reader too sees only the first 255 stored bytes.
                 lines.emplace_back(AsView(DescrambleText(ScrambleText(plain).substr(0, 255))));
             }
             return lines;
         }()},
        {"lines across block ends", ArticleMember(LongLines(100, 50)), LongLines(100, 50)},
        // 91 lines of 43 characters and CR LF fill 4,095 bytes: the block's last byte begins line 92.
        {"a line begins at the block's last byte", ArticleMember(LongLines(95, 43)), LongLines(95, 43)},
        // 17 stored lines of 239 bytes: the 17th CR is the block's last byte, its LF the next one's first.
        {"CR | LF across a block end", ArticleMember(LongLines(20, 239)), FirstEighty(LongLines(20, 239))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReaderIssue issue;
        issue.AddArticle("KULT.DAT", c.member);
        // The case's position in the table gives each run its own name.
        ReaderRun run(std::string("lines_") + std::to_string(&c - cases.data()), issue);
        run.prepare = [](tn15::Tn15State& s) { s.placements = PlacementsWithout(38); };
        std::vector<std::string> held;
        int count = 0;
        // The chain has to be read while the reader is open; the checks themselves wait until the
        // run has ended.
        run.During(400, [&](tn15::Tn15State& s) {
            held = ChainLines(s);
            count = s.article.count;
        });
        run.Capture("page", 0);
        run.Key(keys::kEsc);
        run.Open(38);
        ASSERT_TRUE(run.returned);
        EXPECT_EQ(held, c.lines);
        EXPECT_EQ(count, static_cast<int>(c.lines.size()));
        // Equal heap figures mean that the whole chain was released on the way out.
        EXPECT_EQ(run.heap_after, run.heap_before);
        const int lines = static_cast<int>(c.lines.size());
        // The position text must count the same number of lines as the chain, including 1 for an
        // empty member.
        EXPECT_TRUE(ShowsText(run.session.Shot("page"), 24, 5, tn15::ReaderPositionText(1, static_cast<int16_t>(lines)), 120));
    }
}

// An article longer than the heap can hold ends the program with the memory message, and the
// host gets the reason.
TEST(ArticleLoading, HeapShortageEndsTheProgramWithItsMessage) {
    ReaderIssue issue;
    issue.AddArticle("KULT.DAT", ArticleMember(NumberedLines(3000)));
    MachineConfig config = QuietMachine();
    // A small heap makes 3,000 lines run out of memory while the chain is being built.
    config.heap_kb = 160;
    ReaderRun run("heap_shortage", issue, config);
    const RunOutcome outcome = run.Open(38);
    // The reader never comes back to its caller: the whole program ends, in text mode 3, with the
    // message in the machine's own code page.
    EXPECT_FALSE(run.returned);
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_FALSE(outcome.timed_out);
    EXPECT_NE(outcome.reason.find("not enough memory"), std::string::npos) << outcome.reason;
    EXPECT_EQ(CurrentVideoMode(run.session.machine()), 3);
    const auto rows = run.session.TextRows();
    const std::string message = *Utf8ToBytes(CodePage::Cwi, "Nincs elég memória a TN biztonságos futtatásához.");
    EXPECT_NE(std::find(rows.begin(), rows.end(), message), rows.end());
}

// Article pictures

struct Loaded {
    // Only the plain fields may be used after LoadPicture: the strips this refers to have been
    // freed by then, and their content is in the copies below.
    tn15::LoadedPicture picture;
    std::vector<std::vector<uint8_t>> strips;  // strip k at [k - 1]: width, height and pixels
    std::array<tn15::Rgb, 71> palette{};
    // 71 colours of three components each, 213 bytes.
    std::array<uint8_t, 213> dac{};
    uint32_t heap_used = 0;
};

// Loads picture n after start-up with the given placements and keeps what it made.
Loaded LoadPicture(const std::string& name, ReaderIssue issue, const PlacementTable& placements, int n) {
    Loaded loaded;
    ReaderRun run(name, issue);
    run.Go([&](Machine& m, tn15::Tn15State& s) {
        s.placements = placements;
        // Measured just before loading, so heap_used covers the picture alone and the same figure
        // can prove that everything was freed.
        const uint32_t before = HeapMemAvail(m);
        tn15::LoadArticlePicture(m, s, static_cast<uint8_t>(n));
        loaded.heap_used = before - HeapMemAvail(m);
        loaded.picture = s.loaded_picture;
        for (int k = 1; k <= tn15::kMaxPictureStrips; ++k) {
            // Strips are numbered from 1, and a null entry means that there is no such strip.
            const uint8_t* strip = s.loaded_picture.strips[k];
            if (strip == nullptr) continue;
            // A strip is a four-byte size header followed by one byte per pixel, so its length has
            // to be worked out from its own header.
            const size_t bytes = 4 + size_t{tn15::ImageWidth(strip)} * tn15::ImageHeight(strip);
            loaded.strips.emplace_back(strip, strip + bytes);
        }
        for (int i = 0; i < 71; ++i) loaded.palette[i] = s.ui_palette[160 + i];
        const auto dac = DacPalette(m);
        // Picture colours occupy entries 160 to 230, and each entry takes three bytes, so the copy
        // starts at byte 480.
        std::copy_n(dac.begin() + 3 * 160, 213, loaded.dac.begin());
        tn15::FreeLoadedPicture(m, s);
        EXPECT_EQ(HeapMemAvail(m), before) << "every strip is freed";
        EXPECT_EQ(s.loaded_picture.number, 0);
    });
    return loaded;
}

void ExpectStripsHoldThePicture(const Loaded& loaded, const ArticlePicture& picture, int strips) {
    // The strips in memory follow the height of the picture, rounded up: 200 rows give (200 + 15)
    // / 16 = 13. The parameter is the count the reader shows, which can be lower: with 160 rows
    // and a placement of 5, ten strips are loaded but strip_count is 5.
    ASSERT_EQ(loaded.strips.size(), static_cast<size_t>((picture.height + 15) / 16));
    EXPECT_EQ(loaded.picture.strip_count, strips);
    EXPECT_EQ(loaded.picture.width, picture.width);
    for (size_t k = 0; k < loaded.strips.size(); ++k) {
        const auto& strip = loaded.strips[k];
        // Every strip has 16 rows except perhaps the last: for 200 rows the strip with k = 12 gets
        // 200 - 192 = 8.
        const int rows = std::min<int>(16, picture.height - 16 * static_cast<int>(k));
        ASSERT_EQ(strip[0] | strip[1] << 8, picture.width);
        ASSERT_EQ(strip[2] | strip[3] << 8, rows);
        for (int r = 0; r < rows; ++r) {
            for (int x = 0; x < picture.width; ++x) {
                const uint8_t want = picture.pixels[static_cast<size_t>(16 * k + r) * picture.width + x];
                ASSERT_EQ(strip[4 + static_cast<size_t>(r) * picture.width + x], want + 160)
                    << "strip " << k + 1 << " row " << r << " x " << x;
            }
        }
    }
}

void ExpectPalette(const Loaded& loaded, const ArticlePicture& picture) {
    for (int i = 0; i < 71; ++i) {
        // The file has eight bits per component and the DAC takes six, so each value is divided by
        // 4 and 255 becomes 63.
        const uint8_t r = static_cast<uint8_t>(picture.palette[3 * i] / 4);
        const uint8_t g = static_cast<uint8_t>(picture.palette[3 * i + 1] / 4);
        const uint8_t b = static_cast<uint8_t>(picture.palette[3 * i + 2] / 4);
        EXPECT_EQ(loaded.palette[i].red, r) << i;
        EXPECT_EQ(loaded.palette[i].green, g) << i;
        EXPECT_EQ(loaded.palette[i].blue, b) << i;
        EXPECT_EQ(loaded.dac[3 * i], r) << i;
        EXPECT_EQ(loaded.dac[3 * i + 1], g) << i;
        EXPECT_EQ(loaded.dac[3 * i + 2], b) << i;
    }
}

PlacementTable OnePlacement(int n, int strips) {
    return PlacementsWithout(38, {{n, {38, static_cast<uint8_t>(strips), 10, 100, 0}}});
}

TEST(ArticlePictures, StripsRowsAndColours) {
    struct Case {
        uint16_t width, height;
        int placement_strips, strips, last_rows;
        const char* what;
    };
    const std::vector<Case> cases = {
        {100, 200, 13, 13, 8, "200 rows: 13 strips, the last of 8 rows"},
        {100, 208, 13, 13, 16, "208 rows: the last strip is whole"},
        {320, 16, 1, 1, 16, "one strip of the widest picture"},
        {2, 5, 1, 1, 5, "a tiny picture"},
        {60, 160, 5, 5, 16, "a placement of fewer strips than the picture holds"},
        {60, 32, 13, 2, 16, "a placement of more strips than the picture holds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReaderIssue issue;
        const ArticlePicture picture = MakeArticlePicture(c.width, c.height, 3);
        issue.AddPicture(6, picture);
        const Loaded loaded = LoadPicture("strips_" + std::to_string(&c - cases.data()), issue,
                                          OnePlacement(6, c.placement_strips), 6);
        EXPECT_EQ(loaded.picture.number, 6);
        EXPECT_EQ(loaded.picture.first_line, 10);
        EXPECT_EQ(loaded.picture.x, 100);
        EXPECT_EQ(loaded.picture.last_strip_rows, c.last_rows);
        ExpectStripsHoldThePicture(loaded, picture, c.strips);
        ExpectPalette(loaded, picture);
        EXPECT_GT(loaded.heap_used, 0u);
    }
}

TEST(ArticlePictures, ColoursZeroAndSeventyBecome160And230) {
    ReaderIssue issue;
    ArticlePicture picture = MakeArticlePicture(4, 2, 1);
    picture.pixels = {0, 70, 0, 70, 70, 0, 70, 0};
    // The member was encoded from the old pixels, so it has to be built again after they are
    // replaced.
    picture.member = fixture::EncodePcx(4, 2, picture.pixels, picture.palette);
    issue.AddPicture(2, picture);
    const Loaded loaded = LoadPicture("colours", issue, OnePlacement(2, 1), 2);
    ASSERT_EQ(loaded.strips.size(), 1u);
    // The first four bytes are width 4 and height 2, low byte first; then colour 0 appears as 160
    // and colour 70 as 230.
    const std::vector<uint8_t> want = {4, 0, 2, 0, 160, 230, 160, 230, 230, 160, 230, 160};
    EXPECT_EQ(loaded.strips[0], want);
}

// The image data ends three bytes before the first 4,096-byte block does: the palette comes
// partly from that block and partly from the next read.
TEST(ArticlePictures, PaletteAcrossABlockBoundary) {
    ArticlePicture picture;
    picture.width = 64;
    picture.height = 62;
    picture.pixels.resize(64 * 62);
    for (int y = 0; y < 62; ++y) {
        for (int x = 0; x < 64; ++x) picture.pixels[y * 64 + x] = static_cast<uint8_t>((x + y) % 2 ? 3 : 4);
    }
    // Without this run, 128 header bytes and 64 * 62 = 3,968 single-byte pixels would fill the
    // block exactly, and the marker would start the next one. Five pixels in two bytes save three,
    // which moves the marker to 4,093 and leaves two palette bytes in the first block.
    std::fill_n(picture.pixels.begin(), 5, uint8_t{7});  // one run of five: two bytes
    // Neighbouring bytes differ by 7, more than the division by 4 hides, so a palette byte lost or
    // repeated at the seam changes the colours after it.
    for (int i = 0; i < 768; ++i) picture.palette[i] = static_cast<uint8_t>(i * 7 + 3);
    picture.member = fixture::EncodePcx(64, 62, picture.pixels, picture.palette);
    ASSERT_EQ(picture.member[4093], 0x0C) << "the marker sits three bytes before the block's end";
    ReaderIssue issue;
    issue.AddPicture(9, picture);
    const Loaded loaded = LoadPicture("palette_split", issue, OnePlacement(9, 4), 9);
    ExpectStripsHoldThePicture(loaded, picture, 4);
    ExpectPalette(loaded, picture);
}

// Loading another picture frees the first one's strips.
TEST(ArticlePictures, AnotherPictureReplacesTheFirst) {
    ReaderIssue issue;
    issue.AddPicture(3, MakeArticlePicture(200, 150, 3));
    issue.AddPicture(4, MakeArticlePicture(100, 40, 4));
    PlacementTable placements = OnePlacement(3, 10);
    placements[4] = {38, 3, 40, 300, 0};
    uint32_t only_second = 0, both = 0;
    ReaderRun run("replace_picture", issue);
    run.Go([&](Machine& m, tn15::Tn15State& s) {
        s.placements = placements;
        const uint32_t before = HeapMemAvail(m);
        // The second picture is first measured alone. Loading it later over picture 3 must cost
        // the same; a higher figure would mean that strips of picture 3 were still allocated.
        tn15::LoadArticlePicture(m, s, 4);
        only_second = before - HeapMemAvail(m);
        tn15::FreeLoadedPicture(m, s);
        tn15::LoadArticlePicture(m, s, 3);
        tn15::LoadArticlePicture(m, s, 4);
        both = before - HeapMemAvail(m);
        EXPECT_EQ(s.loaded_picture.number, 4);
        EXPECT_EQ(s.loaded_picture.strip_count, 3);
        tn15::FreeLoadedPicture(m, s);
    });
    EXPECT_GT(only_second, 0u);
    EXPECT_EQ(both, only_second);
}

std::vector<uint8_t> WithHeader(std::vector<uint8_t> member, uint16_t x_min, uint16_t y_min,
                                uint16_t x_max, uint16_t y_max) {
    // The corners are four 16-bit words from byte 4 on, low byte first, and the member must be at
    // least 12 bytes long. The corners are inclusive, so a right edge of 321 with a left edge of 0
    // claims 322 columns.
    const uint16_t words[] = {x_min, y_min, x_max, y_max};
    for (int i = 0; i < 4; ++i) {
        member[4 + 2 * i] = static_cast<uint8_t>(words[i]);
        member[5 + 2 * i] = static_cast<uint8_t>(words[i] >> 8);
    }
    return member;
}

// Damaged picture members never make the reader read or write outside its blocks.
TEST(ArticlePictures, DamagedMembersAreBounded) {
    const std::vector<uint8_t> good = MakeArticlePicture(100, 48, 2).member;
    struct Case {
        const char* what;
        std::vector<uint8_t> member;
        int strips;
    };
    // Zero strips means the size was refused or no usable header was found: 65,536 does not fit in
    // 16 bits, 322 columns exceed 320, and 209 rows exceed 13 * 16 = 208. Once the size is
    // accepted, missing data does not reduce the count: 48 rows still give 3 strips. The 769 bytes
    // cut off are the marker and 256 colours.
    const std::vector<Case> cases = {
        {"a header that claims 65536 x 65536", WithHeader(good, 0, 0, 65535, 65535), 0},
        {"wider than the screen's half", WithHeader(good, 0, 0, 321, 47), 0},
        {"higher than 13 strips", WithHeader(good, 0, 0, 99, 208), 0},
        {"corners reversed", WithHeader(good, 50, 0, 10, 47), 0},
        {"ten bytes", std::vector<uint8_t>(good.begin(), good.begin() + 10), 0},
        {"an empty member", {}, 0},
        {"the data cut short", std::vector<uint8_t>(good.begin(), good.begin() + 300), 3},
        {"no palette", std::vector<uint8_t>(good.begin(), good.end() - 769), 3},
        {"runs that never end", [] {
             std::vector<uint8_t> m = WithHeader(std::vector<uint8_t>(128, 0), 0, 0, 319, 207);
             // Each 0xFF is a count byte for a run of 63, followed by another 0xFF as its value,
             // so the data never lines up with the end of a row of 320 pixels.
             m.resize(20000, 0xFF);
             return m;
         }(), 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReaderIssue issue;
        issue.AddArticle("KULT.DAT", ArticleMember(NumberedLines(40)));
        issue.members.push_back({"1.PCX", c.member});
        const PlacementTable placements = PlacementsWithout(38, {{1, {38, 13, 2, 100, 0}}});
        const Loaded loaded = LoadPicture("damaged_" + std::to_string(&c - cases.data()), issue, placements, 1);
        // The number is recorded even when no strip could be made.
        EXPECT_EQ(loaded.picture.number, 1);
        EXPECT_EQ(loaded.picture.strip_count, c.strips);
        EXPECT_EQ(loaded.strips.size(), static_cast<size_t>(c.strips));
        // The reader on such a picture shows the text and what the picture holds, and goes on.
        ReaderRun run("damaged_reader_" + std::to_string(&c - cases.data()), issue);
        run.prepare = [&](tn15::Tn15State& s) { s.placements = placements; };
        run.Key(keys::kDown, 400);  // top 2: the picture's lines are on the page
        run.Capture("page", 200);
        run.Key(keys::kEsc);
        run.Open(38);
        ASSERT_TRUE(run.returned);
        EXPECT_EQ(run.heap_after, run.heap_before);
        if (c.strips == 0) {
            // With no strips the page must look as it would in an issue without any picture, which
            // is what the empty ReaderIssue stands for. An empty difference means that the text
            // areas match.
            EXPECT_EQ(TextAreaDifference(run.session.Shot("page"),
                                         ExpectedTextArea(NumberedLines(40), 2, 38, ReaderIssue{}, placements)),
                      "");
        }
    }
}

}  // namespace
}  // namespace reader_screen
