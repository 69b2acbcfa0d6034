/*
 * Checks how the program settles on a directory to run in, from environment values passed in as
 * plain arguments, and how that directory gets its pack. PerUserDir turns the two values into a
 * path, ChooseProgramDir weighs that path against the current directory, FindInstalledDataDir
 * locates the installed pack, and PreparePerUserDir links that pack into the per-user directory.
 * The tests that touch the disk work inside a TempDir of their own, so they depend on no order
 * between them.
 */
#include "host/user_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "test_files.h"

namespace fs = std::filesystem;

namespace {

TEST(UserDir, XdgDataHomeWinsOverHomeWhenAbsolute) {
    struct Case {
        const char* xdg;
        const char* home;
        std::string expected;
    };
    // An empty or relative first value counts as unset and a relative home counts as missing, so
    // the last two rows give an empty string, not a path relative to wherever the program was
    // started.
    const Case cases[] = {
        {"/data", "/home/u", "/data/tavir-nolke"},
        {nullptr, "/home/u", "/home/u/.local/share/tavir-nolke"},
        {"", "/home/u", "/home/u/.local/share/tavir-nolke"},
        {"relative/data", "/home/u", "/home/u/.local/share/tavir-nolke"},
        {nullptr, nullptr, ""},
        {nullptr, "relative", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(PerUserDir(c.xdg, c.home), c.expected) << (c.xdg ? c.xdg : "-");
}

TEST(UserDir, APackHereKeepsTheCurrentDirectory) {
    TempDir here;
    const ProgramDir without = ChooseProgramDir(here.path.string(), "/data", "/home/u");
    EXPECT_TRUE(without.per_user);
    EXPECT_EQ(without.dir, "/data/tavir-nolke");
    WriteFile(here.path / "TN15.DAT", "pack");
    const ProgramDir with = ChooseProgramDir(here.path.string(), "/data", "/home/u");
    EXPECT_FALSE(with.per_user);
    EXPECT_EQ(with.dir, here.path.string());
    // The temporary TempDir lives to the end of the full expression, so its directory still exists
    // during the call. It holds no pack, but with neither value set there is no per-user path to
    // move to.
    EXPECT_FALSE(ChooseProgramDir(TempDir().path.string(), nullptr, nullptr).per_user);
}

TEST(UserDir, PreparingLinksTheInstalledPackOnce) {
    TempDir root;
    const fs::path installed = root.path / "share";
    fs::create_directories(installed);
    WriteFile(installed / "TN15.DAT", "installed pack");
    const fs::path user = root.path / "data" / "tavir-nolke";
    std::string error;
    ASSERT_TRUE(PreparePerUserDir(user.string(), installed.string(), error)) << error;
    EXPECT_TRUE(fs::is_symlink(user / "TN15.DAT"));
    EXPECT_EQ(ReadFile(user / "TN15.DAT"), "installed pack");
    // The settings the program writes there stay; a second start changes nothing.
    WriteFile(user / "TN15.CFG", "settings");
    ASSERT_TRUE(PreparePerUserDir(user.string(), installed.string(), error));
    EXPECT_EQ(ReadFile(user / "TN15.CFG"), "settings");
}

TEST(UserDir, OwnPackStaysAndDanglingLinkIsRenewed) {
    TempDir root;
    const fs::path installed = root.path / "share";
    fs::create_directories(installed);
    WriteFile(installed / "TN15.DAT", "installed pack");
    const fs::path user = root.path / "user";
    fs::create_directories(user);
    WriteFile(user / "TN15.DAT", "my own pack");
    std::string error;
    ASSERT_TRUE(PreparePerUserDir(user.string(), installed.string(), error));
    EXPECT_EQ(ReadFile(user / "TN15.DAT"), "my own pack");

    fs::remove(user / "TN15.DAT");
    // The target is not there, so the link dangles: fs::exists follows it and reports false,
    // although its name is still taken and a new link can't be made until it is removed.
    fs::create_symlink(root.path / "gone" / "TN15.DAT", user / "TN15.DAT");
    ASSERT_TRUE(PreparePerUserDir(user.string(), installed.string(), error));
    EXPECT_EQ(ReadFile(user / "TN15.DAT"), "installed pack");
}

TEST(UserDir, MissingInstalledPackIsNoErrorButAnUnusableDirectoryIs) {
    TempDir root;
    std::string error;
    EXPECT_TRUE(PreparePerUserDir((root.path / "user").string(), (root.path / "nothing").string(), error));
    EXPECT_FALSE(fs::exists(root.path / "user" / "TN15.DAT"));
    // A regular file can't have a directory below it, so creating file/sub fails whatever the
    // user's permissions are.
    WriteFile(root.path / "file", "x");
    EXPECT_FALSE(PreparePerUserDir((root.path / "file" / "sub").string(), root.path.string(), error));
    EXPECT_FALSE(error.empty());
}

// The layouts an installation can have: cmake --install's bin/ and share/tavir-nolke/, and
// Debian's games/ and share/games/tavir-nolke/; the configured place only when neither holds it.
TEST(UserDir, InstalledPackIsFoundBesideTheProgramInEitherLayout) {
    struct Case {
        const char* program;
        const char* pack_dir;  // where the pack lies, or nullptr for nowhere
        const char* expected;  // relative to the root, or "configured"
    };
    const Case cases[] = {
        {"usr/bin/tn15", "usr/share/tavir-nolke", "usr/share/tavir-nolke"},
        {"usr/games/tn15", "usr/share/games/tavir-nolke", "usr/share/games/tavir-nolke"},
        {"opt/tn/bin/tn15b", "opt/tn/share/tavir-nolke", "opt/tn/share/tavir-nolke"},
        {"usr/games/tn15", "usr/share/games/other", "configured"},
        {"usr/games/tn15", nullptr, "configured"},
    };
    for (const Case& c : cases) {
        // A fresh root for each row keeps an earlier row's pack out of later searches; the second
        // and fifth rows use the same program path and expect different results.
        TempDir root;
        if (c.pack_dir) {
            fs::create_directories(root.path / c.pack_dir);
            WriteFile(root.path / c.pack_dir / "TN15.DAT", "pack");
        }
        const std::string expected =
            std::string(c.expected) == "configured" ? "/configured" : (root.path / c.expected).string();
        EXPECT_EQ(FindInstalledDataDir((root.path / c.program).string(), "/configured"), expected) << c.program;
    }
    EXPECT_EQ(FindInstalledDataDir("", "/configured"), "/configured");
}

}  // namespace
