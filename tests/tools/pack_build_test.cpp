/*
 * Builds packs from issue folders and checks them from several sides: read by the programs' own
 * pack code on a simulated machine, decoded by the tools, extracted and built again, and run
 * through CheckPack. Most tests start from the fixture issue, either directly or as a copy with
 * another manifest, and write only into a temporary folder of their own. Round trips compare whole
 * packs byte for byte, so the order of members and odd or repeated names must survive too. The
 * last tests use the sample pack and start tnpack itself through the shell.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "machine/host_api.h"
#include "pack/content_table.h"
#include "pack/pcx.h"
#include "tests/support/run_on_machine.h"
#include "tools/pack/member_checks.h"
#include "tools/pack/named_members.h"
#include "tools/pack/pack_build.h"
#include "tools/pack/pack_extract.h"
#include "tools/pack/pack_report.h"

namespace {

namespace fs = std::filesystem;

// Read in place by BuildFixture; tests that need another manifest work on the copy IssueWith
// makes, so the fixture itself stays unchanged.
const fs::path kFixtureIssue = fs::path(TN_FIXTURE_DIR) / "issue";

// Interface bitmaps from a recipe holding one byte value.
bool FakeThings(const fs::path& source, std::vector<uint8_t>& things, std::string& error) {
    std::vector<uint8_t> recipe;
    if (!ReadFileBytes(source, recipe, error)) return false;
    things.assign(kThingsBytes, static_cast<uint8_t>(std::atoi(reinterpret_cast<const char*>(recipe.data()))));
    return true;
}

// Sets only the hook for interface bitmaps. The picture painter and the tune compiler stay unset,
// and the cases that expect "no picture painter" and "no tune compiler" depend on that.
MemberHooks TestHooks() {
    MemberHooks hooks;
    hooks.make_things = FakeThings;
    return hooks;
}

// Gives each test a folder of its own, removed before and after it runs.
class PackBuildTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number and the test's name keep tests that run at the same time in separate
        // processes out of each other's folders.
        dir_ = fs::temp_directory_path() /
               ("pack_build_test_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was broken off may have left a folder of the same name, whose files would
        // disturb the tests that count or list files.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // A failed build is recorded with EXPECT, so the function still returns what it has and the
    // caller goes on with it.
    BuildOutput BuildFixture() {
        BuildOutput out;
        std::string error;
        EXPECT_TRUE(BuildPackFromFolder(kFixtureIssue, TestHooks(), out, error)) << error;
        return out;
    }

    // A copy of the fixture issue whose manifest is `manifest`.
    fs::path IssueWith(const std::string& manifest) {
        const fs::path issue = dir_ / "issue";
        // Overwriting lets a test call this repeatedly, once for each case. Files a test added to
        // the copy itself, such as long.txt, stay there between calls.
        fs::copy(kFixtureIssue, issue, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        // The unnamed stream is closed at the end of this statement, so the manifest is fully
        // written before the path is returned.
        std::ofstream(issue / "manifest.txt", std::ios::trunc) << manifest;
        return issue;
    }

    fs::path dir_;
};

// Keeps the fixture complete: the tests that build it cover a member kind only as long as the
// manifest has an entry for it. Eight kinds with one entry each are also the eight members
// expected in the next test.
TEST_F(PackBuildTest, FixtureIssueHasOneMemberOfEveryKind) {
    Manifest manifest;
    std::string error;
    ASSERT_TRUE(ReadManifest(kFixtureIssue / "manifest.txt", manifest, error)) << error;
    for (MemberKind kind : {MemberKind::Article, MemberKind::Picture, MemberKind::ArticlePicture,
                            MemberKind::Font, MemberKind::AdapterFont, MemberKind::Things,
                            MemberKind::Tune, MemberKind::Raw})
        EXPECT_EQ(std::count_if(manifest.entries.begin(), manifest.entries.end(),
                                [&](const ManifestEntry& e) { return e.kind == kind; }),
                  1)
            << MemberKindName(kind);
}

TEST_F(PackBuildTest, ProgramsFindEveryMemberByteExact) {
    const BuildOutput out = BuildFixture();
    ASSERT_EQ(out.members.size(), 8u);
    std::string error;
    // The machine's folder is dir_, and the programs' directory reader finds the pack there under
    // the name TN15.DAT.
    ASSERT_TRUE(WriteFileBytes(dir_ / "TN15.DAT", out.pack, error));
    MachineConfig config;
    config.dir = dir_.string();
    MachinePtr m = CreateMachine(config);
    // The pack is read inside the simulated machine. A failing ASSERT leaves only this lambda, and
    // the outcome's reason is checked afterwards to catch a run that ended for some other cause.
    const RunOutcome outcome = fixture::RunOnMachine(*m, [&](Machine& machine) {
        PackDirectory dir;
        ReadPackDirectory(machine, dir);
        ASSERT_EQ(dir.count, out.members.size());
        for (const PackMember& member : out.members) {
            DosHandle file = -1;
            const uint16_t entry = OpenPackMember(machine, dir, file, member.name);
            // The buffer takes its size from the pack's directory, not from the member built, so a
            // wrong size there shows up in the comparison of the bytes.
            std::vector<uint8_t> bytes(dir.entries[entry].size_bytes);
            EXPECT_EQ(DosRead(machine, file, bytes), static_cast<int32_t>(bytes.size()));
            EXPECT_EQ(bytes, member.bytes) << member.name;
            DosClose(machine, file);
        }
    });
    EXPECT_TRUE(outcome.reason.empty()) << outcome.reason;
}

TEST_F(PackBuildTest, MembersHaveTheirFormats) {
    const BuildOutput out = BuildFixture();
    // Returns a reference into out, which must outlive it; the explicit return type prevents a
    // copy. An unknown name is recorded as a failure and answered with the first member, so that
    // there is still something to refer to.
    auto member = [&](std::string_view name) -> const std::vector<uint8_t>& {
        for (const PackMember& m : out.members)
            if (m.name == name) return m.bytes;
        ADD_FAILURE() << name;
        return out.members.front().bytes;
    };
    // 256 glyphs of 8x16 pixels, one byte a row, make 256 * 16 = 4096 bytes.
    EXPECT_EQ(member("TNCHARS0.DAT").size(), 4096u);
    EXPECT_EQ(member("TNADAPT.DAT").size(), 4096u);
    EXPECT_EQ(member("TNTHINGS.DAT").size(), kThingsBytes);
    // Any position would do: FakeThings fills the whole block with the number from the recipe,
    // here 42.
    EXPECT_EQ(member("TNTHINGS.DAT")[100], 42);
    std::vector<uint8_t> tune;
    std::string error;
    ASSERT_TRUE(ReadFileBytes(kFixtureIssue / "tune.amd", tune, error));
    EXPECT_EQ(member("KAKUKK2.AMD"), tune);

    PcxImage picture;
    ASSERT_TRUE(DecodePcxImage(member("2.PCX"), picture, error)) << error;
    EXPECT_EQ(picture.width, 100u);
    // 170 rows make ten full strips of 16 and one of 10 rows. That is eleven strips, as placement
    // 2 has.
    EXPECT_EQ(picture.height, 170u);
    EXPECT_LE(*std::max_element(picture.pixels.begin(), picture.pixels.end()), 70);
    ASSERT_TRUE(DecodePcxImage(member("AAA6.PCX"), picture, error)) << error;
    EXPECT_EQ(picture.width, 64u);

    // The article runs beside picture 2 (placement 2: item 1, lines 5-15, x 392, 100 wide), on
    // its wider left side, up to the blank column before the picture's column 49.
    const std::vector<std::string> lines = ArticleLines(member("BEVEZETO.DAT"));
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_GT(lines[4].size(), 40u);
    // Pixel 392 divided by 8 is column 49, counted from 0. Column 48 stays blank, which leaves
    // columns 0 to 47, or 48 characters. The line numbers count from 1, hence the line - 1.
    for (int line = 5; line <= 15; ++line) EXPECT_LE(lines[line - 1].size(), 48u) << line;
    // Only two sorts of note are expected from the fixture, on lines that stay blank and on
    // converted pictures; another sort fails the test.
    for (const std::string& note : out.notes)
        EXPECT_TRUE(note.find("stay blank") != std::string::npos || note.find(": converted ") != std::string::npos)
            << note;
}

TEST_F(PackBuildTest, ExtractThenBuildGivesTheSameBytes) {
    const BuildOutput out = BuildFixture();
    PackFile pack;
    std::string error;
    ASSERT_TRUE(DecodePackFile(out.pack, pack, error)) << error;
    ASSERT_TRUE(ExtractPack(pack, dir_ / "x", {}, error)) << error;
    EXPECT_TRUE(fs::exists(dir_ / "x" / "text" / "BEVEZETO.DAT.txt"));
    EXPECT_TRUE(fs::exists(dir_ / "x" / "png" / "2.PCX.png"));
    EXPECT_TRUE(fs::exists(dir_ / "x" / "png" / "AAA6.PCX.png"));
    BuildOutput again;
    // No hooks are needed this time, although the fixture's own manifest needs one for its
    // interface bitmaps: what was extracted builds without them.
    ASSERT_TRUE(BuildPackFromFolder(dir_ / "x", {}, again, error)) << error;
    EXPECT_EQ(again.pack, out.pack);
}

TEST_F(PackBuildTest, ExtractKeepsOddNamesInsideTheFolder) {
    std::vector<uint8_t> pack;
    std::string error;
    // Covers a path that climbs out of the folder, two names that differ only in case, the same
    // name twice, an empty name, and one with a space, a hash sign and a backslash. Each member
    // holds a different byte, so a mix-up would change the rebuilt pack.
    ASSERT_TRUE(WritePack({{"../EVIL", {1}}, {"A.DAT", {2}}, {"a.dat", {3}}, {"", {4}}, {"A.DAT", {5}},
                           {"SP ACE#\\", {6}}},
                          pack, error));
    PackFile file;
    ASSERT_TRUE(DecodePackFile(pack, file, error)) << error;
    ASSERT_TRUE(ExtractPack(file, dir_ / "x", {}, error)) << error;
    for (const auto& entry : fs::recursive_directory_iterator(dir_))
        EXPECT_EQ(entry.path().string().rfind(dir_.string(), 0), 0u);
    // Joined to the folder x as it stands, "../EVIL" would end up here.
    EXPECT_FALSE(fs::exists(dir_ / "EVIL"));
    BuildOutput again;
    ASSERT_TRUE(BuildPackFromFolder(dir_ / "x", {}, again, error)) << error;
    // Equal bytes mean that the manifest kept the original names, the repeated one included, even
    // where the files had to be called something else.
    EXPECT_EQ(again.pack, pack);
}

// Names that a fallback or a temporary file could share with another member: each member still
// lands in a file of its own and the manifest builds the same pack.
TEST_F(PackBuildTest, ExtractGivesEveryMemberAFileOfItsOwn) {
    std::vector<uint8_t> pack;
    std::string error;
    // BAD/NAME, the second member, cannot serve as a file name, and the entry2 names around it are
    // already held by other members, one of them differing only in case. The .part names do the
    // same for temporary files.
    ASSERT_TRUE(WritePack({{"entry2.bin", {1}}, {"BAD/NAME", {2}}, {"entry2-2.bin", {3}}, {"X", {4}},
                           {"X.part", {5}}, {"ENTRY2.BIN", {6}}, {".X.part", {7}}},
                          pack, error));
    PackFile file;
    ASSERT_TRUE(DecodePackFile(pack, file, error)) << error;
    ASSERT_TRUE(ExtractPack(file, dir_ / "x", {}, error)) << error;
    // Each member is one byte with a different value. Had two members shared a file, one of the
    // values would be missing from the set.
    std::set<uint8_t> contents;
    for (const auto& entry : fs::directory_iterator(dir_ / "x" / "members")) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(ReadFileBytes(entry.path(), bytes, error)) << error;
        ASSERT_EQ(bytes.size(), 1u) << entry.path();
        contents.insert(bytes[0]);
    }
    EXPECT_EQ(contents, (std::set<uint8_t>{1, 2, 3, 4, 5, 6, 7}));
    BuildOutput again;
    ASSERT_TRUE(BuildPackFromFolder(dir_ / "x", {}, again, error)) << error;
    EXPECT_EQ(again.pack, pack);
}

// Links planted where the old fixed temporary names were: writing goes beside them, never
// through them.
TEST_F(PackBuildTest, PlantedLinksAreNotFollowed) {
    const fs::path victim = dir_ / "victim.txt";
    std::ofstream(victim) << "keep";
    fs::create_directories(dir_ / "x" / "members");
    fs::create_symlink(victim, dir_ / "x" / "members" / "CREDITS.DAT.part");
    fs::create_symlink(victim, dir_ / "OUT.DAT.part");
    std::vector<uint8_t> pack;
    std::string error;
    ASSERT_TRUE(WritePack({{"CREDITS.DAT", {1, 2, 3}}}, pack, error));
    PackFile file;
    ASSERT_TRUE(DecodePackFile(pack, file, error)) << error;
    ASSERT_TRUE(ExtractPack(file, dir_ / "x", {}, error)) << error;
    ASSERT_TRUE(WriteFileBytes(dir_ / "OUT.DAT", pack, error)) << error;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadFileBytes(victim, bytes, error)) << error;
    // Writing through either link would have replaced this text with the bytes of the member or
    // the pack.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "keep");
    ASSERT_TRUE(ReadFileBytes(dir_ / "x" / "members" / "CREDITS.DAT", bytes, error)) << error;
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3}));
    // Nothing of ours is left beside the files.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_ / "x" / "members")) ++files;
    EXPECT_EQ(files, 2);  // the member and the planted link
}

TEST_F(PackBuildTest, MissingOrBrokenSourcesStopTheBuildClearly) {
    struct Case {
        std::string manifest;
        std::string message;
    };
    // Some limits worked out: ABCDEFGHIJKLM has 13 characters, one over the 12 allowed, and 40
    // rows fill two strips of 16 and part of a third where placement 2 has eleven. Other cases
    // give a member a source of the wrong type, which has to be refused by its content or for want
    // of a hook.
    const Case cases[] = {
        {"X.DAT raw nothing.bin\n", "nothing.bin: no such file"},
        {"X.DAT novel a.txt\n", "unknown kind 'novel'"},
        {"X.DAT raw\n", "no source given"},
        {"ABCDEFGHIJKLM raw readme.bin\n", "longer than 12"},
        {"AAA6.PCX picture article.txt\n", "no picture painter"},
        {"AAA6.PCX picture readme.bin\n", "readme.bin"},
        {"TNCHARS1.DAT font article.txt\n", "article.txt: not a PSF font"},
        {"KAKUKK2.AMD tune article.txt\n", "no tune compiler"},
        {"BEVEZETO.DAT article title.png\n", "not UTF-8"},
        {"2.PCX article-picture title.png\n", "title.png: 40 rows make 3 strips of 16, placement 2 has 11"},
        {"A.DAT raw readme.bin\nA.DAT article article.txt\n", "listed on lines 1 and 2"},
    };
    for (const Case& c : cases) {
        const fs::path issue = IssueWith(c.manifest);
        BuildOutput out;
        std::string error;
        // The build must return false and the error must hold the message; a fault that only
        // became a note would not pass.
        EXPECT_FALSE(BuildPackFromFolder(issue, TestHooks(), out, error)) << c.manifest;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.manifest << " -> " << error;
    }
}

// The manifest leaves out 2.PCX, which the article's text is laid out around. That does not stop
// the build: it succeeds with a single note naming the absent picture.
TEST_F(PackBuildTest, ArticleWithoutItsPictureKeepsClearOfTheWidestOne) {
    const fs::path issue = IssueWith("BEVEZETO.DAT article article.txt\n");
    BuildOutput out;
    std::string error;
    ASSERT_TRUE(BuildPackFromFolder(issue, {}, out, error)) << error;
    ASSERT_EQ(out.notes.size(), 1u);
    EXPECT_NE(out.notes[0].find("2.PCX"), std::string::npos);
}

// Articles longer than an edition holds on the default machine: a warning from both the build
// and the check, with the picture beside BEVEZETO.DAT taking heap that CREDITS.DAT has for lines.
TEST_F(PackBuildTest, ArticlesTooLongForTheDefaultMachineAreWarnedAbout) {
    std::ifstream fixture_manifest(kFixtureIssue / "manifest.txt");
    std::string manifest((std::istreambuf_iterator<char>(fixture_manifest)), {});
    // Eleven is the length of "article.txt". The first occurrence is replaced and has to exist,
    // because replace throws when given npos. Together with the added line, both articles then
    // read the same long text and differ only in the picture beside the first.
    manifest.replace(manifest.find("article.txt"), 11, "long.txt");
    manifest += "CREDITS.DAT    article          long.txt\n";
    // Takes the number after the first "at most " that follows the edition's name; 8 is the length
    // of that phrase. Gives -1 when the warning does not name the edition.
    const auto limit = [](const std::string& warning, const std::string& edition) {
        const std::size_t at = warning.find(edition);
        return at == std::string::npos ? -1 : std::stoi(warning.substr(warning.find("at most ", at) + 8));
    };
    // 100 and 3000 lines must build without a warning, while 5000 are more than either edition
    // holds.
    for (int lines : {100, 3000, 5000}) {
        SCOPED_TRACE(lines);
        const fs::path issue = IssueWith(manifest);
        std::string text;
        // One-line paragraphs: a line and an empty one each.
        for (int n = 1; n <= lines / 2; ++n) text += "Sor " + std::to_string(n) + "\n\n";
        std::ofstream(issue / "long.txt") << text;
        BuildOutput out;
        std::string error;
        ASSERT_TRUE(BuildPackFromFolder(issue, TestHooks(), out, error)) << error;
        PackFile pack;
        ASSERT_TRUE(DecodePackFile(out.pack, pack, error));
        const CheckReport report = CheckPack(pack);
        EXPECT_TRUE(report.problems.empty()) << report.problems.front();
        std::vector<std::string> build_warnings;
        for (const std::string& note : out.notes)
            if (note.find(" lines; ") != std::string::npos) build_warnings.push_back(note);
        // The build and CheckPack must give the same warnings in the same order, so an author sees
        // no difference between building a pack and checking it.
        EXPECT_EQ(build_warnings, report.warnings);
        if (lines != 5000) {
            EXPECT_TRUE(report.warnings.empty()) << report.warnings.front();
            continue;
        }
        // 2500 paragraphs of two lines make 5000, and the warnings count 4999 because the empty
        // line after the last paragraph is not part of the article.
        ASSERT_EQ(report.warnings.size(), 2u);
        const std::string& with_picture = report.warnings[0];
        const std::string& without = report.warnings[1];
        EXPECT_TRUE(with_picture.starts_with("BEVEZETO.DAT: 4999 lines; ")) << with_picture;
        EXPECT_TRUE(without.starts_with("CREDITS.DAT: 4999 lines; ")) << without;
        for (const std::string& w : report.warnings) {
            EXPECT_NE(w.find("on the default machine, tn15b (text edition) at most 4479"), std::string::npos) << w;
            // Agrees with the round of 3000 lines above, which must give no warning.
            EXPECT_GT(limit(w, "tn15 (graphics edition)"), 3000) << w;
        }
        // 100 x 170 in ten strips of 1,608 bytes and one of 1,008: 178 lines' worth of heap.
        EXPECT_EQ(limit(without, "tn15 (graphics edition)") - limit(with_picture, "tn15 (graphics edition)"), 178);
    }
}

TEST_F(PackBuildTest, CheckNamesWhatThePackLacks) {
    const BuildOutput out = BuildFixture();
    PackFile pack;
    std::string error;
    ASSERT_TRUE(DecodePackFile(out.pack, pack, error));
    const CheckReport report = CheckPack(pack);
    // The entries start with the member's name and a space. Including the space in the comparison
    // keeps a name from matching a longer one that begins with it.
    auto missing = [&](std::string_view name) {
        return std::any_of(report.missing.begin(), report.missing.end(),
                           [&](const std::string& m) { return m.starts_with(std::string(name) + " "); });
    };
    EXPECT_TRUE(missing("CREDITS.DAT"));
    EXPECT_TRUE(missing("1.PCX"));
    EXPECT_TRUE(missing("AIRSTRIK.AMD"));
    EXPECT_TRUE(missing("C1.PCX"));
    EXPECT_TRUE(missing("TNCHARS5.DAT"));
    EXPECT_FALSE(missing("BEVEZETO.DAT"));
    EXPECT_FALSE(missing("TNTHINGS.DAT"));
    // Members that are absent are listed as missing and do not count as problems.
    EXPECT_TRUE(report.problems.empty()) << report.problems.front();
    // The sum is 87. Its first part, 47, equals the number of article records the content table
    // test expects, so a new article changes both.
    EXPECT_EQ(MembersTheProgramsName().size(), 47u + 15 + 10 + 4 + 2 + 2 + 6 + 1);
}

TEST(ManifestTest, NamesWithAnyBytesRoundTrip) {
    // The last name is given with its length because it is made of raw bytes, one of them outside
    // ASCII. Written as they stand, an empty name would vanish from its line and a leading # would
    // turn it into a comment.
    const std::string names[] = {"PLAIN.DAT", "", "SP ACE", "#HASH", "\\BACK", "\"\"", std::string("\x01\xFF", 2)};
    for (const std::string& name : names) {
        Manifest manifest;
        std::string error;
        const std::string line = FormatManifestLine({name, MemberKind::Raw, "members/x.bin", 0});
        ASSERT_TRUE(ParseManifest(line + "\n", ".", "m", manifest, error)) << line << ": " << error;
        ASSERT_EQ(manifest.entries.size(), 1u);
        EXPECT_EQ(manifest.entries[0].name, name) << line;
        EXPECT_EQ(manifest.entries[0].source, "members/x.bin");
    }
    Manifest manifest;
    std::string error;
    ASSERT_TRUE(ParseManifest("# comment\n\n  A.DAT   raw  some dir/with space.bin  \r\n", ".", "m",
                              manifest, error));
    EXPECT_EQ(manifest.entries[0].source, "some dir/with space.bin");
    EXPECT_EQ(manifest.entries[0].line, 3u);
    // Uses the same Manifest again: entries[0] has to be the new entry, so parsing must not append
    // to what an earlier call left.
    ASSERT_TRUE(ParseManifest("B.DAT raw b.bin\r\r\n", ".", "m", manifest, error));
    EXPECT_EQ(manifest.entries[0].source, "b.bin") << "stray carriage returns are blanks";
    // An unknown escape in a name is refused, and the error gives the label passed in and the
    // line, here "m:1:".
    EXPECT_FALSE(ParseManifest("A\\q raw x\n", ".", "m", manifest, error));
    EXPECT_NE(error.find("m:1:"), std::string::npos);
}

// The sample issue as the build made it.
TEST(SampleIssueTest, EveryMemberIsReadableAndNothingNamedGoesMissingAgain) {
    PackFile pack;
    std::string error;
    ASSERT_TRUE(ReadPackFile(TN_PACK_FILE, pack, error)) << error;
    const CheckReport report = CheckPack(pack);
    for (const std::string& problem : report.problems) ADD_FAILURE() << problem;
    for (const std::string& warning : report.warnings) ADD_FAILURE() << warning;
    // Members the sample issue does not carry yet. Once they are all there this list is empty,
    // and every member the programs name stays in the pack.
    const std::vector<std::string> not_yet = {
        "1.PCX", "2.PCX", "3.PCX", "4.PCX", "5.PCX", "6.PCX", "7.PCX", "8.PCX", "9.PCX", "10.PCX",
        "11.PCX", "12.PCX", "13.PCX", "14.PCX", "15.PCX", "KAKUKK2.AMD", "AIRSTRIK.AMD",
        "DANGERM.AMD", "RUNNIGHT.AMD", "TREMORS.AMD", "SHELTER.AMD", "REVENGE.AMD", "NEOINTRO.AMD",
        "WVGLIDER.AMD", "SLEEPING.AMD", "AAA6.PCX", "TN15.PCX", "TN15_3.PCX", "PROBA3.PCX",
        "AAA7.PCX", "C1.PCX", "SCROLL2.PCX", "SCROLL3.PCX", "TNCHARS0.DAT", "TNCHARS1.DAT",
        "TNCHARS2.DAT", "TNCHARS3.DAT", "TNCHARS4.DAT", "TNCHARS5.DAT", "TNTHINGS.DAT",
        "ARMS.DAT", "CTHULHU.DAT", "EARTHDAW.DAT", "LTSKK.DAT", "KONYVEK.DAT", "BOOK.DAT",
        "GURPS.DAT", "GURPSCHA.DAT", "KULT.DAT", "TIMELORD.DAT", "UNDER.DAT",
    };
    // Fails only for a missing member that is not on the list. A listed name that is present does
    // no harm, so names can be struck off as the members arrive.
    for (const std::string& missing : report.missing) {
        // A missing entry is the name, a space and a description; the part before the first space
        // is compared.
        const std::string name = missing.substr(0, missing.find(' '));
        EXPECT_NE(std::find(not_yet.begin(), not_yet.end(), name), not_yet.end())
            << "the sample issue lost " << missing;
    }
}

}  // namespace

namespace {

// The tool itself, as the build and a person run it.
TEST(TnpackProgramTest, SamplePackExtractsAndBuildsBackTheSame) {
    const fs::path dir = fs::temp_directory_path() / ("tnpack_program_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const std::string exe = TNPACK_EXE;
    const std::string pack = TN_PACK_FILE;
    EXPECT_EQ(std::system((exe + " extract " + pack + " -o " + (dir / "x").string() + " > /dev/null").c_str()), 0);
    EXPECT_EQ(std::system((exe + " build " + (dir / "x").string() + " -q -o " + (dir / "again.DAT").string()).c_str()), 0);
    std::vector<uint8_t> original, again;
    std::string error;
    ASSERT_TRUE(ReadFileBytes(pack, original, error)) << error;
    ASSERT_TRUE(ReadFileBytes(dir / "again.DAT", again, error)) << error;
    EXPECT_EQ(original, again);
    EXPECT_EQ(std::system((exe + " list " + pack + " > /dev/null").c_str()), 0);
    // A text file is not a pack, so listing it must end with an error code; so must building from
    // a folder that does not exist.
    EXPECT_NE(std::system((exe + " list " + (dir / "x" / "manifest.txt").string() + " 2> /dev/null").c_str()), 0);
    EXPECT_NE(std::system((exe + " build " + dir.string() + "/nowhere -o x.DAT 2> /dev/null").c_str()), 0);
    fs::remove_all(dir);
}

// A pack of 1.5 GB (sparse) lists within a small address space: only the directory and the
// members that need describing are read.
TEST(TnpackProgramTest, ListReadsTheDirectoryNotTheWholePack) {
#if defined(__SANITIZE_ADDRESS__)
    // GCC defines __SANITIZE_ADDRESS__, while Clang answers through __has_feature. That question
    // is asked in a nested #if, because a preprocessor without __has_feature could not parse it as
    // part of a combined condition.
    GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than the limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than the limit";
#endif
#endif
    const fs::path dir = fs::temp_directory_path() / ("tnpack_list_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::vector<uint8_t> pack;
    std::string error;
    ASSERT_TRUE(WritePack({{"BIG.BIN", {0}}}, pack, error));
    const uint32_t big = 1500u * 1000 * 1000;
    // Overwrites the member's size in its directory entry, lowest byte first: 1,500,000,000 is
    // 0x59682F00, stored as 00 2F 68 59.
    for (int i = 0; i < 4; ++i) pack[kPackHeaderBytes + 17 + i] = static_cast<uint8_t>(big >> (8 * i));
    const fs::path file = dir / "BIG.DAT";
    ASSERT_TRUE(WriteFileBytes(file, pack, error)) << error;
    // Takes off the one real data byte and adds the claimed size, so the file's length agrees with
    // its directory. The added part is a hole that reads as zeros and needs hardly any disk space.
    fs::resize_file(file, pack.size() - 1 + big);
    // bash counts this limit in units of 1024 bytes, so about 307 MB, roughly a fifth of the
    // member. A tool that loaded the whole pack could not get the memory and would fail.
    const std::string command = "ulimit -v 300000; " + std::string(TNPACK_EXE) + " list " + file.string() +
                                " > " + (dir / "list.txt").string();
    // The command goes through bash between single quotes, so the limit holds for that shell and
    // the tnpack it starts, not for the test itself.
    EXPECT_EQ(std::system(("bash -c '" + command + "'").c_str()), 0);
    std::ifstream list(dir / "list.txt");
    const std::string text((std::istreambuf_iterator<char>(list)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("BIG.BIN"), std::string::npos) << text;
    fs::remove_all(dir);
}

}  // namespace
