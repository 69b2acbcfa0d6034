/*
 * Saves articles from inside the running reader and checks the resulting file byte by byte, or its
 * absence, together with the screen. The helpers build an awkward article and compute the file it
 * must produce. Each run queues its keys and clicks, ends with Esc and is played by Open; the
 * session directory is inspected only after that. The file name follows from the item number
 * alone, which lets a test put an older file or a directory in its place beforehand.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/tn15_screens/reader_run.h"
#include "tn15/save_article.h"

namespace reader_screen {
namespace {

// Lines that are easy to damage on the way to the file: non-ASCII bytes with trailing blanks, an
// empty line and one of 80 characters. Each must come out unchanged.
std::vector<std::string> LinesToSave() {
    std::vector<std::string> lines = NumberedLines(30);
    lines[2] = *Utf8ToBytes(CodePage::Cwi, "Árvíztűrő tükörfúrógép   ");  // CWI bytes, trailing blanks
    lines[3] = "";
    lines[4] = std::string(80, 'x');
    return lines;
}

std::string ExpectedFile(int item, const std::vector<std::string>& lines) {
    const std::string author(AsView(kIssueContent[item].author));
    const std::string subtitle(AsView(kIssueContent[item].subtitle));
    // Blanks push the subtitle to the right end of an 80-character line. Author and subtitle
    // together must not exceed 80, because the subtraction is unsigned and would wrap.
    std::string header = author + std::string(80 - author.size() - subtitle.size(), ' ') + subtitle;
    // The first line end closes the header, the other two leave two empty lines before the text.
    std::string file = header + "\r\n\r\n\r\n";
    for (const std::string& line : lines) file += line + "\r\n";
    return file;
}

std::string ReadText(const std::filesystem::path& path) {
    const auto bytes = fixture::ReadFile(path);
    return {bytes.begin(), bytes.end()};
}

TEST(SavingArticles, FileNameIsTheItemNumber) {
    EXPECT_EQ(tn15::SavedArticleName(38), "TN15#38.TXT");
    EXPECT_EQ(tn15::SavedArticleName(1), "TN15#1.TXT");
    EXPECT_EQ(tn15::SavedArticleName(100), "TN15#100.TXT");
}

// "P", "p" and the save button write the whole article, replacing an older file, and show
// nothing.
TEST(SavingArticles, KindOneArticleIsWrittenWithItsHeaderLine) {
    struct Case {
        const char* what;
        std::function<void(ReaderRun&)> save;
    };
    const std::vector<Case> cases = {
        {"P", [](ReaderRun& run) { run.Key(keys::kBigP); }},
        {"p", [](ReaderRun& run) { run.Key(keys::kSmallP); }},
        {"button", [](ReaderRun& run) { run.Click(kSaveButton); run.Park(); }},
    };
    const std::vector<std::string> lines = LinesToSave();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReaderIssue issue;
        issue.AddArticle("KULT.DAT", ArticleMember(lines));
        // Without the special case the first two runs would be named save_P and save_p, which
        // differ only in letter case.
        ReaderRun run(std::string("save_") + (c.what[0] == 'P' ? "big" : c.what), issue);
        run.prepare = [](tn15::Tn15State& s) { s.placements = PlacementsWithout(38); };
        // With 5000 old bytes in place, a save that appends or leaves the old file alone fails the
        // exact comparison below.
        fixture::WriteFile(run.session.dir() / "TN15#38.TXT", std::vector<uint8_t>(5000, 'z'));
        run.Key(keys::kDown, 400);
        run.Capture("before", 200);
        c.save(run);
        run.Capture("after", 200);
        run.Key(keys::kEsc);
        run.Open(38);
        ASSERT_TRUE(run.returned);
        EXPECT_EQ(ReadText(run.session.dir() / "TN15#38.TXT"), ExpectedFile(38, lines));
        EXPECT_EQ(run.session.Shot("after").frame.rgb, run.session.Shot("before").frame.rgb)
            << "saving shows nothing";
    }
}

// A story (kind 12) may not be saved: neither the key nor the disabled button writes a file.
TEST(SavingArticles, StoryWritesNothing) {
    ReaderIssue issue;
    issue.AddArticle("CSILL02.DAT", ArticleMember(NumberedLines(30)));
    ReaderRun run("save_story", issue);
    run.Key(keys::kBigP, 400);
    run.Key(keys::kSmallP);
    run.Click(kSaveButton);
    run.Park();
    run.Capture("after", 300);
    run.Key(keys::kEsc);
    run.Open(11);
    ASSERT_TRUE(run.returned);
    for (const auto& entry : std::filesystem::directory_iterator(run.session.dir())) {
        // Searching backwards from position 0 can match only at the start of the name, so a saved
        // file is caught whatever its item number.
        EXPECT_EQ(entry.path().filename().string().rfind("TN15#", 0), std::string::npos) << entry.path();
    }
    EXPECT_TRUE(tn15_test::ShowsButton(run.session.Shot("after"), 17, 377));
}

// A file that cannot be written is given up silently; the reader goes on.
TEST(SavingArticles, FailureIsSilent) {
    ReaderIssue issue;
    issue.AddArticle("KULT.DAT", ArticleMember(NumberedLines(30)));
    ReaderRun run("save_fails", issue);
    run.prepare = [](tn15::Tn15State& s) { s.placements = PlacementsWithout(38); };
    // A directory that already bears the file's name makes creating the file fail.
    std::filesystem::create_directories(run.session.dir() / "TN15#38.TXT");
    run.Key(keys::kBigP, 400);
    // Reaching top 2 shows that the reader still obeys keys after the failed save.
    run.Key(keys::kDown);
    run.Capture("after", 200);
    run.Key(keys::kEsc);
    run.Open(38);
    ASSERT_TRUE(run.returned);
    EXPECT_TRUE(std::filesystem::is_directory(run.session.dir() / "TN15#38.TXT"));
    EXPECT_EQ(TextAreaDifference(run.session.Shot("after"),
                                 ExpectedTextArea(NumberedLines(30), 2, 38, issue, PlacementsWithout(38))),
              "");
}

}  // namespace
}  // namespace reader_screen
