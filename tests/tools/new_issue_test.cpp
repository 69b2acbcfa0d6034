// `tnpack new`: the issue it writes builds at once, and both editions read its articles.
#include <gtest/gtest.h>

#include "tests/tools/author_support.h"

namespace {

using namespace author;

TEST(NewIssueTest, BuildsAndBothEditionsReadIt) {
    Folder dir;
    const fs::path issue = dir / "uj";
    const std::string tnpack = Quoted(TNPACK_EXE);
    // Works through the real programs: the new issue takes what it needs from the sample pack, is
    // built in its own folder as TN15.DAT, and is then opened there by both readers.
    const Ran made = RunCommand(tnpack + " new " + Quoted(issue.string()) + " --from " + Quoted(TN_PACK_FILE));
    ASSERT_EQ(made.code, 0) << made.err;
    EXPECT_NE(Slurp(issue / "manifest.txt").find("docs/authoring.md"), std::string::npos);
    const Ran build = RunCommand(tnpack + " build " + Quoted(issue.string()) + " -o " +
                                                 Quoted((issue / "TN15.DAT").string()));
    ASSERT_EQ(build.code, 0) << build.err;
    // A build that ends with code 0 may still print messages, so these are searched as well as the
    // exit code.
    EXPECT_EQ(build.err.find("cannot"), std::string::npos) << build.err;

    // The graphics edition opens both articles of the main menu and saves each (P).
    WriteText(dir / "tn15.txt", "wait 1000\nkey Enter\nwait 1000\nkey Space\nwait 1000\nkey Enter\nwait 1500\n"
                                "key P\nwait 500\nkey Esc\nwait 1000\nkey Down\nkey Enter\nwait 1500\nkey P\n"
                                "wait 500\nkey Esc\nwait 500\nquit\n");
    // The fixed seed and the scripted waits and keys make the run repeatable. The articles saved
    // with P land in the --dir folder as TN15#1.TXT and TN15#2.TXT.
    const Ran tn15 = RunCommand(Quoted(TN15_EXE) + " --headless --machine no-adlib --seed 5 --dir " +
                                                Quoted(issue.string()) + " --script " + Quoted((dir / "tn15.txt").string()));
    EXPECT_EQ(tn15.code, 0);
    EXPECT_EQ(tn15.err, "");
    // Saved articles keep the CWI code page, where \xA2 is the ó; the text edition's screen dump
    // below is compared in UTF-8.
    EXPECT_NE(Slurp(issue / "TN15#1.TXT").find("Kedves Olvas\xA2!"), std::string::npos);
    EXPECT_NE(Slurp(issue / "TN15#2.TXT").find("Zsetonok"), std::string::npos);

    // The text edition, with a VGA for its title picture, shows the first one.
    WriteText(dir / "tn15b.txt", "wait 1000\nkey Space\nwait 1000\nkey Enter\nwait 1000\ntextdump article.txt\n"
                                 "key Esc\nwait 500\nkey Down\nkey Enter\nwait 1000\ntextdump credits.txt\nquit\n");
    // The dumps are looked for in the test's folder, not in the issue that --dir names.
    const Ran tn15b = RunCommand(Quoted(TN15B_EXE) + " --headless --seed 5 --dir " + Quoted(issue.string()) +
                                                 " --script " + Quoted((dir / "tn15b.txt").string()) + " S V 1");
    EXPECT_EQ(tn15b.code, 0);
    EXPECT_EQ(tn15b.err, "");
    EXPECT_NE(Slurp(dir / "article.txt").find("Kedves Olvasó!"), std::string::npos) << Slurp(dir / "article.txt");
    EXPECT_NE(Slurp(dir / "credits.txt").find("Zsetonok"), std::string::npos) << Slurp(dir / "credits.txt");
}

// Refusal ends with code 1, unlike the 2 of a usage error. The checks after it show that the
// folder was left as it was: no manifest was added and the file in it is unchanged.
TEST(NewIssueTest, NeverWritesIntoAFolderThatHoldsSomething) {
    Folder dir;
    WriteText(dir / "kept.txt", "mine");
    const Ran made = RunCommand(Quoted(TNPACK_EXE) + " new " + Quoted(dir.path().string()) + " --from " +
                                                Quoted(TN_PACK_FILE));
    EXPECT_EQ(made.code, 1);
    EXPECT_NE(made.err.find("not an empty folder"), std::string::npos) << made.err;
    EXPECT_FALSE(fs::exists(dir / "manifest.txt"));
    EXPECT_EQ(Slurp(dir / "kept.txt"), "mine");
}

}  // namespace
