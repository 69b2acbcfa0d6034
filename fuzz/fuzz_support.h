// What the fuzz targets share: a directory of the process's own for the files a run reads, a
// fresh headless machine per input, scripted keys, and the outcomes that count as findings.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "host/screenshot.h"
#include "machine/host_api.h"
#include "pack/content_table.h"
#include "pack/pack.h"
#include "tests/support/complete_issue.h"
#include "tests/support/fixture_issue.h"
#include "host/bios_keys.h"
#include "tests/support/run_on_machine.h"

namespace fuzz {

namespace key {
using namespace bios_keys;
constexpr uint16_t Letter(char c) { return static_cast<uint16_t>(c); }
}  // namespace key

[[noreturn]] inline void Finding(const std::string& what) {
    std::fprintf(stderr, "finding: %s\n", what.c_str());
    std::abort();
}

// Removed again when the process ends through exit(); libFuzzer itself ends without, so runs are
// best given a TMPDIR of their own (scripts/fuzz-short.sh does).
inline const std::filesystem::path& WorkDir() {
    static const std::filesystem::path dir = [] {
        std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("tn_fuzz." + std::to_string(getpid()));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(WorkDir(), ignored);
        });
        return path;
    }();
    return dir;
}

inline void RemoveFile(const std::string& name) {
    std::error_code ignored;
    std::filesystem::remove(WorkDir() / name, ignored);
}

// A new file rather than the old one cut short: a file system may write out at once the data of
// a file that was truncated.
inline void WriteFile(const std::string& name, std::span<const uint8_t> bytes) {
    RemoveFile(name);
    const std::string path = (WorkDir() / name).string();
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        Finding("cannot write " + path);
    close(fd);
}

// A long time limit for a machine that is fed input all along: reaching it is a hang.
inline MachinePtr NewMachine(MachineConfig config = {}) {
    config.dir = WorkDir().string();
    config.virtual_clock = true;
    config.flush_files = false;  // the files are thrown away; fsync would cost most of a run
    config.seed_set = true;
    config.flush_files = false;  // a run's files need not survive a power cut
    if (config.time_limit_ms == 0) config.time_limit_ms = 600'000;
    return CreateMachine(config);
}

// A new machine of `config` for an input: made once for each kind of machine, then given back as
// it was made (a checkpoint), with a disk that takes `disk_free_bytes`.
inline Machine& CleanMachine(const MachineConfig& config, uint64_t disk_free_bytes = UINT64_MAX) {
    struct Made {
        MachinePtr machine;
        CheckpointPtr checkpoint;
    };
    static std::map<std::string, Made> made;
    const std::string kind = std::to_string(config.mouse * 8 + config.vesa * 4 + config.adlib * 2 + config.mono) +
                             " " + std::to_string(config.vram_kb) + " " + std::to_string(config.gran_kb) +
                             " " + std::to_string(config.heap_kb) + " " +
                             std::to_string(static_cast<int>(config.adapter_font));
    Made& slot = made[kind];
    if (!slot.machine) {
        slot.machine = NewMachine(config);
        slot.checkpoint = SaveCheckpoint(*slot.machine);
    }
    RestoreCheckpoint(*slot.machine, *slot.checkpoint, disk_free_bytes);
    return *slot.machine;
}

// Keys pushed one every `interval_ms` of machine time from `start_ms`, then the orderly leave.
// Times count from the machine's present time.
inline void FeedKeys(Machine& m, const std::vector<uint16_t>& keys, uint32_t interval_ms = 100,
                     uint32_t start_ms = 50) {
    uint64_t at_us = MachineTimeUs(m) + uint64_t{start_ms} * 1000;
    for (uint16_t key : keys) {
        ScheduleHostWork(m, at_us, [key](Machine& machine) { PushKey(machine, key); });
        at_us += uint64_t{interval_ms} * 1000;
    }
    ScheduleHostWork(m, at_us, [](Machine& machine) { RequestLeave(machine); });
}

// Keys and clicks at the given machine times (ms), then the orderly leave at `leave_ms`.
struct TimedKey {
    uint32_t at_ms;
    uint16_t key;     // 0: a pointer step instead
    int x = -1, y = -1;  // pointer position, when x >= 0
    bool left = false;   // left button down after the step
};
inline void FeedTimedKeys(Machine& m, const std::vector<TimedKey>& keys, uint32_t leave_ms) {
    const uint64_t now_us = MachineTimeUs(m);
    for (const TimedKey& k : keys) {
        ScheduleHostWork(m, now_us + uint64_t{k.at_ms} * 1000, [k](Machine& machine) {
            if (k.key != 0) {
                PushKey(machine, k.key);
                return;
            }
            if (k.x >= 0) SetHostMouse(machine, k.x, k.y);
            SetHostButtons(machine, k.left, false);
        });
    }
    ScheduleHostWork(m, now_us + uint64_t{leave_ms} * 1000, [](Machine& machine) { RequestLeave(machine); });
}

