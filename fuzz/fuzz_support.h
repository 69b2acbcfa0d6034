// What the fuzz targets share: a directory of the process's own for the files a run reads, a
// fresh headless machine per input, scripted keys, and the outcomes that count as findings.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "host/screenshot.h"
#include "machine/host_api.h"
#include "pack/pack.h"
#include "reader/content_table.h"
#include "tests/support/complete_issue.h"
#include "tests/support/fixture_issue.h"
#include "tests/support/run_on_machine.h"

namespace fuzz {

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

inline void WriteFile(const std::string& name, std::span<const uint8_t> bytes) {
    fixture::WriteFile(WorkDir() / name, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

inline void RemoveFile(const std::string& name) {
    std::error_code ignored;
    std::filesystem::remove(WorkDir() / name, ignored);
}

// A long time limit for a machine that is fed input all along: reaching it is a hang.
inline MachinePtr NewMachine(MachineConfig config = {}) {
    config.dir = WorkDir().string();
    config.virtual_clock = true;
    config.flush_files = false;  // the files are thrown away; fsync would cost most of a run
    config.seed_set = true;
    if (config.time_limit_ms == 0) config.time_limit_ms = 600'000;
    return CreateMachine(config);
}

// Keys pushed one every `interval_ms` of machine time from `start_ms`, then the orderly leave.
inline void FeedKeys(Machine& m, const std::vector<uint16_t>& keys, uint32_t interval_ms = 100,
                     uint32_t start_ms = 50) {
    uint64_t at_us = uint64_t{start_ms} * 1000;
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
    for (const TimedKey& k : keys) {
        ScheduleHostWork(m, uint64_t{k.at_ms} * 1000, [k](Machine& machine) {
            if (k.key != 0) {
                PushKey(machine, k.key);
                return;
            }
            if (k.x >= 0) SetHostMouse(machine, k.x, k.y);
            SetHostButtons(machine, k.left, false);
        });
    }
    ScheduleHostWork(m, uint64_t{leave_ms} * 1000, [](Machine& machine) { RequestLeave(machine); });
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

[[noreturn]] inline void Finding(const std::string& what) {
    std::fprintf(stderr, "finding: %s\n", what.c_str());
    std::abort();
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

inline void WriteIssue() {
    fixture::WriteFile(WorkDir() / "TN15.DAT", fixture::BuildPack(IssueMembers()));
}

inline const std::vector<uint8_t>& ArticleItems() {
    static const std::vector<uint8_t> items = fixture::ArticleItems();
    return items;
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

namespace key {
constexpr uint16_t kEnter = 0x1C0D;
constexpr uint16_t kEsc = 0x011B;
constexpr uint16_t kSpace = 0x3920;
constexpr uint16_t kUp = 0x4800;
constexpr uint16_t kDown = 0x5000;
constexpr uint16_t kLeft = 0x4B00;
constexpr uint16_t kRight = 0x4D00;
constexpr uint16_t kHome = 0x4700;
constexpr uint16_t kEnd = 0x4F00;
constexpr uint16_t kPgUp = 0x4900;
constexpr uint16_t kPgDn = 0x5100;
constexpr uint16_t kF1 = 0x3B00;
constexpr uint16_t AltF(int n) { return static_cast<uint16_t>((0x67 + n) << 8); }
constexpr uint16_t CtrlF(int n) { return static_cast<uint16_t>((0x5D + n) << 8); }
constexpr uint16_t Letter(char c) { return static_cast<uint16_t>(c); }
}  // namespace key

}  // namespace fuzz
