#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "machine_test_support.h"

namespace {

namespace fs = std::filesystem;
using fixture::RunOnMachine;

class DosFiles : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = testing::TempDir() + "machine-dos-XXXXXX";
        dir_ = mkdtemp(pattern.data());
        fs::create_directory(dir_ / "sub");
        // A real file beside the folder, so that a name leading out of it would find something;
        // the folder's unique name keeps this one unique too.
        Put(dir_.parent_path() / (dir_.filename().string() + "-outside.txt"), "outside");
        MachineConfig config;
        config.dir = dir_.string();
        m_ = CreateMachine(config);
    }
    void TearDown() override {
        // The machine goes first, while its folder still exists. The outside file is not under
        // dir_, so remove_all does not reach it.
        m_.reset();
        fs::remove_all(dir_);
        fs::remove(dir_.parent_path() / (dir_.filename().string() + "-outside.txt"));
    }
    static void Put(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    // A missing file reads as an empty string, just as an empty one does; tests that care about
    // the difference also check Names.
    std::string Get(const std::string& name) const {
        std::ifstream in(dir_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Dot files are listed too, so a leftover temporary file shows in a comparison. Sorting is by
    // byte, because the folder's own order is unspecified: '#' comes before '.', and capitals
    // before "sub".
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    // A view without the terminating zero, so "new" counts 3 bytes; the text must outlive the call
    // that uses it.
    static std::span<const uint8_t> Bytes(std::string_view text) {
        return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
    }
    // A second machine on the same folder as m_, with a limit on the room its files may take.
    MachinePtr MachineWith(uint64_t disk_free_bytes) const {
        MachineConfig config;
        config.dir = dir_.string();
        config.disk_free_bytes = disk_free_bytes;
        return CreateMachine(config);
    }
    mode_t Mode(const std::string& name) const {
        struct stat st {};
        stat((dir_ / name).c_str(), &st);
        return st.st_mode & 07777;
    }

    fs::path dir_;
    MachinePtr m_;
};

TEST_F(DosFiles, OpenReadSeekAndSize) {
    Put(dir_ / "TN15.DAT", "0123456789");
    DosHandle h = DosOpen(*m_, "TN15.DAT");
    ASSERT_GE(h, 0);
    EXPECT_EQ(DosFileSize(*m_, h), 10);
    std::array<uint8_t, 4> buffer{};
    // Six of ten bytes are skipped, so the first read gets the last four and the next returns 0
    // for end of file. An error is -1, as the closed handle shows below.
    EXPECT_EQ(DosSeek(*m_, h, 6), 6);
    EXPECT_EQ(DosRead(*m_, h, buffer), 4);
    EXPECT_EQ(buffer, (std::array<uint8_t, 4>{'6', '7', '8', '9'}));
    EXPECT_EQ(DosRead(*m_, h, buffer), 0);
    EXPECT_EQ(DosWrite(*m_, h, Bytes("x")), -1);  // opened for reading
    EXPECT_TRUE(DosClose(*m_, h));
    EXPECT_FALSE(DosClose(*m_, h));
    EXPECT_EQ(DosRead(*m_, h, buffer), -1);
}

TEST_F(DosFiles, NamesDifferingOnlyInCaseAreTheSameFile) {
    Put(dir_ / "tn15.cfg", "old");
    DosHandle h = DosOpen(*m_, "TN15.CFG");
    ASSERT_GE(h, 0);
    DosClose(*m_, h);
    // Creating by the upper-case name must land in the lower-case file already there, or the
    // folder would hold two.
    h = DosCreate(*m_, "TN15.CFG");
    ASSERT_GE(h, 0);
    DosWrite(*m_, h, Bytes("new"));
    DosClose(*m_, h);
    EXPECT_EQ(Get("tn15.cfg"), "new");
    EXPECT_EQ(Names(), (std::vector<std::string>{"sub", "tn15.cfg"}));
}

TEST_F(DosFiles, NamesWithPathsAreRefusedLikeMissingFiles) {
    Put(dir_ / "sub" / "IN.TXT", "hidden");
    std::string outside = "../" + dir_.filename().string() + "-outside.txt";
    // Slash, backslash, drive letter, parent folder, absolute path, empty name and even two dots
    // inside a plain name are all refused; the files named by the first and third really exist, so
    // a refusal is not just a missing file.
    for (std::string name : {std::string("sub/IN.TXT"), std::string("sub\\IN.TXT"), outside,
                             std::string(".."), std::string("C:IN.TXT"), std::string("..\\X"),
                             std::string(""), std::string("A..B"), (dir_ / "sub" / "IN.TXT").string()}) {
        EXPECT_EQ(DosOpen(*m_, name), -2) << name;
        EXPECT_LT(DosCreate(*m_, name), 0) << name;
    }
    EXPECT_EQ(Get("sub/IN.TXT"), "hidden");
    EXPECT_EQ(Names(), (std::vector<std::string>{"sub"}));
}

TEST_F(DosFiles, CreatedFileReplacesTheOldOneOnlyAtClose) {
    Put(dir_ / "TN15.KJL", "old bookmarks");
    DosHandle h = DosCreate(*m_, "TN15.KJL");
    ASSERT_GE(h, 0);
    EXPECT_EQ(DosWrite(*m_, h, Bytes("new")), 3);
    EXPECT_EQ(Get("TN15.KJL"), "old bookmarks");
    EXPECT_TRUE(DosClose(*m_, h));
    EXPECT_EQ(Get("TN15.KJL"), "new");
    EXPECT_EQ(Names(), (std::vector<std::string>{"TN15.KJL", "sub"}));
}

TEST_F(DosFiles, CrashBetweenCreateAndCloseKeepsTheOldFile) {
    Put(dir_ / "TN15.CFG", "old settings");
    RunOutcome outcome = RunOnMachine(*m_, [&](Machine& mm) {
        DosHandle h = DosCreate(mm, "TN15.CFG");
        ASSERT_GE(h, 0);
        DosWrite(mm, h, Bytes("half"));
        // The exception leaves the run with the handle open, and that must not count as the normal
        // end that would save the file.
        throw std::runtime_error("crash");
    });
    EXPECT_NE(outcome.exit_code, 0);
    EXPECT_FALSE(outcome.reason.empty());
    EXPECT_EQ(Get("TN15.CFG"), "old settings");
    EXPECT_EQ(Names(), (std::vector<std::string>{"TN15.CFG", "sub"}));
}

TEST_F(DosFiles, HungRunStoppedByTheTimeLimitKeepsTheOldFile) {
    Put(dir_ / "TN15.CFG", "old settings");
    MachineConfig config;
    config.dir = dir_.string();
    config.time_limit_ms = 500;
    MachinePtr m = CreateMachine(config);
    RunOutcome outcome = RunOnMachine(*m, [&](Machine& mm) {
        DosHandle h = DosCreate(mm, "TN15.CFG");
        DosWrite(mm, h, Bytes("half"));
        // No key is ever pushed, so this loop has no end but the time limit.
        for (;;) ReadKey(mm);
    });
    EXPECT_TRUE(outcome.timed_out);
    EXPECT_EQ(Get("TN15.CFG"), "old settings");
}

TEST_F(DosFiles, EndingTheProgramClosesItsFilesAsDosDoes) {
    RunOutcome outcome = RunOnMachine(*m_, [&](Machine& mm) {
        DosHandle h = DosCreate(mm, "TN15#3.TXT");
        DosWrite(mm, h, Bytes("saved"));
        // The handle is still open here: a Halt saves the file, where the exception and the time
        // limit above discard it.
        Halt(mm, 0);
    });
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(Get("TN15#3.TXT"), "saved");
}

TEST_F(DosFiles, MachineDestroyedWithAnOpenCreatedFileLeavesNoTrace) {
    DosHandle h = DosCreate(*m_, "NEW.TXT");
    DosWrite(*m_, h, Bytes("x"));
    m_.reset();
    EXPECT_EQ(Names(), (std::vector<std::string>{"sub"}));
}

TEST_F(DosFiles, HandlesRunOut) {
    Put(dir_ / "A", "a");
    std::vector<DosHandle> handles;
    // Opens the same file until the table is full: fifteen opens succeed and the sixteenth gives
    // -4, the DOS code 4 for too many open files with its sign turned.
    for (;;) {
        DosHandle h = DosOpen(*m_, "A");
        if (h < 0) {
            EXPECT_EQ(h, -4);
            break;
        }
        handles.push_back(h);
    }
    EXPECT_EQ(handles.size(), 15u);
    for (DosHandle h : handles) EXPECT_TRUE(DosClose(*m_, h));
}

// A full disk: the program sees a short write, as DOS shows it; the file is not saved, the old
// one stays, nothing is left behind, and the host gets a line naming the file.
TEST_F(DosFiles, AWriteThatDidNotFitNeverReplacesTheOldFile) {
    struct Case {
        const char* what;
        uint64_t disk_free;
        int32_t first, second;  // what the two writes of 6 and 4 bytes report
        bool saved;
    };
    // The writes are 6 and 4 bytes. With 8 bytes of room the first takes 6 and the second gets the
    // 2 that remain; with 10 both fit to the last byte, which still counts as saved.
    const Case cases[] = {
        {"full", 0, 0, 0, false},
        {"cut in the first write", 4, 4, 0, false},
        {"cut in the second write", 8, 6, 2, false},
        {"exactly enough", 10, 6, 4, true},
    };
    for (const Case& c : cases) {
        for (bool old_file : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (old_file ? ", over an old file" : ", a new file"));
            // Rounds share the folder and the name, so the result of the one before has to go
            // first.
            fs::remove(dir_ / "TN15.CFG");
            if (old_file) Put(dir_ / "TN15.CFG", "old settings");
            MachinePtr m = MachineWith(c.disk_free);
            bool closed = false;
            const RunOutcome outcome = RunOnMachine(*m, [&](Machine& mm) {
                const DosHandle h = DosCreate(mm, "TN15.CFG");
                ASSERT_GE(h, 0);
                EXPECT_EQ(DosWrite(mm, h, Bytes("123456")), c.first);
                EXPECT_EQ(DosWrite(mm, h, Bytes("7890")), c.second);
                // Close is where the program learns whether the file was saved; a short write
                // alone does not end the run, so the exit code stays 0.
                closed = DosClose(mm, h);
            });
            EXPECT_EQ(closed, c.saved);
            EXPECT_EQ(outcome.exit_code, 0);
            if (c.saved) {
                EXPECT_EQ(Get("TN15.CFG"), "1234567890");
                EXPECT_TRUE(outcome.unsaved_files.empty());
                continue;
            }
            const std::vector<std::string> left = old_file ? std::vector<std::string>{"TN15.CFG", "sub"}
                                                           : std::vector<std::string>{"sub"};
            EXPECT_EQ(Names(), left);
            EXPECT_EQ(Get("TN15.CFG"), old_file ? "old settings" : "");
            ASSERT_EQ(outcome.unsaved_files.size(), 1u);
            const std::string& line = outcome.unsaved_files[0];
            EXPECT_NE(line.find((dir_ / "TN15.CFG").string() + " could not be saved (No space left on device)"),
                      std::string::npos) << line;
            EXPECT_EQ(line.find("old file is kept") != std::string::npos, old_file) << line;
        }
    }
}

// Files still open when the program ends are closed as DOS closes them, and one that cannot be
// saved then is named too; the disk's room is shared by every file of the run.
TEST_F(DosFiles, TheDiskFillsAcrossFilesAndFilesOpenAtTheEndAreNamed) {
    Put(dir_ / "TN15.KJL", "old bookmarks");
    // Of 5 bytes "abc" takes 3 and closing does not give them back, so "defg" finds room for 2.
    MachinePtr m = MachineWith(5);
    const RunOutcome outcome = RunOnMachine(*m, [&](Machine& mm) {
        const DosHandle first = DosCreate(mm, "TN15B.CFG");
        EXPECT_EQ(DosWrite(mm, first, Bytes("abc")), 3);
        EXPECT_TRUE(DosClose(mm, first));
        const DosHandle second = DosCreate(mm, "TN15.KJL");
        EXPECT_EQ(DosWrite(mm, second, Bytes("defg")), 2);
        Halt(mm, 0);
    });
    EXPECT_EQ(Get("TN15B.CFG"), "abc");
    EXPECT_EQ(Get("TN15.KJL"), "old bookmarks");
    ASSERT_EQ(outcome.unsaved_files.size(), 1u);
    EXPECT_NE(outcome.unsaved_files[0].find("TN15.KJL"), std::string::npos);
    EXPECT_EQ(Names(), (std::vector<std::string>{"TN15.KJL", "TN15B.CFG", "sub"}));
}

// The disk takes back the space of a file a new one replaced and of a file that was not saved:
// saving one file again and again on a small disk goes on working, and a save that did not fit
// leaves room for the next, smaller one.
TEST_F(DosFiles, TheDiskTakesBackTheSpaceOfReplacedAndDiscardedFiles) {
    MachinePtr m = MachineWith(10);
    const RunOutcome outcome = RunOnMachine(*m, [&](Machine& mm) {
        const auto save = [&](const char* name, std::string_view text) {
            const DosHandle h = DosCreate(mm, name);
            const int32_t written = DosWrite(mm, h, Bytes(text));
            return DosClose(mm, h) && written == static_cast<int32_t>(text.size());
        };
        for (int round = 0; round < 4; ++round) EXPECT_TRUE(save("TN15#1.TXT", "four")) << round;
        EXPECT_FALSE(save("TN15#2.TXT", "seven..")) << "4 + 7 bytes on a disk of 10";
        EXPECT_TRUE(save("TN15.CFG", "six...")) << "the failed save's bytes are free again";
        EXPECT_FALSE(save("TN15.KJL", "x")) << "4 + 6 bytes: the disk is full";
    });
    EXPECT_EQ(Get("TN15#1.TXT"), "four");
    EXPECT_EQ(Get("TN15.CFG"), "six...");
    EXPECT_FALSE(fs::exists(dir_ / "TN15#2.TXT"));
    EXPECT_EQ(outcome.unsaved_files.size(), 2u);
}

// A file that is there but cannot be read is not taken for a missing one: the program goes on
// without it, it is never replaced, and the host gets one line. Names the host keeps (another
// instance writes them) are refused without a line.
TEST_F(DosFiles, AnUnreadableFileIsLeftAsItIsAndKeptNamesAreNotWritten) {
    Put(dir_ / "TN15.CFG", "private");
    ASSERT_EQ(chmod((dir_ / "TN15.CFG").c_str(), 0), 0);
    const bool unreadable = access((dir_ / "TN15.CFG").c_str(), R_OK) != 0;
    MachineConfig config;
    config.dir = dir_.string();
    config.kept_names = {"tn15.kjl"};
    MachinePtr m = CreateMachine(config);
    const RunOutcome outcome = RunOnMachine(*m, [&](Machine& mm) {
        if (unreadable) {
            EXPECT_LT(DosOpen(mm, "TN15.CFG"), 0);
            EXPECT_LT(DosCreate(mm, "TN15.CFG"), 0);
        }
        EXPECT_LT(DosCreate(mm, "TN15.KJL"), 0);
        const DosHandle h = DosCreate(mm, "TN15B.CFG");
        EXPECT_GE(h, 0);
        EXPECT_TRUE(DosClose(mm, h));
    });
    chmod((dir_ / "TN15.CFG").c_str(), 0600);
    EXPECT_EQ(Get("TN15.CFG"), "private");
    EXPECT_FALSE(fs::exists(dir_ / "TN15.KJL"));
    EXPECT_TRUE(fs::exists(dir_ / "TN15B.CFG"));
    if (!unreadable) GTEST_SKIP() << "running as root: every file reads (tests/faults runs this as nobody)";
    ASSERT_EQ(outcome.unsaved_files.size(), 1u);
    EXPECT_NE(outcome.unsaved_files[0].find("TN15.CFG cannot be read (Permission denied)"), std::string::npos)
        << outcome.unsaved_files[0];
}

// A leave request (a closed window, SIGTERM) unwinds the program wherever it is, a save in the
// middle included: that file stays as it was, and what the program saves on its way out is saved.
TEST_F(DosFiles, AFileCutShortByTheLeaveRequestIsNotSaved) {
    Put(dir_ / "TN15#38.TXT", "the whole old article");
    const RunOutcome outcome = RunOnMachine(*m_, [&](Machine& mm) {
        try {
            const DosHandle article = DosCreate(mm, "TN15#38.TXT");
            DosWrite(mm, article, Bytes("the first lines"));
            // The request itself returns; it is the next machine call, the write below, that
            // throws.
            RequestLeave(mm);
            DosWrite(mm, article, Bytes(" and the rest"));
            ADD_FAILURE() << "the leave request is taken at the next call";
        } catch (const LeaveRequested&) {
            // Once the exception is caught, file calls work again, so a save made on the way out
            // can finish.
            const DosHandle settings = DosCreate(mm, "TN15.CFG");
            DosWrite(mm, settings, Bytes("settings"));
            EXPECT_TRUE(DosClose(mm, settings));
        }
    });
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(Get("TN15#38.TXT"), "the whole old article");
    EXPECT_EQ(Get("TN15.CFG"), "settings");
    ASSERT_EQ(outcome.unsaved_files.size(), 1u);
    EXPECT_NE(outcome.unsaved_files[0].find("TN15#38.TXT could not be saved (the program was asked to leave while "
                                            "writing it); the old file is kept"),
              std::string::npos) << outcome.unsaved_files[0];
    EXPECT_EQ(Names(), (std::vector<std::string>{"TN15#38.TXT", "TN15.CFG", "sub"}));
}

// A FIFO would block the opening forever; it, a folder and a link to either are "file not
// found" to the program, in every mode, and creating over them is refused without harm.
TEST_F(DosFiles, OnlyRegularFilesOpenAndNothingBlocks) {
    ASSERT_EQ(mkfifo((dir_ / "TN15.DAT").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((dir_ / "TN15.CFG").c_str(), 0600), 0);
    fs::create_directory(dir_ / "TN15.KJL");
    fs::create_symlink(dir_ / "TN15.DAT", dir_ / "LINK.DAT");
    Put(dir_ / "REAL.DAT", "pack");
    fs::create_symlink(dir_ / "REAL.DAT", dir_ / "GOOD.DAT");
    alarm(10);  // a blocking open ends the test instead of hanging it
    for (const char* name : {"TN15.DAT", "TN15.CFG", "TN15.KJL", "LINK.DAT", "sub"}) {
        for (DosOpenMode mode : {DosOpenMode::Read, DosOpenMode::Write, DosOpenMode::ReadWrite}) {
            EXPECT_EQ(DosOpen(*m_, name, mode), -2) << name << " mode " << static_cast<int>(mode);
        }
    }
    // Cancels the pending alarm, which would otherwise kill the process in a later test.
    alarm(0);
    const DosHandle good = DosOpen(*m_, "GOOD.DAT");
    ASSERT_GE(good, 0) << "a link to a regular file is that file";
    std::array<uint8_t, 4> bytes{};
    EXPECT_EQ(DosRead(*m_, good, bytes), 4);
    DosClose(*m_, good);
    // A refused create is also recorded as an unsaved file, and the list comes with the outcome,
    // so these calls need a run.
    const RunOutcome outcome = RunOnMachine(*m_, [&](Machine& mm) {
        EXPECT_LT(DosCreate(mm, "TN15.CFG"), 0);
        EXPECT_LT(DosCreate(mm, "TN15.KJL"), 0);
    });
    EXPECT_TRUE(fs::is_fifo(dir_ / "TN15.CFG"));
    EXPECT_TRUE(fs::is_directory(dir_ / "TN15.KJL"));
    ASSERT_EQ(outcome.unsaved_files.size(), 2u);
    EXPECT_NE(outcome.unsaved_files[0].find("TN15.CFG could not be saved (not a regular file)"), std::string::npos)
        << outcome.unsaved_files[0];
}

// A replaced file keeps its permissions; a new one takes what the umask gives.
TEST_F(DosFiles, AReplacedFileKeepsItsModeAndANewOneFollowsTheUmask) {
    struct Case {
        const char* name;
        int old_mode;  // -1: no old file
        mode_t umask_bits;
        mode_t expected;
    };
    // An old file's bits win over the umask: 0640 under 077 stays 0640. A new file starts from
    // 0666, so 022 gives 0644, 077 gives 0600 and 002 gives 0664.
    const Case cases[] = {
        {"PRIVATE.CFG", 0600, 022, 0600},
        {"GROUP.CFG", 0640, 077, 0640},
        {"READONLY.CFG", 0444, 022, 0444},
        {"NEW077.CFG", -1, 077, 0600},
        {"NEW022.CFG", -1, 022, 0644},
        {"NEW002.CFG", -1, 002, 0664},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.old_mode >= 0) {
            Put(dir_ / c.name, "old");
            fs::permissions(dir_ / c.name, static_cast<fs::perms>(c.old_mode));
        }
        // The umask belongs to the whole process, so it is put back before an ASSERT can leave the
        // test. As the close comes later, the mask in force at the create must be the one that
        // counts.
        const mode_t saved = umask(c.umask_bits);
        const DosHandle h = DosCreate(*m_, c.name);
        umask(saved);
        ASSERT_GE(h, 0);
        EXPECT_EQ(DosWrite(*m_, h, Bytes("new")), 3);
        EXPECT_TRUE(DosClose(*m_, h));
        EXPECT_EQ(Get(c.name), "new");
        EXPECT_EQ(Mode(c.name), c.expected);
    }
}

// A temporary file left by a run killed between create and close (its writer's lock died with
// it) is removed when the next machine starts in the folder; one that a running instance holds,
// and names that are not ours, stay.
TEST_F(DosFiles, StaleTemporaryFilesAreRemovedAtStart) {
    // m_ has already started, so these files wait for the second machine created further down.
    Put(dir_ / ".tn-create-4242-7", "left by kill -9");
    Put(dir_ / ".tn-create-Ab12Cd", "left by an older version");
    Put(dir_ / ".tn-created", "not ours");
    Put(dir_ / "tn-create-1", "not ours");
    Put(dir_ / "sub" / ".tn-create-1-1", "another folder");
    fs::create_directory(dir_ / ".tn-create-dir");
    Put(dir_.parent_path() / (dir_.filename().string() + "-outside.txt"), "link target");
    fs::create_symlink(dir_.parent_path() / (dir_.filename().string() + "-outside.txt"), dir_ / ".tn-create-link");
    // Held as a writer holds it: locked.
    Put(dir_ / ".tn-create-99-1", "being written");
    // A flock belongs to the open file, not the process, so the second machine is kept off
    // although it runs in this same process.
    const int held = open((dir_ / ".tn-create-99-1").c_str(), O_RDONLY);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    // One that a writer killed in the middle of its writing left behind.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // SIGKILL lets no destructor or exit handler run, so the child leaves its half-written
        // file as a real crash would.
        DosWrite(*m_, DosCreate(*m_, "TN15.CFG"), Bytes("half"));
        kill(getpid(), SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::string killed = ".tn-create-" + std::to_string(child) + "-";
    const auto left_by_child = [&] {
        const std::vector<std::string> names = Names();
        return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return n.starts_with(killed); });
    };
    ASSERT_TRUE(left_by_child());
    // And a running machine's own file in the middle of its writing.
    const DosHandle writing = DosCreate(*m_, "TN15.KJL");
    ASSERT_GE(writing, 0);
    EXPECT_EQ(DosWrite(*m_, writing, Bytes("bookmarks")), 9);

    // Creating this machine is what does the cleaning. The lock on the held file may be let go
    // only after it.
    MachinePtr second = MachineWith(UINT64_MAX);
    close(held);
    std::vector<std::string> names = Names();
    // The four are the locked file, the folder, the link and the temporary file of m_'s open
    // TN15.KJL. The name .tn-created does not count, as it lacks the last dash.
    EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.starts_with(".tn-create-"); }),
              4) << testing::PrintToString(names);
    for (const char* kept : {".tn-create-99-1", ".tn-create-dir", ".tn-create-link", ".tn-created", "tn-create-1"})
        EXPECT_TRUE(fs::exists(fs::symlink_status(dir_ / kept))) << kept;
    for (const char* gone : {".tn-create-4242-7", ".tn-create-Ab12Cd"}) EXPECT_FALSE(fs::exists(dir_ / gone)) << gone;
    EXPECT_FALSE(left_by_child());
    EXPECT_FALSE(fs::exists(dir_ / "TN15.CFG"));
    EXPECT_EQ(Get("sub/.tn-create-1-1"), "another folder");
    EXPECT_EQ(Get("../" + dir_.filename().string() + "-outside.txt"), "link target");
    EXPECT_TRUE(DosClose(*m_, writing));
    EXPECT_EQ(Get("TN15.KJL"), "bookmarks");
}

}  // namespace
