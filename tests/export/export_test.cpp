/*
 * Exports whole packs to a web site and an EPUB book and checks the files that come out. Some
 * tests call ReadIssueForExport and then WriteSite or MakeEpub on the issue it filled; others run
 * the tnpack program through the shell and read its exit status and messages. The sample pack
 * serves as the good case, a copy with spoiled members and a small foreign pack as the hard ones.
 * Expected pages are worked out from the content table, the placements and the article sources, so
 * a change to the issue's content can move the fixed counts here. Output goes to a folder made
 * afresh for the running test.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "pack/content_table.h"
#include "pack/pack.h"
#include "tests/support/fixture_issue.h"
#include "tools/export/epub_book.h"
#include "tools/export/html_site.h"
#include "tools/export/issue_export.h"
#include "tools/pack/pack_file.h"
#include "tools/text/cwi.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSamplePack = TN_PACK_FILE;

// Binary mode keeps the bytes of fonts and tunes as they are. A file that cannot be opened reads
// as an empty string, so a check that some text is absent also passes for a missing page and needs
// a positive check on the same page beside it.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Returns the first capture group of each match, in text order, so a pattern needs a group even
// when the whole match is wanted, as in (alt="").
std::vector<std::string> Matches(const std::string& text, const std::string& pattern) {
    std::vector<std::string> out;
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1]);
    return out;
}

// Gives a test its own folder, named after the process and the test, so that tests running at the
// same time do not share files. TearDown deletes it, failed or not; to look at the output of a
// failure, keep it from running.
class ExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("tn_export_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A killed run leaves its folder behind, and a later process may get the same number, so
        // old content goes first.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
};

// Two seconds keep the rendering short and still give tune files above the 2000 bytes the sample
// test asks for.
ExportOptions ShortTunes() {
    ExportOptions options;
    options.tune_seconds = 2;
    return options;
}

TEST_F(ExportTest, SampleSiteHasEveryArticlePictureAndTuneInTheMenusOrder) {
    ExportIssue issue;
    std::string error;
    ASSERT_TRUE(ReadIssueForExport(kSamplePack, ShortTunes(), issue, error)) << error;
    EXPECT_EQ(issue.skipped, std::vector<std::string>{});
    ASSERT_TRUE(WriteSite(issue, dir_ / "site", error)) << error;
    const fs::path site = dir_ / "site";

    // The index links every article row of the content table, in record order within its menu,
    // the menus in the order the main menu opens them.
    std::vector<std::string> expected;
    // A lambda cannot name itself, so it is handed itself as `self`; the written return type is
    // what lets the body call it before its end. Submenus are opened only from the main menu, so
    // the walk goes one level down and cannot circle. A submenu row's target holds the number of
    // its menu as text.
    const auto rows = [&](const auto& self, int menu) -> void {
        for (int item = 1; item <= kContentItems; ++item) {
            const MenuItem& record = kIssueContent[item];
            if (record.menu != menu) continue;
            if (IsArticleKind(record.kind)) expected.push_back("item-" + std::to_string(item) + ".html");
            if (record.kind == ItemKind::Submenu && menu == kMainMenu)
                self(self, std::atoi(std::string(AsView(record.target)).c_str()));
        }
    };
    rows(rows, kMainMenu);
    const std::string index = ReadText(site / "index.html");
    EXPECT_EQ(Matches(index, "href=\"(item-[0-9]+\\.html)\""), expected);
    // The fixed count guards against a walk and an index that agree because both are empty or both
    // lack the same rows.
    EXPECT_EQ(expected.size(), 47u);
    EXPECT_NE(index.find("<html lang=\"hu\">"), std::string::npos);
    EXPECT_NE(index.find(CwiToUtf8(AsView(kIssueContent[3].title))), std::string::npos) << "a submenu's name";

    // Each placement's picture on its article's page, with the description the manifest gives.
    for (int n = 1; n <= kPlacementCount; ++n) {
        // The placement's number names the picture file and its item names the page: placement 5
        // belongs to item 38, so item-38.html must show pictures/5.png.
        const std::string page = ReadText(site / ("item-" + std::to_string(kIssuePlacements[n].item) + ".html"));
        const std::string png = "pictures/" + std::to_string(n) + ".png";
        EXPECT_NE(page.find("src=\"" + png + "\""), std::string::npos) << png;
        EXPECT_TRUE(fs::file_size(site / png) > 100) << png;
    }
    const std::string kult = ReadText(site / "item-38.html");
    EXPECT_NE(kult.find("src=\"pictures/5.png\" alt=\"Éjszakai panelház"), std::string::npos);
    // Every picture has a non-empty alternative text.
    for (const std::string& page : {index, kult}) EXPECT_EQ(Matches(page, "(alt=\"\")").size(), 0u);

    // Every article's text as its author wrote it: each source paragraph is one paragraph of the
    // page and each line kept as it stands one line of a kept block, whatever the layout did
    // around the pictures.
    const auto unescape = [](std::string text) {
        // &amp; must come last. A source text of &lt; stands in the page as &amp;lt; and has to
        // come back as &lt;; with &amp; replaced first, the &lt; pass would turn it into a bare <
        // sign.
        for (const auto& [entity, c] : {std::pair{"&quot;", "\""}, {"&#39;", "'"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}})
            text = std::regex_replace(text, std::regex(entity), c);
        return text;
    };
    for (const std::string& link : expected) {
        // Skips the five characters of "item-"; atoi stops at the dot, so item-38.html gives 38.
        const int item = std::atoi(link.c_str() + 5);
        const std::string member(AsView(kIssueContent[item].target));
        std::vector<std::string> paragraphs, kept;
        std::istringstream source(ReadText(fs::path(TN_SOURCE_DIR) / "issue/articles" /
                                           (member.substr(0, member.find('.')) + ".txt")));
        for (std::string line; std::getline(source, line);) {
            // Two leading spaces mark a line to be kept as it stands, compared without its
            // trailing blanks. Other lines that are not empty are one whole paragraph each, since
            // the sources are not wrapped.
            if (line.starts_with("  ")) kept.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
            else if (!line.empty()) paragraphs.push_back(line);
        }
        const std::string page = ReadText(site / link);
        std::vector<std::string> shown, shown_kept;
        for (const std::string& p : Matches(page, "<p>([^<]*)</p>")) shown.push_back(unescape(p));
        // getline writes straight into a new last element, so the call that fails at the end of a
        // block leaves an empty string behind: a block of two lines adds three elements. The erase
        // below removes these before the comparison.
        for (const std::string& block : Matches(page, "<pre>([^<]*)</pre>"))
            for (std::istringstream lines(unescape(block)); std::getline(lines, shown_kept.emplace_back());) {}
        // Runs to the longer of the two lists and puts an empty string for the missing side, so a
        // lost or extra paragraph is reported with its place.
        for (std::size_t i = 0; i < std::max(shown.size(), paragraphs.size()); ++i)
            ASSERT_EQ(i < shown.size() ? shown[i] : "", i < paragraphs.size() ? paragraphs[i] : "")
                << member << ", paragraph " << i + 1;
        std::erase(shown_kept, "");
        EXPECT_EQ(shown_kept, kept) << member;
    }
    EXPECT_NE(kult.find("<pre>  Az Illúzió</pre>"), std::string::npos) << "a kept line";

    // The title pictures, the tunes with their titles, the style sheet and its web font.
    const std::string titles = ReadText(site / "kepek.html");
    for (const char* picture : {"aaa6", "tn15", "tn15_3", "proba3", "aaa7", "c1", "scroll2", "scroll3"})
        EXPECT_NE(titles.find(std::string("pictures/") + picture + ".png"), std::string::npos) << picture;
    const std::string tunes = ReadText(site / "zenegep.html");
    // The pattern fixes the order of the attributes too, so moving one in the writer makes this
    // count 0.
    EXPECT_EQ(Matches(tunes, "<audio controls=\"controls\" preload=\"metadata\" src=\"(tunes/[a-z0-9]+\\.ogg)\"").size(), 10u);
    EXPECT_NE(tunes.find("Dangerous Mission (Hertz)"), std::string::npos);
    EXPECT_NE(tunes.find("Shelter (ismeretlen szerző)"), std::string::npos);
    for (const ExportTune& tune : issue.tunes) {
        // An Ogg stream opens with OggS, and the Vorbis headers carry the codec's name as plain
        // text, so both can be found without decoding.
        const std::string ogg = ReadText(site / tune.file);
        EXPECT_TRUE(ogg.starts_with("OggS")) << tune.file;
        EXPECT_NE(ogg.find("vorbis"), std::string::npos) << tune.file;
        EXPECT_GT(ogg.size(), 2000u) << tune.file << " is silence";
    }
    const std::string css = ReadText(site / "style.css");
    EXPECT_NE(css.find("url(\"font.ttf\")"), std::string::npos);
    EXPECT_NE(css.find("background: #280028"), std::string::npos) << "the menu background";
    const std::string font = ReadText(site / "font.ttf");
    // The length is given because the literal starts with a zero byte; without it the string would
    // be empty. These four bytes open a TrueType font.
    EXPECT_EQ(font.substr(0, 4), std::string("\0\1\0\0", 4));
}

// Spoils five members, each in its own way, and expects the export to succeed, name what it
// skipped and leave no link to it. A file that is no pack at all must instead fail before its
// output folder is made.
TEST_F(ExportTest, DamagedMembersAreLeftOutWithAMessageAndTheRestIsWritten) {
    PackFile sample;
    std::string error;
    ASSERT_TRUE(ReadPackFile(kSamplePack, sample, error)) << error;
    std::vector<PackMember> members;
    // Directory entries count from 1, so the loop includes `count` itself.
    for (uint16_t i = 1; i <= sample.directory.count; ++i) {
        const std::string name(AsView(sample.directory.entries[i].name));
        const std::span<const uint8_t> bytes = MemberBytes(sample, i);
        if (name == "ARMS.DAT") continue;                        // missing article
        // Five bytes end inside the 128-byte PCX header. The 700 bytes left of AAA6.PCX hold the
        // header but are fewer than the 769 that the palette and its marker take.
        if (name == "5.PCX") members.push_back({name, {10, 5, 1, 8, 0xFF}});  // cut short
        else if (name == "KAKUKK2.AMD") members.push_back({name, {1, 2, 3}});  // no module
        else if (name == "TNCHARS2.DAT") members.push_back({name, {0, 0}});    // no font
        else if (name == "AAA6.PCX") members.push_back({name, std::vector<uint8_t>(bytes.begin(), bytes.begin() + 700)});
        else members.push_back({name, {bytes.begin(), bytes.end()}});
    }
    std::vector<uint8_t> pack;
    ASSERT_TRUE(WritePack(members, pack, error)) << error;
    const fs::path damaged = dir_ / "TN15.DAT";
    ASSERT_TRUE(WriteFileBytes(damaged, pack, error));

    // Through the program, as a user runs it.
    const fs::path site = dir_ / "site", book = dir_ / "tn15.epub", messages = dir_ / "messages.txt";
    const std::string command = std::string(TNPACK_EXE) + " export " + damaged.string() + " --html " +
                                site.string() + " --epub " + book.string() + " --tune-seconds 1 2>" +
                                messages.string() + " >/dev/null";
    // Members left out do not make the run fail; they show only in the messages.
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadText(messages);
    const std::string told = ReadText(messages);
    for (const char* member : {"ARMS.DAT: not in the pack", "5.PCX", "KAKUKK2.AMD", "TNCHARS2.DAT", "AAA6.PCX"})
        EXPECT_NE(told.find(std::string("skipped ") + member), std::string::npos) << member << "\n" << told;
    EXPECT_NE(told.find("5 members left out"), std::string::npos) << told;

    const std::string index = ReadText(site / "index.html");
    // One less than the 47 of the whole sample: the row of ARMS.DAT stays in the index as plain
    // text marked missing, without a link.
    EXPECT_EQ(Matches(index, "href=\"(item-[0-9]+\\.html)\"").size(), 46u);
    EXPECT_NE(index.find("Arms and Equipment Guide (FK&amp;S)-ismertető <span class=\"missing\">"), std::string::npos);
    EXPECT_FALSE(fs::exists(site / "item-28.html"));
    // The picture that stays, 10.png, is checked on the same page to show that the page was
    // written and lost just the damaged one.
    EXPECT_EQ(ReadText(site / "item-38.html").find("pictures/5.png"), std::string::npos);
    EXPECT_NE(ReadText(site / "item-38.html").find("pictures/10.png"), std::string::npos);
    EXPECT_FALSE(fs::exists(site / "tunes/kakukk2.ogg"));
    EXPECT_TRUE(fs::exists(site / "tunes/airstrik.ogg"));
    // Another of the pack's fonts stands in for the default one.
    EXPECT_NE(ReadText(site / "style.css").find("tnchars0"), std::string::npos);
    EXPECT_TRUE(fs::file_size(book) > 1000);

    // A pack the programs refuse is an error, and nothing is written.
    const fs::path foreign = dir_ / "FOREIGN.DAT";
    ASSERT_TRUE(WriteFileBytes(foreign, std::vector<uint8_t>(100, 'x'), error));
    const std::string refused = std::string(TNPACK_EXE) + " export " + foreign.string() + " --html " +
                                (dir_ / "none").string() + " 2>" + messages.string();
    EXPECT_NE(std::system(refused.c_str()), 0);
    // The refusal has to come before the output folder is created, so a wrong file leaves nothing
    // to clean up.
    EXPECT_FALSE(fs::exists(dir_ / "none"));
    EXPECT_NE(ReadText(messages).find("tnpack export: "), std::string::npos);
}

TEST_F(ExportTest, OutputsNeverGoThroughALinkInsideTheFolder) {
    ExportIssue issue;
    std::string error;
    ExportOptions options = ShortTunes();
    // Tunes play no part in where files are written, so rendering them is left out.
    options.tunes = false;
    ASSERT_TRUE(ReadIssueForExport(kSamplePack, options, issue, error)) << error;
    const fs::path site = dir_ / "site", outside = dir_ / "outside";
    fs::create_directories(site);
    fs::create_directories(outside);
    fs::create_directory_symlink(outside, site / "pictures");
    EXPECT_FALSE(WriteSite(issue, site, error));
    EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
    // An error alone would not do: files could have gone through the link before it was noticed.
    EXPECT_TRUE(fs::is_empty(outside));

    // A link at a page's name is refused, and the file it points to stays as it was.
    fs::remove(site / "pictures");
    const fs::path victim = outside / "victim.txt";
    ASSERT_TRUE(WriteFileBytes(victim, std::vector<uint8_t>{'k', 'e', 'e', 'p'}, error));
    // create_symlink throws when the name exists, so this line also needs the refused first
    // attempt to have left no index.html.
    fs::create_symlink(victim, site / "index.html");
    EXPECT_FALSE(WriteSite(issue, site, error));
    EXPECT_NE(error.find("index.html"), std::string::npos) << error;
    // The link must still be a link, so replacing it with a real page fails the test as well as
    // writing through it.
    EXPECT_TRUE(fs::is_symlink(site / "index.html"));
    EXPECT_EQ(ReadText(victim), "keep");
}

TEST_F(ExportTest, BookHoldsTheMimetypeFirstStoredAndTheIssuesMetadata) {
    ExportIssue issue;
    std::string error;
    ExportOptions options = ShortTunes();
    options.tunes = false;
    ASSERT_TRUE(ReadIssueForExport(kSamplePack, options, issue, error)) << error;
    std::vector<uint8_t> epub;
    // The time is passed in and not taken from the clock, so the same text can be looked for in
    // the package document below.
    ASSERT_TRUE(MakeEpub(issue, "1996-05-01T12:00:00Z", epub, error)) << error;
    const std::string zip(epub.begin(), epub.end());
    // The first local header: stored (method 0), name "mimetype", then its text at offset 38.
    ASSERT_GT(zip.size(), 60u);
    EXPECT_EQ(zip.substr(0, 4), "PK\x03\x04");
    // Bytes 8 and 9 are the two halves of the method field; both must be 0 for a stored entry.
    EXPECT_EQ(zip[8], 0);
    EXPECT_EQ(zip[9], 0);
    EXPECT_EQ(zip.substr(30, 8), "mimetype");
    // The fixed part of the header is 30 bytes and the name 8, so the text starts at 38 only if
    // the header has no extra field.
    EXPECT_EQ(zip.substr(38, 20), "application/epub+zip");
    EXPECT_EQ(issue.editors, (std::vector<std::string>{"Gyík", "Dervo"})) << "the credits' editors";

    // The package document and the navigation are deflated: unpack them with the system's unzip.
    const fs::path file = dir_ / "book.epub";
    ASSERT_TRUE(WriteFileBytes(file, epub, error));
    const fs::path out = dir_ / "unpacked";
    // The unpacking is done by python3's zipfile module, so python3 must be on the path. The steps
    // are joined with &&, so a failure in one gives the status checked below.
    const std::string unzip = "cd " + dir_.string() + " && mkdir -p unpacked && cd unpacked && "
                              "python3 -c \"import zipfile,sys; zipfile.ZipFile(sys.argv[1]).extractall()\" " +
                              file.string();
    ASSERT_EQ(std::system(unzip.c_str()), 0);
    const std::string opf = ReadText(out / "OEBPS/content.opf");
    EXPECT_NE(opf.find("<dc:title id=\"title\">Tavir Nolke XV.</dc:title>"), std::string::npos);
    EXPECT_NE(opf.find("<dc:language>hu</dc:language>"), std::string::npos);
    // The closing < makes 15 the whole value; 150 would not match.
    EXPECT_NE(opf.find("property=\"group-position\">15<"), std::string::npos);
    EXPECT_NE(opf.find(">Gyík</dc:creator>"), std::string::npos);
    EXPECT_NE(opf.find("1996-05-01T12:00:00Z"), std::string::npos);
    const std::string nav = ReadText(out / "OEBPS/nav.xhtml");
    EXPECT_EQ(Matches(nav, "href=\"(item-[0-9]+)\\.xhtml\"").size(), 47u);
    for (int n = 1; n <= kPlacementCount; ++n)
        EXPECT_TRUE(fs::exists(out / "OEBPS/pictures" / (std::to_string(n) + ".png"))) << n;
}

}  // namespace

namespace {

// A stored article member from CWI lines, ended as a foreign pack might end them.
std::vector<uint8_t> ArticleMember(const std::vector<std::string>& lines, const std::string& end) {
    std::vector<uint8_t> member;
    for (const std::string& line : lines) {
        // The line is scrambled by itself and `end` follows as plain bytes, after the last line
        // too. An empty line adds just its ending, which is how a blank line gets into the member.
        const std::string stored = ScrambleText(line);
        member.insert(member.end(), stored.begin(), stored.end());
        member.insert(member.end(), end.begin(), end.end());
    }
    return member;
}

TEST_F(ExportTest, ForeignPackWithFewMembersGivesASiteAndAValidBook) {
    // The test issue's title pictures, fonts and unplayable tunes, two articles wrapped at 60
    // columns with bare carriage returns, and nothing else.
    std::vector<fixture::Member> members = fixture::IssueMembers();
    // The bytes above 7F are CWI letters. A \x escape takes in every hex digit after it, so a
    // letter from a to f right behind one would need the literal split in two.
    members.push_back({"BEVEZETO.DAT", ArticleMember({"Egy r\x82gi sz\xA0m, amelyet valaki hatvan oszlopra t\x94rdelt",
                                                     "egyszer, \x82s az\xA2ta is \xA1gy maradt.", "", "  Vers sora",
                                                     "  m\xA0sodik sora"}, "\r")});
    // One line of 100 columns, to be cut to 80 on the page, with extra line feeds after it that
    // must not upset the reading.
    members.push_back({"KULT.DAT", ArticleMember({std::string(100, 'k')}, "\r\n\n\n")});
    const fs::path pack = dir_ / "FOREIGN.DAT";
    fixture::WriteFile(pack, fixture::BuildPack(members));

    const fs::path site = dir_ / "site", book = dir_ / "foreign.epub", messages = dir_ / "messages.txt";
    const std::string command = std::string(TNPACK_EXE) + " export " + pack.string() + " --html " + site.string() +
                                " --epub " + book.string() + " --tune-seconds 1 >/dev/null 2>" + messages.string();
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadText(messages);
    EXPECT_NE(ReadText(messages).find("skipped KAKUKK2.AMD"), std::string::npos);
    EXPECT_NE(ReadText(messages).find("skipped ARMS.DAT: not in the pack"), std::string::npos);
    const std::string index = ReadText(site / "index.html");
    // Two article members are in this pack, so of the 47 article rows just these two become links.
    EXPECT_EQ(Matches(index, "href=\"(item-[0-9]+\\.html)\""), (std::vector<std::string>{"item-1.html", "item-38.html"}));
    const std::string article = ReadText(site / "item-1.html");
    EXPECT_NE(article.find("<p>Egy régi szám, amelyet valaki hatvan oszlopra tördelt egyszer, és azóta is így maradt.</p>"),
              std::string::npos) << article;
    // Both indented lines share one block, and no line break stands before the closing tag.
    EXPECT_NE(article.find("<pre>  Vers sora\n  második sora</pre>"), std::string::npos) << article;
    EXPECT_NE(ReadText(site / "item-38.html").find("<p>" + std::string(80, 'k') + "</p>"), std::string::npos);
    EXPECT_NE(ReadText(site / "kepek.html").find("pictures/aaa6.png"), std::string::npos);
    EXPECT_FALSE(fs::exists(site / "zenegep.html")) << "no tune plays";

    const char* jar = "/usr/share/java/epubcheck.jar";
    // GTEST_SKIP leaves the test here, so checks that do not need the validator belong above it.
    if (!fs::exists(jar)) GTEST_SKIP() << "epubcheck is not installed";
    // Overwrites the export's messages, which were read above, with the validator's report for the
    // failure text.
    const std::string check = std::string("java -jar ") + jar + " " + book.string() + " >" + messages.string() + " 2>&1";
    EXPECT_EQ(std::system(check.c_str()), 0) << ReadText(messages);
}

}  // namespace
