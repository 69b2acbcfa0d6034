// The window host as a desktop user meets it, on an X server of its own (Xvfb): the time from
// starting tn15 to its first frame on the screen (goal: under 100 ms), from a key to the changed
// frame (median, goal: under 20 ms), and the cost of idling at the main menu with the music
// playing (goal: under 1 % of one core) and muted with F11 (under 0.5 %), with the wake-ups a
// second of all its threads. The program runs as a user starts it (the real executable, the
// sample issue, the dummy audio driver, which still renders the sound in real time); keys go in
// through the XTEST extension as a keyboard's would, and frames are read back from the server.
// The figures of the terminal host are those of bench_terminal_idle.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kKeyPresses = 40;
constexpr auto kIdleMeasured = 5s;

double MsSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extra_env, const fs::path& log) {
    std::vector<std::string> env_strings = extra_env;
    for (char** e = environ; *e; ++e) env_strings.emplace_back(*e);
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env_strings) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// An X server of its own on a free display (-displayfd).
struct XServer {
    pid_t pid = -1;
    std::string display;

    bool Start(const fs::path& dir) {
        int fds[2];
        if (pipe(fds) != 0) return false;
        const std::string fd = std::to_string(fds[1]);
        pid = Spawn({"/usr/bin/Xvfb", "-displayfd", fd, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, {},
                    dir / "xvfb.log");
        close(fds[1]);
        char buffer[32] = {};
        const ssize_t n = pid > 0 ? read(fds[0], buffer, sizeof buffer - 1) : -1;
        close(fds[0]);
        if (n <= 0) return false;
        display = ":" + std::string(buffer, static_cast<size_t>(n));
        while (!display.empty() && (display.back() == '\n' || display.back() == ' ')) display.pop_back();
        return true;
    }
    ~XServer() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

std::optional<Window> FindWindow(Display* x, Window parent, const std::string& prefix) {
    Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(x, parent, &root, &up, &children, &count)) return std::nullopt;
    std::optional<Window> found;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(x, children[i], &name) && name) {
            if (std::string(name).starts_with(prefix)) found = children[i];
            XFree(name);
        }
        if (!found) found = FindWindow(x, children[i], prefix);
    }
    if (children) XFree(children);
    return found;
}

// The window's pixels as the server shows them, in the server's own layout; empty while it
// cannot be read.
std::vector<char> Grab(Display* x, Window w, int width, int height) {
    XImage* image = XGetImage(x, w, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes,
                              ZPixmap);
    if (!image) return {};
    std::vector<char> bytes(image->data, image->data + static_cast<size_t>(image->bytes_per_line) * height);
    XDestroyImage(image);
    return bytes;
}

bool AllBlack(const std::vector<char>& bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char b) { return b == 0; });
}

void PressKey(Display* x, KeySym key) {
    const KeyCode code = XKeysymToKeycode(x, key);
    XTestFakeKeyEvent(x, code, True, CurrentTime);
    XTestFakeKeyEvent(x, code, False, CurrentTime);
    XFlush(x);
}

// CPU time (ns) and context switches of all the threads of a process.
struct ProcessCost {
    double cpu_ns = 0;
    double switches = 0;
};

ProcessCost CostOf(pid_t pid) {
    ProcessCost cost;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir) return cost;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        const std::string task = tasks + "/" + entry->d_name;
        std::ifstream sched(task + "/schedstat");
        double on_cpu = 0;
        if (sched >> on_cpu) cost.cpu_ns += on_cpu;
        std::ifstream status(task + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("voluntary_ctxt_switches:") || line.starts_with("nonvoluntary_ctxt_switches:")) {
                cost.switches += std::stod(line.substr(line.find(':') + 1));
            }
        }
    }
    closedir(dir);
    return cost;
}

struct IdleFigures {
    double cpu_percent = 0;
    double wakeups_per_s = 0;
    double server_cpu_percent = 0;
};

IdleFigures MeasureIdle(pid_t program, pid_t server) {
    const ProcessCost before = CostOf(program);
    const ProcessCost server_before = CostOf(server);
    const auto start = Clock::now();
    std::this_thread::sleep_for(kIdleMeasured);
    const double wall_ns = MsSince(start) * 1e6;
    const ProcessCost after = CostOf(program);
    const ProcessCost server_after = CostOf(server);
    return {100.0 * (after.cpu_ns - before.cpu_ns) / wall_ns, (after.switches - before.switches) * 1e9 / wall_ns,
            100.0 * (server_after.cpu_ns - server_before.cpu_ns) / wall_ns};
}

