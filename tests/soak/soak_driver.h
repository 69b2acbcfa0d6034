// The soak runs' user: a queue of keys, clicks and pauses that a recurring piece of host work
// plays into the machine one at a time, each key only once the BIOS buffer is empty, so that a
// screen gets exactly the input queued for it. The OPL writes are drained as a sound host would.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "host/bios_keys.h"
#include "machine/host_api.h"
#include "tests/support/complete_issue.h"
#include "tools/pack/pack_file.h"
#include "tools/tunes/tune_compile.h"

#if defined(__SANITIZE_ADDRESS__)
#define TN_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TN_SOAK_ASAN 1
#endif
#endif
#ifdef TN_SOAK_ASAN
#include <sanitizer/allocator_interface.h>
#else
#include <malloc.h>
#endif

namespace soak {

namespace key {
using namespace bios_keys;
constexpr uint16_t kSmallK = 0x256B;
}  // namespace key

// Bytes the host process has allocated and not freed.
inline size_t LiveHostBytes() {
#ifdef TN_SOAK_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

class Driver {
public:
    void Attach(Machine& m) {
        ScheduleHostWork(m, MachineTimeUs(m) + kTickUs, [this](Machine& machine) { Tick(machine); });
    }
    void Key(uint16_t code) { steps_.push_back({Step::Key, code, 0, 0, 0}); }
    void Keys(std::initializer_list<uint16_t> codes) {
        for (uint16_t code : codes) Key(code);
    }
    void Click(int x, int y) {
        steps_.push_back({Step::Move, 0, x, y, 0});
        steps_.push_back({Step::Press, 0, 0, 0, 0});
        steps_.push_back({Step::Release, 0, 0, 0, 0});
    }
    void Pause(uint32_t ms) { steps_.push_back({Step::Pause, 0, 0, 0, ms}); }
    bool Done() const { return steps_.empty(); }
    // For a test that looks at the OPL writes itself.
    void KeepOplWrites() { drain_opl_ = false; }

private:
    struct Step {
        enum Kind { Key, Move, Press, Release, Pause } kind;
        uint16_t code;
        int x, y;
        uint32_t ms;
    };
    static constexpr uint64_t kTickUs = 20'000;
    static constexpr uint64_t kSpacingUs = 40'000;

    static bool BufferEmpty(Machine& m) { return PeekBda16(m, 0x1A) == PeekBda16(m, 0x1C); }

    void Tick(Machine& m) {
        if (drain_opl_) {
            opl_.clear();
            DrainOplWrites(m, opl_);
        }
        const uint64_t now = MachineTimeUs(m);
        if (!steps_.empty() && now >= next_us_ && BufferEmpty(m)) {
            const Step step = steps_.front();
            steps_.pop_front();
            next_us_ = now + kSpacingUs;
            switch (step.kind) {
                case Step::Key: PushKey(m, step.code); break;
                case Step::Move: SetHostMouse(m, step.x, step.y); break;
                case Step::Press: SetHostButtons(m, true, false); break;
                case Step::Release: SetHostButtons(m, false, false); break;
                case Step::Pause: next_us_ = now + uint64_t{step.ms} * 1000; break;
            }
        }
        ScheduleHostWork(m, now + kTickUs, [this](Machine& machine) { Tick(machine); });
    }

    std::deque<Step> steps_;
    uint64_t next_us_ = 0;
    std::vector<OplRegWrite> opl_;
    bool drain_opl_ = true;
};

// How long a run goes on: the short form by default; TN_SOAK_HOURS=H rounds until H hours of
// machine time have passed.
struct Length {
    bool long_form = false;
    uint64_t machine_us = 0;  // long form: run rounds until this machine time
};
inline Length SoakLength() {
    Length length;
    if (const char* hours = std::getenv("TN_SOAK_HOURS"); hours != nullptr && std::atof(hours) > 0) {
        length.long_form = true;
        length.machine_us = static_cast<uint64_t>(std::atof(hours) * 3600.0 * 1e6);
    }
    return length;
}

// The sample issue's members with a module for every tune and everything else either edition
// names filled in from the fixture issue, so both programs can be taken through all of it.
inline std::vector<fixture::Member> SoakIssue(const std::filesystem::path& sample_pack,
                                              const std::filesystem::path& tune_text) {
    std::vector<fixture::Member> members;
    PackFile pack;
    std::string error;
    if (ReadPackFile(sample_pack, pack, error)) {
        for (uint16_t i = 1; i <= pack.directory.count; ++i) {
            const std::span<const uint8_t> bytes = MemberBytes(pack, i);
            members.push_back({std::string(AsView(pack.directory.entries[i].name)), {bytes.begin(), bytes.end()}});
        }
    }
    std::vector<uint8_t> module;
    CompileTuneFile(tune_text, module, error);
    for (const char* tune : {"KAKUKK2.AMD", "AIRSTRIK.AMD", "DANGERM.AMD", "RUNNIGHT.AMD",
                             "TREMORS.AMD", "SHELTER.AMD", "REVENGE.AMD", "NEOINTRO.AMD",
                             "WVGLIDER.AMD", "SLEEPING.AMD"}) {
        const bool present = std::any_of(members.begin(), members.end(),
                                         [&](const fixture::Member& m) { return m.name == tune; });
        if (!present && !module.empty()) members.push_back({tune, module});
    }
    return fixture::CompleteIssue(members);
}

// Lines of a stored article, as the programs cut them.
inline int ArticleLineCount(const std::vector<fixture::Member>& members, const std::string& name) {
    for (const fixture::Member& member : members) {
        if (member.name != name) continue;
        int lines = 0;
        bool open = false;
        for (uint8_t b : member.bytes) {
            if (b == 0x0D) {
                ++lines;
                open = false;
            } else if (b != 0x0A) {
                open = true;
            }
        }
        return std::max(1, lines + (open ? 1 : 0));
    }
    return 1;
}

}  // namespace soak
