// What the programs do with the files a user or the disk makes hard for them: a full disk, FIFOs
// and folders under their file names, an article larger than the heap.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/faults/program_runs.h"

namespace faults_test {
namespace {

// A session that writes every file an edition writes: its settings, its bookmarks and a saved
// article (item 1 in the graphics edition, item 2 in the text edition).
struct Writer {
    const Edition& edition;
    std::string script;
    std::vector<std::string> files;
};
const Writer kWriters[] = {
    {kGraphics,
     "wait 1000\nkey Enter\nwait 1000\nkey Space\nwait 1000\nkey Enter\nwait 1500\n"
     "key P\nwait 300\nkey Ctrl+F1\nwait 300\nquit\n",
     {"TN15.CFG", "TN15#1.TXT"}},
    {kText,
     "wait 500\nkey F2\nwait 200\nkey Down\nkey Down\nkey Down\nkey Down\nkey Enter\nwait 200\nkey Esc\n"
     "wait 200\nkey Down\nkey Enter\nwait 500\nkey P\nwait 300\nkey Ctrl+F1\nwait 300\nquit\n",
     {"TN15B.CFG", "TN15.KJL", "TN15#2.TXT"}},
};

std::string OldText(const std::string& name) { return "the old " + name + "\r\n"; }

// Runs a writer's session in `dir` on a disk that is `disk`: "room" (the test's own), "full" (the
// machine's disk=0) or "tmpfs" (a file system of its own that is full to the last byte, mounted
// in a user namespace, then copied out). Returns the exit code; the run's standard error and the
// names the folder held afterwards are left in `dir`.
int RunWriter(const Writer& w, const std::string& disk, const fs::path& dir, const fs::path& pack) {
    const fs::path script = dir / "session.txt";
    WriteText(script, w.script);
    if (disk != "tmpfs") {
        const std::string machine = disk == "full" ? "no-adlib,disk=0" : "no-adlib";
        return RunScript(dir / "run.sh", HeadlessCommand(w.edition, dir, script, {}, machine) + " 2>" +
                                             Quoted((dir / "stderr.txt").string()) + "\nrc=$?\nls -A " +
                                             Quoted(dir.string()) + " >" + Quoted((dir / "names.txt").string()) +
                                             "\nexit $rc\n");
    }
    const fs::path mount = dir / "disk";
    fs::create_directory(mount);
    const std::string m = Quoted(mount.string()), d = Quoted(dir.string());
    const std::string inside =
        "set -e\nmount -t tmpfs -o size=128k tmpfs " + m + "\n"
        "for f in " + d + "/TN15*; do [ -L \"$f\" ] || cp \"$f\" " + m + "/; done\n"
        "ln -s " + Quoted(pack.string()) + " " + m + "/TN15.DAT\n"
        "dd if=/dev/zero of=" + m + "/filler bs=1k 2>/dev/null || true\n"
        "set +e\n" +
        HeadlessCommand(w.edition, mount, script) + " 2>" + Quoted((dir / "stderr.txt").string()) + "\nrc=$?\n"
        "ls -A " + m + " | grep -v '^filler$' >" + Quoted((dir / "names.txt").string()) + "\n"
        "for f in " + m + "/TN15*; do [ -L \"$f\" ] || cp \"$f\" " + d + "/; done\nexit $rc\n";
    WriteText(dir / "inside.sh", inside);
    return RunScript(dir / "run.sh", "exec unshare -rm sh " + Quoted((dir / "inside.sh").string()) + "\n");
}

TEST(FullDisk, AFileThatCouldNotBeWrittenNeverReplacesTheOldOneAndIsNamed) {
    const bool tmpfs = CanRun("unshare -rm sh -c 'mount -t tmpfs -o size=64k tmpfs /mnt'");
    const Folder folder("full_disk");
    const fs::path pack = folder / "TN15.DAT";
    WriteCompleteIssue(pack);
    for (const Writer& w : kWriters) {
        for (const std::string disk : {"room", "full", "tmpfs"}) {
            SCOPED_TRACE(std::string(w.edition.name) + " on a disk with " + disk);
            if (disk == "tmpfs" && !tmpfs) {
                std::cout << "no user namespace for a small file system of its own: tmpfs case skipped\n";
                continue;
            }
            const fs::path dir = folder / (std::string(w.edition.name) + "_" + disk);
            fs::create_directories(dir);
            fs::create_symlink(pack, dir / "TN15.DAT");
            for (const std::string& name : w.files) WriteText(dir / name, OldText(name));

            EXPECT_EQ(RunWriter(w, disk, dir, pack), 0);
            const std::string errors = ReadText(dir / "stderr.txt");
            EXPECT_EQ(ReadText(dir / "names.txt").find(".tn-create-"), std::string::npos) << "no temporary is left";
            if (disk == "room") {
                EXPECT_EQ(errors, "");
                for (const std::string& name : w.files) EXPECT_NE(ReadText(dir / name), OldText(name)) << name;
                continue;
            }
            for (const std::string& name : w.files) {
                EXPECT_EQ(ReadText(dir / name), OldText(name)) << name << " is as it was";
                EXPECT_NE(errors.find(name + " could not be saved (No space left on device); the old file is kept\n"),
                          std::string::npos) << name << " is named: " << errors;
            }
            EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), static_cast<long>(w.files.size())) << errors;
        }
    }
}

