// The settings and bookmark files against a careless user: one the program may not read, and two
// instances of an edition in one folder.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/faults/program_runs.h"

namespace faults_test {
namespace {

constexpr uid_t kNobody = 65534;

// `sh -c command` in a child, as `uid` when one is given (the test runs as root then).
pid_t StartShell(const std::string& command, uid_t uid = static_cast<uid_t>(-1)) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (uid != static_cast<uid_t>(-1) && (setgroups(0, nullptr) != 0 || setgid(uid) != 0 || setuid(uid) != 0))
            _exit(120);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

int WaitShell(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return ExitCode(status);
}

struct Writer {
    const Edition& edition;
    std::string script;                // sets bookmark 1 and leaves
    std::vector<std::string> settings;  // the files it reads; the last holds the bookmarks
};
const Writer kWriters[] = {
    {kGraphics, "wait 1000\nkey Enter\nwait 1000\nkey Space\nwait 1000\nkey Enter\nwait 1500\nkey Ctrl+F1\nwait 300\nquit\n",
     {"TN15.CFG"}},
    {kText, "wait 500\nkey Down\nkey Enter\nwait 500\nkey Ctrl+F1\nwait 300\nquit\n", {"TN15B.CFG", "TN15.KJL"}},
};

std::string Old(const std::string& name) { return "the old " + name + "\r\n"; }

// Whether the user `uid` can work in `dir` (the folders above it may be closed to others).
bool CanUseFolder(uid_t uid, const fs::path& dir, const fs::path& pack) {
    return WaitShell(StartShell("test -w " + Quoted(dir.string()) + " && test -x " + Quoted(dir.string()) + " && test -r " +
                                    Quoted(pack.string()),
                                uid)) == 0;
}

// A settings file that is there but may not be read is left as it is: the program runs on its
// defaults, does not write over it, and the host says so in one line. As root every file reads, so
// the run drops to the user nobody.
TEST(Settings, AFileThatCannotBeReadIsLeftAsItIs) {
    const bool root = geteuid() == 0;
    const Folder folder("unreadable");
    fs::path base = folder.path();
    chmod(base.c_str(), 0755);
    // The test's own temporary folder may lie under one closed to others (a home of 0700): the
    // run as nobody then works in one of its own under /tmp.
    std::string own = "/tmp/tn_faults_unreadable_XXXXXX";
    if (root && !CanUseFolder(kNobody, base, base) && mkdtemp(own.data())) {
        base = own;
        chmod(base.c_str(), 0755);
    }
    WriteCompleteIssue(base / "TN15.DAT");
    for (const Writer& w : kWriters) {
        SCOPED_TRACE(w.edition.name);
        const fs::path dir = base / w.edition.name;
        fs::create_directories(dir);
        fs::create_symlink(base / "TN15.DAT", dir / "TN15.DAT");
        WriteText(dir / "session.txt", w.script);
        for (const std::string& name : w.settings) {
            WriteText(dir / name, Old(name));
            // Root's file of 0600 for nobody; for anybody else a file of mode 0 is unreadable.
            chmod((dir / name).c_str(), root ? 0600 : 0);
        }
        if (root) {
            ASSERT_EQ(chown(dir.c_str(), kNobody, kNobody), 0);
            ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
            if (!CanUseFolder(kNobody, dir, base / "TN15.DAT"))
                GTEST_SKIP() << "the user nobody cannot reach " << dir << " (a folder above it is closed)";
        }
        const std::string command = "timeout 60 " + HeadlessCommand(w.edition, dir, dir / "session.txt") + " 2>" +
                                    Quoted((dir / "stderr.txt").string());
        const int code = WaitShell(StartShell(command, root ? kNobody : static_cast<uid_t>(-1)));
        for (const std::string& name : w.settings) chmod((dir / name).c_str(), 0600);
        EXPECT_EQ(code, 0);
        const std::string errors = ReadText(dir / "stderr.txt");
        for (const std::string& name : w.settings) {
            EXPECT_EQ(ReadText(dir / name), Old(name)) << name << " is as it was";
            EXPECT_NE(errors.find(name + " cannot be read (Permission denied): the program went on without it and "
                                         "left it as it is\n"),
                      std::string::npos) << errors;
        }
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), static_cast<long>(w.settings.size())) << errors;
    }
    if (base != folder.path() && !testing::Test::HasFailure()) fs::remove_all(base);
}

