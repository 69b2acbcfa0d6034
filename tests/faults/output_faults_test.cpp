// Where the programs and tnpack write what a user asked for: a FIFO or a terminal under the
// output's name is written into and stays what it was; a regular file is replaced whole; a link
// is followed, a link to nothing refused.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/faults/program_runs.h"

namespace faults_test {
namespace {

std::string ReadAll(int fd) {
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return bytes;
        bytes.append(buffer, static_cast<size_t>(n));
    }
}

// A FIFO with a reader. A second name for it lets the test release its reader even when the
// FIFO's own name was taken from it.
class FifoOutput {
public:
    explicit FifoOutput(const fs::path& path) : path_(path), alias_(path.string() + ".alias") {
        EXPECT_EQ(mkfifo(path_.c_str(), 0600), 0);
        EXPECT_EQ(link(path_.c_str(), alias_.c_str()), 0);
        reader_ = std::thread([this] {
            const int fd = open(alias_.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) return;
            received_ = ReadAll(fd);
            close(fd);
        });
    }
    // What the reader received once the writer is gone.
    std::string Finish() {
        const int release = open(alias_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (release >= 0) close(release);
        reader_.join();
        return received_;
    }
    // Still the FIFO it was: the same file under its name.
    bool Unchanged() const {
        struct stat named {}, alias {};
        return lstat(path_.c_str(), &named) == 0 && stat(alias_.c_str(), &alias) == 0 && S_ISFIFO(named.st_mode) &&
               named.st_ino == alias.st_ino;
    }

private:
    fs::path path_, alias_;
    std::thread reader_;
    std::string received_;
};

// A pseudo-terminal of the test's own, raw, its other end read as the output arrives.
class PtyOutput {
public:
    PtyOutput() {
        EXPECT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
        termios raw {};
        tcgetattr(slave_, &raw);
        cfmakeraw(&raw);
        tcsetattr(slave_, TCSANOW, &raw);
        path_ = ttyname(slave_);
        reader_ = std::thread([this] { received_ = ReadAll(master_); });
    }
    ~PtyOutput() { close(master_); }
    const std::string& path() const { return path_; }
    std::string Finish() {
        // The reader has taken what was written once nothing more waits on the master's side.
        for (int quiet = 0, rounds = 0; quiet < 3 && rounds < 500; ++rounds) {
            int waiting = 0;
            ioctl(master_, FIONREAD, &waiting);
            quiet = waiting == 0 ? quiet + 1 : 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        close(slave_);
        reader_.join();
        return received_;
    }
    bool Unchanged() const {
        struct stat named {};
        return lstat(path_.c_str(), &named) == 0 && S_ISCHR(named.st_mode);
    }

private:
    int master_ = -1, slave_ = -1;
    std::string path_;
    std::thread reader_;
    std::string received_;
};

// One output of one command: `command` names it OUT; what it receives starts with `starts`.
struct OutputCase {
    const char* what;
    std::string command;
    std::string starts;
    bool in_folder = false;  // OUT is a name inside a folder the command fills (extract)
};

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::vector<OutputCase> Cases(const Folder& folder) {
    const std::string dir = Quoted(folder.path().string());
    const std::string graphics = Quoted(TN15_EXE) + " --headless --seed 5 --dir " + dir + " --script ";
    const std::string text = Quoted(TN15B_EXE) + " --headless --seed 5 --machine no-adlib --dir " + dir + " --script ";
    const std::string tnpack = Quoted(TNPACK_EXE);
    const std::string pack = Quoted(TN_PACK_FILE);
    const std::string tune = Quoted(std::string(TN_SOURCE_DIR) + "/tests/tools/fixtures/issue/tune.amd");
    WriteText(folder / "shot.txt", "wait 1500\nscreenshot OUT\nquit\n");
    WriteText(folder / "dump.txt", "wait 500\ntextdump OUT\nquit\n");
    // Past the VESA question and the title picture: the music plays.
    WriteText(folder / "run.txt", "wait 500\nkey Enter\nwait 1000\nkey Enter\nwait 1500\nquit\n");
    fs::create_directories(folder / "issue");
    WriteText(folder / "issue" / "manifest.txt", "README.TXT raw readme.txt\n");
    WriteText(folder / "issue" / "readme.txt", "A pack of one member.\n");
    WriteText(folder / "log.txt", "0 20 01 0\n1000 A0 41 1000000\n2000 B0 32 2000000\n");
    const std::string script = Quoted((folder / "SCRIPT.txt").string());
    return {
        {"a script's screenshot", graphics + script + " SHOT", "\x89PNG"},
        {"--wav", graphics + Quoted((folder / "run.txt").string()) + " --wav OUT", "RIFF"},
        {"--opl-log", graphics + Quoted((folder / "run.txt").string()) + " --opl-log OUT", ""},
        {"a script's textdump", text + script + " DUMP S N 1", ""},
        {"--final-textdump", text + Quoted((folder / "run.txt").string()) + " --final-textdump OUT S N 1", ""},
        {"tnpack build -o", tnpack + " build " + Quoted((folder / "issue").string()) + " -q -o OUT", "Tavir Nolke 15."},
        {"tnpack play --wav", tnpack + " play " + tune + " --seconds 0.2 --wav OUT", "RIFF"},
        {"tnpack play --opl-log", tnpack + " play " + tune + " --seconds 0.2 --wav /dev/null --opl-log OUT", ""},
        {"tnpack render --wav", tnpack + " render " + Quoted((folder / "log.txt").string()) + " --wav OUT", "RIFF"},
        {"tnpack fontsheet -o", tnpack + " fontsheet " + pack + " -o OUT", "\x89PNG"},
        {"tnpack extract (its manifest)", tnpack + " extract " + pack + " -o FOLDER", "# Extracted", true},
    };
}

// Runs the case with OUT at `out`; its standard error is returned.
std::string RunCase(const Folder& folder, const OutputCase& c, const std::string& out, int& code) {
    std::string command = c.command;
    if (command.find(" SHOT") != std::string::npos || command.find(" DUMP") != std::string::npos) {
        const bool shot = command.find(" SHOT") != std::string::npos;
        WriteText(folder / "SCRIPT.txt", Replace(ReadText(folder / (shot ? "shot.txt" : "dump.txt")), "OUT", out));
        command = Replace(Replace(command, " SHOT", ""), " DUMP", "");
    }
    command = Replace(command, " OUT", " " + Quoted(out));
    command = Replace(command, " FOLDER", " " + Quoted(fs::path(out).parent_path().string()));
    code = RunScript(folder / "run.sh", command + " >/dev/null 2>" + Quoted((folder / "stderr.txt").string()) + "\n");
    return ReadText(folder / "stderr.txt");
}

TEST(Outputs, AFifoWithAReaderIsWrittenIntoAndStaysAFifo) {
    const Folder folder("fifo_out");
    fs::create_symlink(TN_PACK_FILE, folder / "TN15.DAT");
    int n = 0;
    for (const OutputCase& c : Cases(folder)) {
        SCOPED_TRACE(c.what);
        const fs::path place = folder / ("out" + std::to_string(++n));
        fs::create_directories(place);
        const fs::path out = place / (c.in_folder ? "manifest.txt" : "output");
        FifoOutput fifo(out);
        int code = -1;
        const std::string errors = RunCase(folder, c, out.string(), code);
        const std::string received = fifo.Finish();
        EXPECT_EQ(code, 0) << errors;
        EXPECT_TRUE(fifo.Unchanged());
        EXPECT_TRUE(!received.empty() && received.starts_with(c.starts))
            << received.size() << " bytes: " << received.substr(0, 40);
        for (const auto& entry : fs::directory_iterator(place))
            EXPECT_FALSE(entry.path().filename().string().ends_with(".part")) << "a temporary is left";
    }
}

bool CanOpenPty() {
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return false;
    close(master);
    close(slave);
    return true;
}

TEST(Outputs, ATerminalIsWrittenIntoAndStaysADevice) {
    if (!CanOpenPty()) GTEST_SKIP() << "no pseudo-terminal can be opened here";
    const Folder folder("pty_out");
    fs::create_symlink(TN_PACK_FILE, folder / "TN15.DAT");
    for (const OutputCase& c : Cases(folder)) {
        if (c.in_folder) continue;  // a terminal cannot be made inside the folder
        SCOPED_TRACE(c.what);
        PtyOutput pty;
        int code = -1;
        const std::string errors = RunCase(folder, c, pty.path(), code);
        const std::string received = pty.Finish();
        EXPECT_EQ(code, 0) << errors;
        EXPECT_TRUE(pty.Unchanged());
        EXPECT_TRUE(!received.empty() && received.starts_with(c.starts))
            << received.size() << " bytes: " << received.substr(0, 40);
    }
}

// A link to a pipe, as /dev/stdout is when the output goes on through a pipe, has no name to be
// resolved to: it is written into through the link.
TEST(Outputs, ALinkToAPipeIsWrittenInto) {
    const Folder folder("pipe_out");
    fs::create_symlink(TN_PACK_FILE, folder / "TN15.DAT");
    for (const OutputCase& c : Cases(folder)) {
        const std::string what = c.what;
        if (what != "tnpack build -o" && what != "tnpack play --wav" && what != "tnpack render --wav") continue;
        SCOPED_TRACE(c.what);
        const fs::path received = folder / "received";
        const int code = RunScript(folder / "run.sh", Replace(c.command, " OUT", " /proc/self/fd/1") + " 2>" +
                                                          Quoted((folder / "stderr.txt").string()) + " | cat >" +
                                                          Quoted(received.string()) + "\n");
        EXPECT_EQ(code, 0) << ReadText(folder / "stderr.txt");
        const std::string bytes = ReadText(received);
        EXPECT_TRUE(!bytes.empty() && bytes.starts_with(c.starts)) << bytes.size() << " bytes: " << bytes.substr(0, 40);
    }
}

// A regular file is replaced by a new one (a second name of the old file keeps the old bytes); a
// link is followed and stays a link; a link to nothing is refused and nothing is made through it.
TEST(Outputs, ARegularFileIsReplacedWholeALinkIsFollowedALinkToNothingIsRefused) {
    const Folder folder("link_out");
    fs::create_symlink(TN_PACK_FILE, folder / "TN15.DAT");
    int n = 0;
    for (const OutputCase& c : Cases(folder)) {
        SCOPED_TRACE(c.what);
        const fs::path place = folder / ("out" + std::to_string(++n));
        fs::create_directories(place);
        const fs::path out = place / (c.in_folder ? "manifest.txt" : "output");
        int code = -1;

        WriteText(out, "old");
        fs::create_hard_link(out, place / "old-name");
        std::string errors = RunCase(folder, c, out.string(), code);
        EXPECT_EQ(code, 0) << errors;
        EXPECT_TRUE(ReadText(out).starts_with(c.starts));
        EXPECT_EQ(ReadText(place / "old-name"), "old") << "the old file was replaced, not written over";

        if (c.in_folder) {
            // Inside the folder a command fills, a link is not followed (see LinkedFolders).
            continue;
        }
        const fs::path target = place / "target";
        fs::remove(out);
        WriteText(target, "old");
        fs::create_symlink(target, out);
        errors = RunCase(folder, c, out.string(), code);
        EXPECT_EQ(code, 0) << errors;
        EXPECT_TRUE(fs::is_symlink(out));
        EXPECT_TRUE(ReadText(target).starts_with(c.starts));

        fs::remove(target);
        errors = RunCase(folder, c, out.string(), code);
        EXPECT_NE(code, 0);
        EXPECT_NE(errors.find("a symbolic link to nothing"), std::string::npos) << errors;
        EXPECT_FALSE(fs::exists(target));
    }
}

}  // namespace
}  // namespace faults_test
