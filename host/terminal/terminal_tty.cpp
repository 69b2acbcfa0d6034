/*
 * Runs a terminal in raw mode and undoes this from ordinary code and from signal handlers alike.
 * Both sides share one global state: EnterTerminal fills it and prepares the byte sequences, and
 * only then installs the handlers that read it. The handlers restore the terminal or write a
 * reason byte to a pipe, whose read end TerminalWakeFd hands out. WriteTerminal and TerminalSize
 * use the stored output descriptor, so they belong after EnterTerminal.
 */
#include "host/terminal/terminal_tty.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>

namespace {

constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h";
constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";
// Wrapping off, cursor hidden, plain colours, the screen cleared; and back.
constexpr std::string_view kScreenOn = "\x1b[?7l\x1b[?25l\x1b[0m\x1b[2J";
constexpr std::string_view kScreenOff = "\x1b[0m\x1b[?7h\x1b[?25h";
// Without an alternate screen the program's screen is cleared away at the end.
constexpr std::string_view kClearAway = "\x1b[0m\x1b[2J\x1b[H";

constexpr std::array<int, 3> kLeaveSignals = {SIGINT, SIGTERM, SIGHUP};
constexpr std::array<int, 6> kCrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};
constexpr std::array<int, 4> kOtherSignals = {SIGWINCH, SIGTSTP, SIGPIPE, SIGCONT};
// 3 + 6 + 4 = 13 slots. InstallHandlers must fill exactly this many: RemoveHandlers walks them
// all, and Install does not check its index.
constexpr size_t kHandled = kLeaveSignals.size() + kCrashSignals.size() + kOtherSignals.size();

// What the signal handlers reach: only async-signal-safe calls touch it there.
struct TtyState {
    int in_fd = -1, out_fd = -1;
    termios saved{};
    termios raw{};
    bool mouse = false;
    // The sequences of this terminal, made before the handlers that write them are installed.
    std::array<char, 512> on{}, off{};
    size_t on_size = 0, off_size = 0;
    std::atomic<bool> switched{false};  // the terminal is in our settings now
    std::atomic<bool> entered{false};   // between EnterTerminal and LeaveTerminal
    std::atomic<int> leave_signals{0};
    int wake_read = -1, wake_write = -1;
    std::array<int, kHandled> signals{};
    std::array<struct sigaction, kHandled> previous{};
};
TtyState g_tty;
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

void WriteAll(int fd, const char* bytes, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
}

void SwitchOver() {
    tcsetattr(g_tty.in_fd, TCSAFLUSH, &g_tty.raw);
    WriteAll(g_tty.out_fd, g_tty.on.data(), g_tty.on_size);
    g_tty.switched.store(true);
}

void PutBack() {
    // The exchange lets one caller through: whether a handler or LeaveTerminal comes first, the
    // sequence goes out once per SwitchOver.
    if (!g_tty.switched.exchange(false)) return;
    WriteAll(g_tty.out_fd, g_tty.off.data(), g_tty.off_size);
    // TCSADRAIN lets the sequence just written go out before the old settings apply.
    tcsetattr(g_tty.in_fd, TCSADRAIN, &g_tty.saved);
}

bool Keep(std::array<char, 512>& to, size_t& size, const std::string& sequence) {
    if (sequence.size() > to.size()) return false;
    std::memcpy(to.data(), sequence.data(), sequence.size());
    size = sequence.size();
    return true;
}

void Wake(char reason) {
    // A handler can interrupt code between a failed call and its look at errno, so the old value
    // is put back.
    const int saved_errno = errno;
    if (g_tty.wake_write >= 0) {
        const ssize_t n = write(g_tty.wake_write, &reason, 1);
        (void)n;  // a full pipe already holds a wake-up
    }
    errno = saved_errno;
}

void OnLeaveSignal(int sig) {
    // fetch_add returns the count before adding: 0 for the first signal, 1 for the second, which
    // goes on to PutBack and _exit. With SIGINT (2) the exit code is then 130.
    if (g_tty.leave_signals.fetch_add(1) == 0) {
        Wake(kWakeLeave);
        return;
    }
    PutBack();
    _exit(128 + sig);
}

void OnCrashSignal(int sig) {
    PutBack();
    // The handler was reset to the default one on entry: raising again takes the usual course.
    raise(sig);
}

void OnStop(int) {
    const int saved_errno = errno;
    PutBack();
    signal(SIGTSTP, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    // SIGTSTP is blocked while its own handler runs; without this the raise below would stay
    // pending and the process would not stop here.
    pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
    raise(SIGTSTP);
    // Running again.
    struct sigaction action {};
    action.sa_handler = OnStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTSTP, &action, nullptr);
    SwitchOver();
    Wake(kWakeRedraw);
    errno = saved_errno;
}

// When OnStop did the stopping, switched is still false here, so this returns and leaves the
// switch-over to OnStop.
void OnContinue(int) {
    // Stopped by someone else (SIGSTOP): the shell may have changed the settings meanwhile.
    if (!g_tty.switched.load()) return;
    const int saved_errno = errno;
    tcsetattr(g_tty.in_fd, TCSANOW, &g_tty.raw);
    Wake(kWakeRedraw);
    errno = saved_errno;
}

