// Building a machine, running a program on it and ending the run.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <exception>

#include "machine/machine_state.h"

namespace {

// The whole text must be a number: "64k" fails because parsing stops at the k. Empty text, a minus
// sign and values beyond 32 bits fail as well.
bool ParseKb(std::string_view text, uint32_t& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Writes straight into config, and sets error only when it returns false. The number is parsed
// into a local first, so a refused value never reaches config.
bool ApplyVariant(std::string_view item, MachineConfig& config, std::string& error) {
    if (item == "no-mouse") {
        config.mouse = false;
    } else if (item == "no-vesa") {
        config.vesa = false;
    } else if (item == "no-adlib") {
        config.adlib = false;
    } else if (item == "mono") {
        config.mono = true;
    } else if (item.starts_with("font=")) {
        if (item == "font=437") {
            config.adapter_font = CodePage::Cp437;
        } else if (item == "font=cwi") {
            config.adapter_font = CodePage::Cwi;
        } else {
            error = "font= takes the adapter's character set: cwi or 437";
            return false;
        }
    } else if (item.starts_with("vram=")) {
        uint32_t kb = 0;
        if (!ParseKb(item.substr(5), kb) || kb < 256 || kb > 16384 || kb % 64 != 0) {
            error = "vram= takes a size in KB from 256 to 16384, a multiple of 64";
            return false;
        }
        config.vram_kb = kb;
    } else if (item.starts_with("gran=")) {
        uint32_t kb = 0;
        // A power of two shares no bit with its predecessor: 32 & 31 is 0 and passes, 48 & 47 is
        // 32 and is refused.
        if (!ParseKb(item.substr(5), kb) || kb == 0 || kb > 64 || (kb & (kb - 1)) != 0) {
            error = "gran= takes a window granularity in KB: 1, 2, 4, 8, 16, 32 or 64";
            return false;
        }
        config.gran_kb = kb;
    } else if (item.starts_with("heap=")) {
        uint32_t kb = 0;
        if (!ParseKb(item.substr(5), kb) || kb == 0 || kb > 640) {
            error = "heap= takes a heap size in KB from 1 to 640";
            return false;
        }
        config.heap_kb = kb;
    } else if (item.starts_with("disk=")) {
        uint32_t kb = 0;
        if (!ParseKb(item.substr(5), kb) || kb > 4'194'304) {
            error = "disk= takes the free disk space in KB from 0 to 4194304";
            return false;
        }
        // Widened before multiplying, since the largest size, 4194304 KB, is 2^32 bytes and would
        // wrap to 0 in 32 bits.
        config.disk_free_bytes = uint64_t{kb} * 1024;
    } else {
        error = "unknown machine variant '" + std::string(item) + "'";
        return false;
    }
    return true;
}

}  // namespace

bool ParseMachineVariants(const std::string& list, MachineConfig& config, std::string& error) {
    std::string_view rest = list;
    while (!rest.empty()) {
        size_t comma = rest.find(',');
        std::string_view item = Trim(rest.substr(0, comma));
        // Without a comma the item was the whole rest, and an empty view ends the loop.
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        // Blank items are skipped, so a doubled or trailing comma does no harm.
        if (item.empty()) continue;
        // Stops at the first bad item; the settings of the items before it stay in config.
        if (!ApplyVariant(item, config, error)) return false;
    }
    return true;
}

void MachineDeleter::operator()(Machine* m) const {
    if (!m) return;
    // Files still open are closed without being committed, and this needs the machine alive.
    pc::CloseAllFiles(*m, false);
    delete m;
}

// The settings go in before the set-up calls, because these read them from the machine: InitVideo,
// for one, takes its memory size and the adapter type from config.
MachinePtr CreateMachine(const MachineConfig& config) {
    MachinePtr m(new Machine);
    m->config = config;
    m->clock.virtual_clock = config.virtual_clock;
    m->clock.start = std::chrono::steady_clock::now();
    // A limit of 0 means the run has none.
    m->clock.limit_ns = config.time_limit_ms ? config.time_limit_ms * pc::kNsPerMs : pc::kNever;
    m->log.on = config.log_calls;
    m->mouse.present = config.mouse;
    m->opl.present = config.adlib;
    m->dos.dir = config.dir.empty() ? std::string(".") : config.dir;
    m->dos.disk_free = config.disk_free_bytes;
    m->dos.flush = config.flush_files;
    m->dos.kept_names = config.kept_names;
    pc::RemoveStaleTemporaries(*m);
    pc::InitKeyboard(*m);
    pc::InstallBiosVectors(*m);
    pc::ResetPit(*m);
    pc::InitVideo(*m);
    pc::InitHeap(*m);
    return m;
}

// Turns every way a program can end into an outcome. Returning, halting and leaving on request
// commit the open files; a time limit or any other exception does not.
RunOutcome RunProgram(Machine& m, ProgramMain program, const std::vector<std::string>& args) {
    RunOutcome outcome;
    bool commit = true;
    m.running = true;
    try {
        program(m, args);
    } catch (const pc::HaltSignal& halt) {
        outcome.exit_code = halt.exit_code;
        outcome.reason = halt.reason;
        outcome.reader_asked = halt.asked;
    } catch (const pc::TimeLimitSignal&) {
        outcome.exit_code = 124;
        outcome.timed_out = true;
        outcome.reason = "the run reached its time limit of " +
                         std::to_string(m.config.time_limit_ms) + " ms";
        commit = false;
    } catch (const LeaveRequested&) {
        outcome.exit_code = 0;
    } catch (const std::exception& e) {
        outcome.exit_code = 255;
        outcome.reason = std::string("the program failed: ") + e.what();
        commit = false;
    } catch (...) {
        outcome.exit_code = 255;
        outcome.reason = "the program failed";
        commit = false;
    }
    // Also covers a program that caught LeaveRequested itself and then returned or halted
    // normally.
    if (m.host.leave_requested.load()) outcome.reader_asked = true;
    m.running = false;
    // An exception may have left from inside a handler or host work, so both marks are put back
    // before the files are closed.
    m.cpu.handler_depth = 0;
    m.cpu.in_host_work = false;
    // DOS closes a program's files when it ends; a program that crashed or hung commits nothing.
    pc::CloseAllFiles(m, commit);
    outcome.unsaved_files = std::move(m.dos.unsaved);
    // A moved-from vector has no promised contents; clearing it gives the next run an empty list.
    m.dos.unsaved.clear();
    outcome.notes = std::move(m.host.notes_waiting);
    m.host.notes_waiting.clear();
    return outcome;
}

// The signal unwinds through the program up to RunProgram, so a catch-all on the way would swallow
// the exit.
void Halt(Machine& m, int exit_code, std::string_view reason) {
    pc::LogCall(m, "dos/exit", static_cast<uint32_t>(exit_code));
    throw pc::HaltSignal{exit_code, std::string(reason)};
}

void HaltAsAsked(Machine& m, int exit_code) {
    pc::LogCall(m, "dos/exit", static_cast<uint32_t>(exit_code));
    // The third field becomes reader_asked in the outcome; the reason stays empty.
    throw pc::HaltSignal{exit_code, {}, true};
}

void HostNote(Machine& m, std::string_view line) {
    std::vector<std::string>& passed = m.host.notes_passed;
    // Lines are compared by their exact text, so one that differs in a single character is passed
    // on.
    if (std::find(passed.begin(), passed.end(), line) != passed.end()) return;
    passed.emplace_back(line);
    pc::LogCall(m, "host/note", 0);
    // Without a callback the line waits until RunProgram hands it over in the outcome's notes.
    if (m.config.on_note) m.config.on_note(passed.back());
    else m.host.notes_waiting.push_back(passed.back());
}

bool LeavePending(const Machine& m) { return m.host.leave_requested.load(); }

void RequestLeave(Machine& m) {
    // The flag is set before the wake-up, so a woken sleeper finds the request.
    m.host.leave_requested.store(true);
    pc::WakeSleeper(m);
}

void Randomize(Machine& m) {
    pc::EnterCall(m);
    // A fixed seed makes the sequence of Random repeat from run to run; otherwise the low 32 bits
    // of the wall clock in microseconds serve.
    if (m.config.seed_set) {
        m.rand_seed = m.config.seed;
    } else {
        auto wall = std::chrono::system_clock::now().time_since_epoch();
        m.rand_seed = static_cast<uint32_t>(
            std::chrono::duration_cast<std::chrono::microseconds>(wall).count());
    }
}

uint16_t Random(Machine& m, uint16_t range) {
    pc::EnterCall(m);
    // The run time library's linear congruence; the result is the high word of seed-high * range.
    m.rand_seed = m.rand_seed * 134775813u + 1u;
    // The seed has already advanced, so a call with range 0 still uses up one step of the
    // sequence.
    if (range == 0) return 0;
    // With 8000h as the seed's high word and a range of 6, 196608 >> 16 gives 3. The result stays
    // below range.
    return static_cast<uint16_t>(((m.rand_seed >> 16) * range) >> 16);
}

// The 32-bit count wraps after about 49.7 days of machine time.
uint32_t MachineTimeMs(const Machine& m) {
    return static_cast<uint32_t>(pc::NowNs(m) / pc::kNsPerMs);
}

uint64_t MachineTimeUs(const Machine& m) { return pc::NowNs(m) / pc::kNsPerUs; }