// A FIFO under a name the programs open used to block the opening forever; now it is a missing
// file, and the run goes on (and ends) as it would without that file.
TEST(OddFiles, AFifoOrAFolderUnderAProgramsFileNameIsNoFile) {
    const Folder folder("fifo");
    const fs::path pack = folder / "TN15.DAT";
    WriteCompleteIssue(pack);
    struct Case {
        const Edition& edition;
        const char* name;
        bool fifo;  // else a folder
        const char* reason;  // what standard error says
    };
    const Case cases[] = {
        {kGraphics, "TN15.DAT", true, "TN15.DAT is missing"},
        {kText, "TN15.DAT", true, "TN15.DAT"},
        {kGraphics, "TN15.CFG", true, "TN15.CFG could not be saved (not a regular file)"},
        {kText, "TN15.KJL", true, "TN15.KJL could not be saved (not a regular file)"},
        {kText, "TN15B.CFG", true, ""},
        {kGraphics, "TN15.CFG", false, "TN15.CFG could not be saved (not a regular file)"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.edition.name) + " with " + (c.fifo ? "a FIFO " : "a folder ") + c.name);
        const fs::path dir = folder / std::to_string(++n);
        fs::create_directories(dir);
        if (std::string(c.name) != "TN15.DAT") fs::create_symlink(pack, dir / "TN15.DAT");
        if (c.fifo) {
            ASSERT_EQ(mkfifo((dir / c.name).c_str(), 0600), 0);
        } else {
            fs::create_directory(dir / c.name);
        }
        WriteText(dir / "session.txt", "wait 1000\nkey Enter\nwait 500\nkey Ctrl+F1\nwait 500\nquit\n");
        const int code = RunScript(dir / "run.sh", HeadlessCommand(c.edition, dir, dir / "session.txt",
                                                                   "--time-limit 20000") +
                                                       " 2>" + Quoted((dir / "stderr.txt").string()) + "\n");
        EXPECT_EQ(code, 0) << "124: the run hung";
        const std::string errors = ReadText(dir / "stderr.txt");
        EXPECT_NE(errors.find(c.reason), std::string::npos) << errors;
        EXPECT_LE(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_EQ(fs::is_fifo(dir / c.name), c.fifo) << "left as it was";
    }
}

// An article larger than the heap: the program's own message on its screen, exit code 0, and
// the reason on standard error as every silent end has it.
TEST(OddFiles, AnArticleLargerThanTheHeapEndsWithTheReasonOnStandardError) {
    const Folder folder("long_article");
    WriteCompleteIssue(folder / "TN15.DAT", {{fixture::ArticleMemberName(1), fixture::NumberedArticle(6000)}});
    WriteText(folder / "session.txt", "wait 1000\nkey Enter\nwait 1000\nkey Space\nwait 1000\nkey Enter\nwait 3000\n");
    const int code = RunScript(folder / "run.sh", HeadlessCommand(kGraphics, folder.path(), folder / "session.txt",
                                                                  "--time-limit 60000") +
                                                      " 2>" + Quoted((folder / "stderr.txt").string()) + "\n");
    EXPECT_EQ(code, 0);
    const std::string errors = ReadText(folder / "stderr.txt");
    EXPECT_NE(errors.find("tn15: not enough memory: the heap has no free block of "), std::string::npos) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
}

}  // namespace
}  // namespace faults_test