// Keys only, for a start that is to go on where it stopped.
inline void PushKeysAt(Machine& m, const std::vector<TimedKey>& keys) {
    const uint64_t now_us = MachineTimeUs(m);
    for (const TimedKey& k : keys)
        ScheduleHostWork(m, now_us + uint64_t{k.at_ms} * 1000,
                         [k](Machine& machine) { PushKey(machine, k.key); });
}

// A few of the reader's keys for one input, picked by its size and options: each input pages
// a little (a second key for one input in four), the inputs together take every way. The
// program's own slower keys (`rare`: saving, the picture) come with one input in four, then the
// leave with Esc.
inline std::vector<uint16_t> ReaderKeys(size_t size, uint8_t variant, const std::vector<uint16_t>& rare) {
    using namespace key;
    static constexpr uint16_t kPaging[] = {kEnd, kPgUp, kUp, kHome, kPgDn, kDown, CtrlF(1), CtrlF(10)};
    std::vector<uint16_t> keys = {kPaging[size % 8]};
    if ((size / 16 + variant) % 4 == 1) keys.push_back(kPaging[(size / 8 + variant) % 8]);
    if ((size / 64 + variant) % 4 == 0 && !rare.empty()) keys.push_back(rare[(size / 256) % rare.size()]);
    keys.push_back(kEsc);
    return keys;
}

// A run of keys one every `interval_ms` from `start_ms`; returns the time after the last.
inline uint32_t AddKeys(std::vector<TimedKey>& out, uint32_t start_ms, uint32_t interval_ms,
                        const std::vector<uint16_t>& keys) {
    uint32_t at = start_ms;
    for (uint16_t key : keys) {
        out.push_back({at, key});
        at += interval_ms;
    }
    return at;
}

// A left click at a pixel of the screen: move, press, release; returns the time after it.
inline uint32_t AddClick(std::vector<TimedKey>& out, uint32_t at_ms, int x, int y) {
    out.push_back({at_ms, 0, x, y, false});
    out.push_back({at_ms + 50, 0, -1, -1, true});
    out.push_back({at_ms + 100, 0, -1, -1, false});
    return at_ms + 200;
}

// A run may end as the programs end on bad input (an exit code and a reason); a hang, or the
// heap finding a block it never handed out, is a finding.
inline void CheckOutcome(const RunOutcome& outcome) {
    if (outcome.timed_out) Finding("the program did not finish within the machine time limit");
    if (outcome.reason.find("invalid pointer operation") != std::string::npos)
        Finding(outcome.reason);
}

// A line on standard error when TN_FUZZ_VERBOSE is set, to see how far an input gets.
inline void Note(Machine& m, const std::string& what) {
    if (std::getenv("TN_FUZZ_VERBOSE") != nullptr)
        std::fprintf(stderr, "at %u ms: %s\n", MachineTimeMs(m), what.c_str());
}

// TN_FUZZ_SHOTS="MS1 MS2 ..." saves the screen at those machine times as shot-MS.png in the
// current directory, to look at what a target does.
inline void ScheduleShots(Machine& m) {
    const char* shots = std::getenv("TN_FUZZ_SHOTS");
    if (shots == nullptr) return;
    for (const std::string& word : {std::string(shots)}) {
        size_t at = 0;
        while (at < word.size()) {
            const size_t end = std::min(word.find(' ', at), word.size());
            const uint32_t ms = static_cast<uint32_t>(std::stoul(word.substr(at, end - at)));
            ScheduleHostWork(m, uint64_t{ms} * 1000, [ms](Machine& machine) {
                std::string error;
                SaveFramePng(CaptureFrame(machine), "shot-" + std::to_string(ms) + ".png", error);
            });
            at = end + 1;
        }
    }
}

inline RunOutcome Run(Machine& m, const std::function<void(Machine&)>& body) {
    ScheduleShots(m);
    const RunOutcome outcome = fixture::RunOnMachine(m, [&](Machine& machine) {
        try {
            body(machine);
        } catch (const LeaveRequested&) {
        }
    });
    if (std::getenv("TN_FUZZ_VERBOSE") != nullptr) {
        std::fprintf(stderr, "run: exit %d at %u ms, heap %u free%s%s\n", outcome.exit_code,
                     MachineTimeMs(m), HeapMemAvail(m), outcome.reason.empty() ? "" : ": ",
                     outcome.reason.c_str());
    }
    CheckOutcome(outcome);
    return outcome;
}