void OnResize(int) { Wake(kWakeRedraw); }

void Install(size_t& slot, int sig, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    g_tty.signals[slot] = sig;
    sigaction(sig, &action, &g_tty.previous[slot]);
    ++slot;
}

void InstallHandlers() {
    size_t slot = 0;
    for (int sig : kLeaveSignals) Install(slot, sig, OnLeaveSignal, SA_RESTART);
    // SA_RESETHAND restores the default action on entry and SA_NODEFER leaves the signal
    // unblocked, so the raise in OnCrashSignal takes effect at once.
    for (int sig : kCrashSignals) Install(slot, sig, OnCrashSignal, SA_RESETHAND | SA_NODEFER);
    Install(slot, SIGWINCH, OnResize, SA_RESTART);
    Install(slot, SIGTSTP, OnStop, SA_RESTART);
    Install(slot, SIGPIPE, SIG_IGN, 0);
    Install(slot, SIGCONT, OnContinue, SA_RESTART);
}

void RemoveHandlers() {
    for (size_t i = 0; i < kHandled; ++i) sigaction(g_tty.signals[i], &g_tty.previous[i], nullptr);
}

}  // namespace

bool EnterTerminal(int in_fd, int out_fd, const TerminalModes& modes, std::string& error) {
    if (!isatty(in_fd) || !isatty(out_fd)) {
        error = "--terminal needs a terminal on standard input and output";
        return false;
    }
    if (g_tty.entered.load()) {
        error = "the terminal is in use";
        return false;
    }
    termios saved{};
    if (tcgetattr(in_fd, &saved) != 0) {
        error = std::string("cannot read the terminal's settings: ") + std::strerror(errno);
        return false;
    }
    int pipe_fds[2];
    // Non-blocking, so that a handler's write to a full pipe returns instead of hanging;
    // close-on-exec keeps the pipe out of programs started later.
    if (pipe2(pipe_fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    g_tty.in_fd = in_fd;
    g_tty.out_fd = out_fd;
    g_tty.saved = saved;
    g_tty.raw = saved;
    g_tty.raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
    g_tty.raw.c_cflag |= CS8;
    // Without ISIG, Ctrl+C arrives as byte 3 and Ctrl+Z as byte 26 instead of raising signals, so
    // a suspend from the keyboard has to go through SuspendTerminal.
    g_tty.raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
    g_tty.raw.c_cc[VMIN] = 1;
    g_tty.raw.c_cc[VTIME] = 0;
    g_tty.mouse = modes.mouse;
    const std::string on = modes.alternate_on + std::string(kScreenOn) + (modes.mouse ? std::string(kMouseOn) : "");
    // Ending a synchronized update comes before the screen steps, so that leaving in mid-frame
    // does not make the terminal hold back what follows.
    const std::string off = (modes.mouse ? std::string(kMouseOff) : "") +
                            (modes.synchronized ? std::string("\x1b[?2026l") : "") + std::string(kScreenOff) +
                            (modes.alternate_off.empty() ? std::string(kClearAway) : modes.alternate_off);
    if (!Keep(g_tty.on, g_tty.on_size, on) || !Keep(g_tty.off, g_tty.off_size, off)) {
        error = "the terminal's screen sequences are too long";
        close(pipe_fds[0]);
        close(pipe_fds[1]);
        return false;
    }
    g_tty.leave_signals.store(0);
    g_tty.wake_read = pipe_fds[0];
    g_tty.wake_write = pipe_fds[1];
    // From here on a signal can run a handler, so descriptors, settings, sequences and pipe must
    // already be in place.
    InstallHandlers();
    g_tty.entered.store(true);
    SwitchOver();
    return true;
}

void LeaveTerminal() {
    if (!g_tty.entered.exchange(false)) return;
    PutBack();
    // Handlers go before the pipe is closed: otherwise a late signal could write its byte to a
    // closed or reused descriptor.
    RemoveHandlers();
    close(g_tty.wake_read);
    close(g_tty.wake_write);
    g_tty.wake_read = g_tty.wake_write = -1;
}

void SuspendTerminal() { raise(SIGTSTP); }

bool WriteTerminal(std::string_view bytes) {
    const char* data = bytes.data();
    size_t size = bytes.size();
    while (size > 0) {
        const ssize_t n = write(g_tty.out_fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            // The descriptor is non-blocking and its buffer full: wait up to 100 ms for room, then
            // try again, with no limit on the tries.
            pollfd p{g_tty.out_fd, POLLOUT, 0};
            poll(&p, 1, 100);
            continue;
        }
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

void TerminalSize(int& columns, int& rows) {
    winsize size{};
    if (ioctl(g_tty.out_fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        columns = size.ws_col;
        rows = size.ws_row;
        return;
    }
    columns = 80;
    rows = 25;
}

int TerminalWakeFd() { return g_tty.wake_read; }

void WakeTerminalHost() { Wake(kWakeDone); }
