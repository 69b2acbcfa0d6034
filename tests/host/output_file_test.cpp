// The one rule every output follows, on the cases the end-to-end tests cannot make: a write that
// fails, a private file replaced, a read-only one, a folder, a plain name inside a folder.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/output/output_file.h"
#include "tests/host/test_files.h"

namespace {

namespace fs = std::filesystem;

// Directory order is unspecified, so the names are sorted before they are compared. Hidden names
// are listed too, which lets a leftover temporary show up.
std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(OutputFile, ANewFileAppearsOnlyWhenFinishedAndADiscardedOneLeavesTheOldFile) {
    const TempDir dir;
    const fs::path file = dir.path / "out.txt";
    WriteFile(file, "old");
    std::string error;
    {
        OutputFile out;
        ASSERT_TRUE(OpenOutput(file.string(), out, error)) << error;
        // This holds although out.txt exists: the text goes to a separate new file, and the old
        // one keeps its contents until the output is finished.
        EXPECT_TRUE(OutputIsNewFile(out));
        EXPECT_TRUE(WriteOutput(out, "new, half"));
        EXPECT_EQ(ReadFile(file), "old") << "nothing shows before the end";
        DiscardOutput(out);
    }
    EXPECT_EQ(ReadFile(file), "old");
    EXPECT_EQ(Names(dir.path), std::vector<std::string>{"out.txt"}) << "no temporary is left";
    {
        OutputFile out;
        ASSERT_TRUE(OpenOutput(file.string(), out, error)) << error;
        // No finish and no discard follows, so the destructor alone has to drop the half-made
        // output and leave the old text in place.
        WriteOutput(out, "new");
    }  // dropped unfinished, as a run that fails on the way
    EXPECT_EQ(ReadFile(file), "old");
    EXPECT_TRUE(WriteOutputFile(file.string(), "new", error)) << error;
    EXPECT_EQ(ReadFile(file), "new");
    EXPECT_EQ(Names(dir.path), std::vector<std::string>{"out.txt"});
}

TEST(OutputFile, AReplacedFileKeepsItsModeAReadOnlyOneAndAFolderAreRefused) {
    const TempDir dir;
    std::string error;
    const fs::path file = dir.path / "private.txt";
    WriteFile(file, "old");
    chmod(file.c_str(), 0600);
    ASSERT_TRUE(WriteOutputFile(file.string(), "new", error)) << error;
    struct stat st {};
    stat(file.c_str(), &st);
    // The mask removes the file type bits and leaves the permissions. Replacing a file by a new
    // one could easily widen 0600 to the default mode.
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    fs::create_directory(dir.path / "folder");
    EXPECT_FALSE(WriteOutputFile((dir.path / "folder").string(), "x", error));
    EXPECT_NE(error.find("is a folder"), std::string::npos) << error;

    chmod(file.c_str(), 0444);
    // Root may write to the file despite mode 0444, so the refusal cannot be tested there. The
    // skip leaves the test at this point, after the mode and folder checks have run.
    if (access(file.c_str(), W_OK) == 0) GTEST_SKIP() << "running as root: every file is writable";
    EXPECT_FALSE(WriteOutputFile(file.string(), "newer", error));
    EXPECT_EQ(ReadFile(file), "new");
}

// Names a tool chooses inside its own folder are plain names, and a link there is refused.
TEST(OutputFile, InsideAFolderOnlyPlainNamesAndNoLinks) {
    const TempDir dir;
    const int fd = open(dir.path.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    std::string error;
    const std::vector<uint8_t> bytes{'x'};
    EXPECT_TRUE(WriteOutputFileIn(fd, "plain.txt", "plain.txt", bytes, error)) << error;
    // Each of these names is empty, stands for a directory itself or leads through another one, so
    // none is a plain file name inside the folder.
    for (const char* name : {"", ".", "..", "a/b"}) EXPECT_FALSE(WriteOutputFileIn(fd, name, name, bytes, error)) << name;
    WriteFile(dir.path / "elsewhere.txt", "keep");
    fs::create_symlink(dir.path / "elsewhere.txt", dir.path / "link.txt");
    EXPECT_FALSE(WriteOutputFileIn(fd, "link.txt", "link.txt", bytes, error));
    EXPECT_EQ(ReadFile(dir.path / "elsewhere.txt"), "keep");
    // A link to a directory is refused as well, even one that leads back to the same folder; a
    // negative descriptor reports it.
    fs::create_symlink(dir.path, dir.path / "linked");
    EXPECT_LT(OpenOutputFolderIn(fd, "linked", "linked", error), 0);
    // No sub exists yet, so the call has to create the folder before opening it. The descriptor
    // belongs to the caller, who closes it.
    const int sub = OpenOutputFolderIn(fd, "sub", "sub", error);
    EXPECT_GE(sub, 0) << error;
    close(sub);
    close(fd);
}

}  // namespace
