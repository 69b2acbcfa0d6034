// The terminal host idle at the text edition's main menu (goal: under 2 % of one core): TN15B
// with the sample issue runs in the terminal host on a pseudo-terminal, the start-up questions
// are answered through it, and the process's CPU time is taken over a few seconds at the menu.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "host/terminal/terminal.h"
#include "tn15b/tn15b.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kMeasured = 4s;

// Counts all threads of the process, so the figure includes the pseudo-terminal's reader thread as
// well as the host.
double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The terminal's side of the pseudo-terminal: reads what the host draws, types what it is told.
struct PtyTerminal {
    // Both stay -1 until opened, which lets the destructor clean up after an Open that failed
    // halfway.
    int master = -1;
    int slave = -1;
    std::atomic<bool> running{true};
    std::mutex mutex;
    // Guarded by mutex. Output is only ever appended, so a text split over two reads is still
    // found, and so is one drawn before WaitFor was called.
    std::string seen;
    std::thread reader;

    // The slave can be opened only after grantpt and unlockpt. The reader starts last, when the
    // master descriptor and the window size are set.
    bool Open() {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return false;
        slave = open(ptsname(master), O_RDWR | O_NOCTTY);
        if (slave < 0) return false;
        winsize size{};
        size.ws_col = 80;
        size.ws_row = 25;
        ioctl(master, TIOCSWINSZ, &size);
        reader = std::thread([this] {
            char buffer[65536];
            while (running.load()) {
                pollfd p{master, POLLIN, 0};
                // The 50 ms limit lets the thread notice a cleared running flag even when the host
                // draws nothing.
                if (poll(&p, 1, 50) <= 0) continue;
                const ssize_t n = read(master, buffer, sizeof buffer);
                if (n <= 0) continue;
                std::lock_guard lock(mutex);
                seen.append(buffer, static_cast<size_t>(n));
            }
        });
        return true;
    }

    bool WaitFor(const std::string& text, std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            {
                // Held for the search only; the lock is released before the sleep so that the
                // reader can append.
                std::lock_guard lock(mutex);
                if (seen.find(text) != std::string::npos) return true;
            }
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    void Type(const std::string& bytes) {
        const ssize_t n = write(master, bytes.data(), bytes.size());
        (void)n;
    }

    ~PtyTerminal() {
        running.store(false);
        // Joined before the descriptors are closed, as the thread still polls the master.
        if (reader.joinable()) reader.join();
        if (slave >= 0) close(slave);
        if (master >= 0) close(master);
    }
};

void BM_TerminalIdleAtMainMenu(benchmark::State& state) {
    const fs::path pack = fs::path(TN_BINARY_DIR) / "TN15.DAT";
    if (!fs::exists(pack)) {
        state.SkipWithError("the sample pack TN15.DAT is not built");
        return;
    }
    const fs::path dir = fs::temp_directory_path() / ("tn_terminal_idle_" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::copy_file(pack, dir / "TN15.DAT", fs::copy_options::overwrite_existing);
    double cpu_share = 0;
    for (auto _ : state) {
        // Outlives the host thread, which is joined at the end of the iteration. Its reader keeps
        // emptying the pseudo-terminal until then, so the host's output does not block on a full
        // buffer.
        PtyTerminal terminal;
        if (!terminal.Open()) {
            state.SkipWithError("no pseudo-terminal");
            break;
        }
        MachineConfig config;
        config.virtual_clock = false;
        config.dir = dir.string();
        MachinePtr m = CreateMachine(config);
        TerminalOptions options;
        options.in_fd = options.out_fd = terminal.slave;
        // The lambda holds references to the machine and options of this iteration, so each way
        // out from here on must pass the join below.
        std::thread host([&] { RunTerminal(*m, tn15b::Tn15bMain, {"S", "N"}, options); });
        bool at_menu = false;
        if (terminal.WaitFor("Melyiket", 5s)) {
            terminal.Type("0");  // the adapter's own characters: the sample issue may carry no fonts yet
            at_menu = terminal.WaitFor("F2:", 5s);
        }
        if (at_menu) {
            // Lets the drawing of the menu finish, so that it does not count as idling.
            std::this_thread::sleep_for(500ms);
            const double cpu_start = ProcessCpuSeconds();
            const auto wall_start = std::chrono::steady_clock::now();
            std::this_thread::sleep_for(kMeasured);
            const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wall_start;
            // CPU seconds over elapsed seconds: 0.08 s used in 4 s is 0.02, reported as 2 percent.
            cpu_share = (ProcessCpuSeconds() - cpu_start) / wall.count();
        }
        // Done whether or not the menu showed, since the join would otherwise wait for a program
        // still running. The request comes before the wake-up, so a sleeping machine finds it when
        // it wakes.
        RequestLeave(*m);
        WakeMachine(*m);
        host.join();
        if (!at_menu) state.SkipWithError("the main menu did not show");
    }
    state.counters["cpu_percent_of_core"] = cpu_share * 100;
    // With an error code remove_all reports a failure there instead of throwing.
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_TerminalIdleAtMainMenu)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
