// tnpack given what a careless or hostile user gives it: a device or a pipe for a pack, a huge
// file that is no pack, an output folder with links planted in it, lines with control bytes.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include "tests/faults/program_runs.h"

namespace faults_test {
namespace {

// A limit on the address space, far below what reading the inputs whole would take. A build with
// AddressSanitizer reserves terabytes of address space for itself and cannot start under one.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
constexpr bool kSanitized = false;
#endif
std::string MemoryLimit(int kb) { return kSanitized ? std::string() : "ulimit -v " + std::to_string(kb) + "; "; }

struct Ran {
    int code = -1;
    std::string errors;
};

Ran RunIn(const Folder& folder, const std::string& command) {
    Ran ran;
    ran.code = RunScript(folder / "run.sh", command + " >/dev/null 2>" + Quoted((folder / "stderr.txt").string()) + "\n");
    ran.errors = ReadText(folder / "stderr.txt");
    return ran;
}

// The commands that read a whole pack, with PACK where it goes.
std::vector<std::string> PackReaders(const Folder& folder) {
    const std::string out = Quoted((folder / "out").string());
    return {" check PACK", " extract PACK -o " + out, " play PACK --tune KAKUKK2.AMD --seconds 0.1 --wav /dev/null",
            " fontsheet PACK -o " + out + ".png"};
}

std::string WithPack(std::string command, const std::string& pack) {
    return std::string(Quoted(TNPACK_EXE)) + command.replace(command.find("PACK"), 4, Quoted(pack));
}

// A terminal that never ends its input and a pipe that never ends: refused at once, nothing read.
TEST(PackTool, APackThatIsADeviceOrAPipeIsRefusedUnread) {
    const Folder folder("pack_device");
    int master = -1, slave = -1;
    const bool pty = openpty(&master, &slave, nullptr, nullptr, nullptr) == 0;
    if (!pty) std::cout << "no pseudo-terminal can be opened here: only the pipe is tried\n";
    const std::string terminal = pty ? ttyname(slave) : "";
    for (const std::string& command : PackReaders(folder)) {
        SCOPED_TRACE(command);
        Ran ran;
        if (pty) {
            // The time limit turns a read that never ends into a failure instead of a hang.
            ran = RunIn(folder, "timeout 20 " + WithPack(command, terminal));
            EXPECT_EQ(ran.code, 1) << ran.errors;
            EXPECT_NE(ran.errors.find(terminal + ": is not a regular file"), std::string::npos) << ran.errors;
        }
        ran = RunIn(folder, "yes | (" + MemoryLimit(1000000) + "timeout 20 " + WithPack(command, "/dev/stdin") + ")");
        EXPECT_EQ(ran.code, 1) << ran.errors;
        EXPECT_NE(ran.errors.find("/dev/stdin: is not a regular file"), std::string::npos) << ran.errors;
        EXPECT_FALSE(fs::exists(folder / "out"));
    }
    if (pty) {
        close(master);
        close(slave);
    }
}

// 1.5 GB of nothing (a sparse file) is refused by its signature under a memory limit far below its
// size: no command reads more than the directory of a file that is no pack.
TEST(PackTool, AHugeFileWithAWrongSignatureIsRefusedWithoutReadingIt) {
    const Folder folder("pack_huge");
    const fs::path huge = folder / "HUGE.DAT";
    {
        const int fd = open(huge.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, off_t{1536} * 1024 * 1024), 0);
        close(fd);
    }
    for (const std::string& command : PackReaders(folder)) {
        SCOPED_TRACE(command);
        const Ran ran = RunIn(folder, MemoryLimit(400000) + WithPack(command, huge.string()));
        EXPECT_EQ(ran.code, 1) << ran.errors;
        EXPECT_NE(ran.errors.find("wrong signature"), std::string::npos) << ran.errors;
    }
}

// With a subfolder of OUT, its manifest or a member's file a link to elsewhere, extract refuses
// and writes nothing outside OUT.
TEST(PackTool, ExtractWritesNothingThroughLinksPlantedInItsFolder) {
    const Folder folder("extract_links");
    const fs::path outside = folder / "outside";
    const fs::path victim = folder / "victim.txt";
    const char* const planted[] = {"members", "text", "png", "tunes", "manifest.txt", "members/KAKUKK2.AMD"};
    for (const std::string name : planted) {
        SCOPED_TRACE(name);
        const fs::path out = folder / "out";
        fs::remove_all(out);
        fs::remove_all(outside);
        fs::create_directories(outside);
        WriteText(victim, "keep");
        fs::create_directories((out / name).parent_path());
        fs::create_symlink(name.find('.') == std::string::npos ? outside : victim, out / name);
        const Ran ran = RunIn(folder, std::string(Quoted(TNPACK_EXE)) + " extract " + Quoted(TN_PACK_FILE) + " -o " +
                                          Quoted(out.string()));
        EXPECT_EQ(ran.code, 1) << ran.errors;
        EXPECT_NE(ran.errors.find((out / name).string()), std::string::npos) << ran.errors;
        EXPECT_TRUE(fs::is_empty(outside)) << "written outside OUT";
        EXPECT_EQ(ReadText(victim), "keep");
        EXPECT_TRUE(fs::is_symlink(out / name));
    }
}

// Control bytes from a script or a manifest reach standard error as \xHH, never raw.
TEST(PackTool, ControlBytesOfScriptAndManifestLinesAreShownEscaped) {
    const Folder folder("control_bytes");
    fs::create_directories(folder / "issue");
    WriteText(folder / "issue" / "manifest.txt", std::string("A.TXT ra\x1b[2Jw\x07 a.txt\n"));
    WriteText(folder / "script.txt", std::string("key \x1b]0;owned\x07\n", 15));
    WriteText(folder / "nul.txt", std::string("bo\0om\n", 6));
    const Ran cases[] = {
        RunIn(folder, std::string(Quoted(TNPACK_EXE)) + " build " + Quoted((folder / "issue").string()) + " -o " +
                          Quoted((folder / "A.DAT").string())),
        RunIn(folder, std::string(Quoted(TN15B_EXE)) + " --dir " + Quoted(folder.path().string()) + " --script " +
                          Quoted((folder / "script.txt").string())),
        RunIn(folder, std::string(Quoted(TN15B_EXE)) + " --dir " + Quoted(folder.path().string()) + " --script " +
                          Quoted((folder / "nul.txt").string())),
    };
    const char* const shown[] = {"ra\\x1b[2Jw\\x07", "\\x1b]0;owned\\x07", "bo\\x00om"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(shown[i]);
        EXPECT_NE(cases[i].code, 0);
        EXPECT_NE(cases[i].errors.find(shown[i]), std::string::npos) << cases[i].errors;
        for (char c : cases[i].errors) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << int(c);
    }
}

}  // namespace
}  // namespace faults_test