// A program started once on a machine of its own, up to where it reads the fuzzed file; each
// input then runs from a copy of that machine and of the program's state, so that it costs only
// what the program does with the input. The state keeps its address (the mouse handler's context).
template <class State>
class Prepared {
public:
    Prepared(MachineConfig config, const std::function<std::unique_ptr<State>(Machine&)>& start)
        : machine_(NewMachine(config)) {
        const RunOutcome outcome = Run(*machine_, [&](Machine& m) { state_ = start(m); });
        if (!state_ || !outcome.reason.empty()) Finding("the prepared start failed: " + outcome.reason);
        saved_ = std::make_unique<State>(*state_);
        checkpoint_ = SaveCheckpoint(*machine_);
    }
    // The machine and the state as the start left them, with a disk that takes `disk_free_bytes`.
    Machine& Fresh(uint64_t disk_free_bytes = UINT64_MAX) {
        RestoreCheckpoint(*machine_, *checkpoint_, disk_free_bytes);
        std::destroy_at(state_.get());
        std::construct_at(state_.get(), *saved_);
        return *machine_;
    }
    State& state() { return *state_; }

private:
    MachinePtr machine_;
    std::unique_ptr<State> state_, saved_;
    CheckpointPtr checkpoint_;
};

// ---- a whole issue for both editions ----------------------------------------------------

using fixture::ArticleMemberName;

// Every member either edition names, with small title pictures so that a run starts quickly.
inline const std::vector<fixture::Member>& IssueMembers() {
    static const std::vector<fixture::Member> members = [] {
        std::vector<fixture::Member> titles;
        for (const char* name : {"TN15.PCX", "TN15_3.PCX"})
            titles.push_back({name, fixture::TitlePicture(320, 200, 1)});
        return fixture::CompleteIssue(titles);
    }();
    return members;
}

// TN15.DAT of the issue with one member's bytes replaced (or added).
inline void WriteIssueWith(const std::string& name, std::span<const uint8_t> bytes) {
    std::vector<fixture::Member> members = IssueMembers();
    bool found = false;
    for (fixture::Member& member : members) {
        if (member.name == name) {
            member.bytes.assign(bytes.begin(), bytes.end());
            found = true;
        }
    }
    if (!found) members.push_back({name, {bytes.begin(), bytes.end()}});
    fixture::WriteFile(WorkDir() / "TN15.DAT", fixture::BuildPack(members));
}

// TN15.DAT of the issue laid out so that an input rewrites only the directory and the bytes of
// one member, which then lie after all the others (a member may lie anywhere in a pack).
class FuzzedPack {
public:
    FuzzedPack() : members_(IssueMembers()), pack_(fixture::BuildPack(members_)) {
        fixture::WriteFile(WorkDir() / "TN15.DAT", pack_);
    }
    // The issue with `name` (one of its members) holding `bytes`.
    void Put(const std::string& name, std::span<const uint8_t> bytes) {
        const uint32_t directory_bytes = kPackHeaderBytes + kPackEntryBytes * static_cast<uint32_t>(members_.size());
        std::vector<uint8_t> directory(pack_.begin(), pack_.begin() + directory_bytes);
        for (size_t i = 0; i < members_.size(); ++i) {
            if (members_[i].name != name) continue;
            uint8_t* entry = directory.data() + kPackHeaderBytes + kPackEntryBytes * i + 1 + kMaxMemberName;
            PutLong(entry, static_cast<uint32_t>(pack_.size()));
            PutLong(entry + 4, static_cast<uint32_t>(bytes.size()));
        }
        const std::string path = (WorkDir() / "TN15.DAT").string();
        const int fd = open(path.c_str(), O_WRONLY);
        if (fd < 0 || pwrite(fd, directory.data(), directory.size(), 0) != static_cast<ssize_t>(directory.size()) ||
            pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(pack_.size())) != static_cast<ssize_t>(bytes.size()) ||
            ftruncate(fd, static_cast<off_t>(pack_.size() + bytes.size())) != 0)
            Finding("cannot write " + path);
        close(fd);
    }

private:
    static void PutLong(uint8_t* at, uint32_t value) {
        for (int k = 0; k < 4; ++k) at[k] = static_cast<uint8_t>(value >> (8 * k));
    }
    std::vector<fixture::Member> members_;
    std::vector<uint8_t> pack_;
};

inline void WriteIssue() {
    fixture::WriteFile(WorkDir() / "TN15.DAT", fixture::BuildPack(IssueMembers()));
}

inline const std::vector<uint8_t>& ArticleItems() {
    static const std::vector<uint8_t> items = fixture::ArticleItems();
    return items;
}

// The room on the disk for a run: as much as the host has mostly, sometimes none or a little,
// so that the programs meet a full disk in the middle of a file.
inline uint64_t DiskRoom(uint8_t choice) {
    switch (choice % 8) {
        case 0: return 0;
        case 1: return 100;
        default: return UINT64_MAX;
    }
}

// The first byte of an input chooses variants; the rest is the file.
struct Input {
    uint8_t options = 0;
    std::span<const uint8_t> bytes;
};
inline Input SplitOptions(const uint8_t* data, size_t size) {
    if (size == 0) return {};
    return {data[0], std::span<const uint8_t>(data + 1, size - 1)};
}


}  // namespace fuzz