// Whether another process holds the edition's lock on the folder.
bool LockHeld(const fs::path& lock_file) {
    const int fd = open(lock_file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return held;
}

// Two instances of an edition in one folder: the second says that the folder is in use and saves
// nothing, so the first's settings and bookmarks are what the folder keeps. The first is held at
// the start (its OPL log is a FIFO nobody reads yet) while the second runs through.
TEST(Settings, ASecondInstanceInTheFolderSavesNothingAndSaysSo) {
    const Folder folder("two_instances");
    WriteCompleteIssue(folder / "TN15.DAT");
    for (const Writer& w : kWriters) {
        SCOPED_TRACE(w.edition.name);
        const fs::path dir = folder / w.edition.name;
        fs::create_directories(dir);
        fs::create_symlink(folder / "TN15.DAT", dir / "TN15.DAT");
        for (const std::string& name : w.settings) WriteText(dir / name, Old(name));
        WriteText(dir / "first.txt", w.script);
        std::string second = w.script;
        second.replace(second.find("Ctrl+F1"), 7, "Ctrl+F2");
        WriteText(dir / "second.txt", second);
        const fs::path fifo = dir / "held.log";
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

        const pid_t first = StartShell("timeout 60 " +
                                       HeadlessCommand(w.edition, dir, dir / "first.txt", "--opl-log " + Quoted(fifo)) +
                                       " 2>" + Quoted((dir / "first.err").string()));
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!LockHeld(dir / ("." + std::string(w.edition.name) + ".lock")) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));

        const int second_code = WaitShell(StartShell(
            "timeout 60 " + HeadlessCommand(w.edition, dir, dir / "second.txt") + " 2>" + Quoted((dir / "second.err").string())));
        EXPECT_EQ(second_code, 0);
        const std::string second_errors = ReadText(dir / "second.err");
        EXPECT_NE(second_errors.find("is in use by another " + std::string(w.edition.name) +
                                     ": this one runs without saving its settings and bookmarks"),
                  std::string::npos) << second_errors;
        EXPECT_EQ(std::count(second_errors.begin(), second_errors.end(), '\n'), 1) << second_errors;
        for (const std::string& name : w.settings) EXPECT_EQ(ReadText(dir / name), Old(name)) << "the second wrote " << name;

        // The first goes on once its log has a reader, and saves.
        std::thread reader([&fifo] {
            const int fd = open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
            char buffer[4096];
            while (fd >= 0 && read(fd, buffer, sizeof buffer) > 0) {}
            if (fd >= 0) close(fd);
        });
        EXPECT_EQ(WaitShell(first), 0);
        reader.join();
        EXPECT_EQ(ReadText(dir / "first.err"), "");
        EXPECT_NE(ReadText(dir / w.settings.back()), Old(w.settings.back())) << "the first saved its bookmark";
        const std::vector<uint8_t> kept = fixture::ReadFile(dir / w.settings.back());

        // Alone again, an instance takes the folder and saves.
        const int alone = WaitShell(StartShell(HeadlessCommand(w.edition, dir, dir / "second.txt") + " 2>" +
                                               Quoted((dir / "alone.err").string())));
        EXPECT_EQ(alone, 0);
        EXPECT_EQ(ReadText(dir / "alone.err"), "");
        EXPECT_TRUE(fixture::ReadFile(dir / w.settings.back()) != kept) << "the lone instance saved its bookmark";
    }
}

// A small disk (the machine's disk=KB) gives back the room of a file that was replaced or not
// saved: saving one article again and again keeps fitting, and a save that did not fit leaves
// room for the settings saved on the way out.
TEST(Settings, ASmallDiskTakesBackTheRoomOfReplacedAndUnsavedFiles) {
    const Folder folder("small_disk");
    // An article whose saved file is 4-5 KB: two of them never fit 6 KB at once, three fit 12 KB
    // only when each replaced one gives its room back.
    WriteCompleteIssue(folder / "TN15.DAT", {{fixture::ArticleMemberName(1), fixture::NumberedArticle(160)}});
    struct Case {
        int disk_kb;
        int saves;
        bool article_kept;  // the last save of the article could not be made
    };
    for (const Case c : {Case{6, 2, true}, Case{12, 3, false}}) {
        SCOPED_TRACE("disk=" + std::to_string(c.disk_kb) + ", " + std::to_string(c.saves) + " saves");
        const fs::path dir = folder / std::to_string(c.disk_kb);
        fs::create_directories(dir);
        fs::create_symlink(folder / "TN15.DAT", dir / "TN15.DAT");
        std::string script = "wait 1000\nkey Enter\nwait 1000\nkey Space\nwait 1000\nkey Enter\nwait 1500\n";
        for (int i = 0; i < c.saves; ++i) script += "key P\nwait 300\n";
        WriteText(dir / "session.txt", script + "quit\n");
        const int code = RunScript(dir / "run.sh", HeadlessCommand(kGraphics, dir, dir / "session.txt", {},
                                                                   "no-adlib,disk=" + std::to_string(c.disk_kb)) +
                                                       " 2>" + Quoted((dir / "stderr.txt").string()) + "\n");
        EXPECT_EQ(code, 0);
        const size_t article = ReadText(dir / "TN15#1.TXT").size();
        EXPECT_GT(article, 4000u);
        EXPECT_LT(article, 5000u);
        EXPECT_EQ(ReadText(dir / "TN15.CFG").size(), 75u) << "the settings fit";
        const std::string errors = ReadText(dir / "stderr.txt");
        EXPECT_EQ(errors, c.article_kept ? "tn15: " + (dir / "TN15#1.TXT").string() +
                                               " could not be saved (No space left on device); the old file is kept\n"
                                         : "");
    }
}

}  // namespace
}  // namespace faults_test