double Median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_WindowResponse(benchmark::State& state) {
    const fs::path pack = fs::path(TN_BINARY_DIR) / "TN15.DAT";
    const fs::path program = fs::path(TN_BINARY_DIR) / "tn15";
    if (!fs::exists(pack) || !fs::exists(program) || !fs::exists("/usr/bin/Xvfb")) {
        state.SkipWithError("needs the built tn15, its pack TN15.DAT and Xvfb");
        return;
    }
    const fs::path dir = fs::temp_directory_path() / ("tn_window_response_" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::copy_file(pack, dir / "TN15.DAT", fs::copy_options::overwrite_existing);
    for (auto _ : state) {
        XServer server;
        if (!server.Start(dir)) {
            state.SkipWithError("Xvfb did not start");
            break;
        }
        Display* x = XOpenDisplay(server.display.c_str());
        if (!x) {
            state.SkipWithError("cannot reach Xvfb");
            break;
        }
        XSetErrorHandler(IgnoreXError);
        const Window root = DefaultRootWindow(x);

        // Start to first frame: the DOS screen with its question, the first pixel that is not black.
        const auto started = Clock::now();
        const pid_t pid =
            Spawn({program.string(), "--scale", "1", "--seed", "4", "--dir", dir.string()},
                  {"DISPLAY=" + server.display, "SDL_AUDIODRIVER=dummy"}, dir / "tn15.log");
        std::optional<Window> window;
        double first_frame_ms = -1;
        int width = 0, height = 0;
        while (MsSince(started) < 5000 && first_frame_ms < 0) {
            if (!window) {
                window = FindWindow(x, root, "Tavir Nolke XV");
                if (window) {
                    XWindowAttributes attributes;
                    XGetWindowAttributes(x, *window, &attributes);
                    width = attributes.width;
                    height = attributes.height;
                }
            }
            if (window) {
                const std::vector<char> pixels = Grab(x, *window, width, height);
                if (!pixels.empty() && !AllBlack(pixels)) {
                    first_frame_ms = MsSince(started);
                }
            }
            if (first_frame_ms < 0) std::this_thread::sleep_for(1ms);
        }
        if (first_frame_ms < 0) {
            std::ifstream log(dir / "tn15.log");
            std::stringstream text;
            text << log.rdbuf();
            state.SkipWithError(("no frame within 5 s; " + std::string(window ? "a window" : "no window") + ", " +
                                 text.str()).c_str());
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            XCloseDisplay(x);
            break;
        }
        XWarpPointer(x, None, *window, 0, 0, 0, 0, width / 2, height - 5);
        // Idle at the VESA question: a text screen whose cursor blinks.
        std::this_thread::sleep_for(500ms);
        const IdleFigures question = MeasureIdle(pid, server.pid);
        // To the main menu: yes to the VESA question, a key for the title picture.
        PressKey(x, XK_Return);
        std::this_thread::sleep_for(1500ms);
        PressKey(x, XK_space);
        std::this_thread::sleep_for(2000ms);

        // Key to changed frame: Down moves the menu's highlight (it wraps).
        std::vector<double> key_ms;
        for (int i = 0; i < kKeyPresses; ++i) {
            const std::vector<char> before = Grab(x, *window, width, height);
            const auto pressed = Clock::now();
            PressKey(x, XK_Down);
            while (MsSince(pressed) < 500) {
                if (Grab(x, *window, width, height) != before) {
                    key_ms.push_back(MsSince(pressed));
                    break;
                }
                std::this_thread::sleep_for(200us);
            }
            // Keys at varying distances from the retrace.
            std::this_thread::sleep_for(std::chrono::milliseconds(150 + 7 * (i % 5)));
        }
        std::this_thread::sleep_for(1000ms);
        const IdleFigures music = MeasureIdle(pid, server.pid);
        PressKey(x, XK_F11);
        std::this_thread::sleep_for(500ms);
        const IdleFigures muted = MeasureIdle(pid, server.pid);

        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);

        // The text edition at its first question, "Mono vagy Színes mód?" (no settings file yet).
        IdleFigures text_question{-1, -1, -1};
        const fs::path text_program = fs::path(TN_BINARY_DIR) / "tn15b";
        const pid_t text_pid = Spawn({text_program.string(), "--scale", "1", "--dir", dir.string()},
                                     {"DISPLAY=" + server.display, "SDL_AUDIODRIVER=dummy"}, dir / "tn15b.log");
        const auto text_started = Clock::now();
        while (MsSince(text_started) < 5000 && !FindWindow(x, root, "Tavir Nolke XV")) std::this_thread::sleep_for(5ms);
        if (FindWindow(x, root, "Tavir Nolke XV")) {
            std::this_thread::sleep_for(1000ms);
            text_question = MeasureIdle(text_pid, server.pid);
        }
        kill(text_pid, SIGKILL);
        waitpid(text_pid, nullptr, 0);
        XCloseDisplay(x);

        state.counters["idle_question_cpu_percent"] = question.cpu_percent;
        state.counters["idle_question_wakeups_per_s"] = question.wakeups_per_s;
        state.counters["idle_text_question_cpu_percent"] = text_question.cpu_percent;
        state.counters["idle_text_question_wakeups_per_s"] = text_question.wakeups_per_s;
        state.counters["first_frame_ms"] = first_frame_ms;
        state.counters["key_to_frame_median_ms"] = Median(key_ms);
        state.counters["key_to_frame_min_ms"] = key_ms.empty() ? -1 : *std::min_element(key_ms.begin(), key_ms.end());
        state.counters["key_to_frame_max_ms"] = key_ms.empty() ? -1 : *std::max_element(key_ms.begin(), key_ms.end());
        state.counters["keys_seen"] = static_cast<double>(key_ms.size());
        state.counters["idle_music_cpu_percent"] = music.cpu_percent;
        state.counters["idle_music_wakeups_per_s"] = music.wakeups_per_s;
        state.counters["idle_muted_cpu_percent"] = muted.cpu_percent;
        state.counters["idle_muted_wakeups_per_s"] = muted.wakeups_per_s;
        state.counters["idle_xserver_cpu_percent"] = muted.server_cpu_percent;
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_WindowResponse)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
