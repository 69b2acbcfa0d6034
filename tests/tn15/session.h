// Runs TN15 in-process on a fresh machine with a fixture issue in a directory of its own, fed by
// timed input steps, with frames and DAC captured at chosen moments.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "machine/host_api.h"
#include "host/bios_keys.h"
#include "tests/support/fixture_issue.h"
#include "tests/support/run_on_machine.h"
#include "tn15/main_loop.h"
#include "tn15/state.h"
#include "tn15/tn15.h"

namespace tn15_test {

namespace bios {
using namespace bios_keys;
constexpr uint16_t kY = 0x1579;
constexpr uint16_t kN = 0x314E;
constexpr uint16_t kSmallN = 0x316E;
constexpr uint16_t kI = 0x1749;
constexpr uint16_t kQ = 0x1071;
}  // namespace bios

struct Snapshot {
    Frame frame;
    std::array<uint8_t, 768> dac{};
    std::vector<uint8_t> memory;  // the whole video memory
    uint16_t mode = 0;
    mutable int shown_page = -2;  // found once by ShownPage
};

class Session {
public:
    explicit Session(const std::string& name, MachineConfig config = {}) {
        dir_ = std::filesystem::path(::testing::TempDir()) / ("tn15_" + name);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        config.dir = dir_.string();
        if (!config.seed_set) {
            config.seed_set = true;
            config.seed = 1;
        }
        if (config.time_limit_ms == 0) config.time_limit_ms = 120'000;
        config_ = config;
    }

    const std::filesystem::path& dir() const { return dir_; }
    MachineConfig& config() { return config_; }

    void WriteIssue(const fixture::IssueOptions& options = {}) {
        fixture::WriteIssue(dir_, fixture::IssueMembers(options));
    }
    void WriteIssue(const std::vector<fixture::Member>& members) { fixture::WriteIssue(dir_, members); }

    // Each step runs `after_ms` of machine time after the previous one.
    void At(uint32_t after_ms, std::function<void(Machine&)> work) {
        time_us_ += static_cast<uint64_t>(after_ms) * 1000;
        steps_.push_back({time_us_, std::move(work)});
    }
    void Key(uint16_t code, uint32_t after_ms = 100) {
        At(after_ms, [code](Machine& m) { PushKey(m, code); });
    }
    void Mouse(int x, int y, uint32_t after_ms = 50) {
        At(after_ms, [x, y](Machine& m) { SetHostMouse(m, x, y); });
    }
    void Click(int x, int y, bool right = false, uint32_t after_ms = 100) {
        Mouse(x, y, after_ms);
        At(30, [right](Machine& m) { SetHostButtons(m, !right, right); });
        At(30, [](Machine& m) { SetHostButtons(m, false, false); });
    }
    // The machine may sit out a timer tick before an idle program sees new input: captures
    // wait long enough for that.
    void Capture(const std::string& name, uint32_t after_ms = 200) {
        At(after_ms, [this, name](Machine& m) {
            Snapshot& s = snapshots_[name];
            s.frame = CaptureFrame(m);
            s.dac = DacPalette(m);
            const auto memory = VideoMemory(m);
            s.memory.assign(memory.begin(), memory.end());
            s.mode = CurrentVideoMode(m);
        });
    }
    void Leave(uint32_t after_ms = 100) {
        At(after_ms, [](Machine& m) { RequestLeave(m); });
    }
    // The usual start: yes to the VESA question, any key on the title picture, menu drawn.
    void PassStartUp() {
        Key(bios::kEnter, 50);
        Key(bios::kSpace, 100);
        At(200, [](Machine&) {});
    }

    RunOutcome Run() {
        outcome_ = RunProgram(NewMachine(), tn15::Tn15Main, {});
        return outcome_;
    }

    // Runs the start-up, then `body` on the program's state instead of the main loop.
    RunOutcome RunAfterStartUp(const std::function<void(Machine&, tn15::Tn15State&)>& body) {
        outcome_ = fixture::RunOnMachine(NewMachine(), [&body](Machine& m) {
            auto state = std::make_unique<tn15::Tn15State>();
            bool settings_ready = false;
            tn15::StartUp(m, *state, settings_ready);
            body(m, *state);
        });
        return outcome_;
    }

    Machine& machine() { return *machine_; }
    const Snapshot& Shot(const std::string& name) const {
        static const Snapshot empty;
        const auto it = snapshots_.find(name);
        EXPECT_NE(it, snapshots_.end()) << "no capture " << name;
        return it == snapshots_.end() ? empty : it->second;
    }
    bool HasShot(const std::string& name) const { return snapshots_.count(name) != 0; }

    // The 25 text rows of the text screen as it is now.
    std::vector<std::string> TextRows() {
        std::vector<std::string> rows;
        const auto text = SegmentMemory(*machine_, 0xB800);
        for (int row = 0; row < 25; ++row) {
            std::string line;
            for (int column = 0; column < 80; ++column) {
                line += static_cast<char>(text[2 * (row * 80 + column)]);
            }
            while (!line.empty() && (line.back() == ' ' || line.back() == '\0')) line.pop_back();
            rows.push_back(line);
        }
        return rows;
    }

private:
    // A fresh machine with the steps scheduled on it.
    Machine& NewMachine() {
        machine_ = CreateMachine(config_);
        for (auto& step : steps_) ScheduleHostWork(*machine_, step.at_us, step.work);
        return *machine_;
    }

    struct Step {
        uint64_t at_us;
        std::function<void(Machine&)> work;
    };
    std::filesystem::path dir_;
    MachineConfig config_;
    MachinePtr machine_;
    RunOutcome outcome_;
    uint64_t time_us_ = 0;
    std::vector<Step> steps_;
    std::map<std::string, Snapshot> snapshots_;
};

// A session on the fixture issue, without an AdLib card and with the call log kept, that passes
// the start-up: its next steps meet the main menu.
inline Session StartedSession(const std::string& name) {
    MachineConfig config;
    config.adlib = false;
    config.log_calls = true;
    Session session(name, config);
    session.WriteIssue();
    session.PassStartUp();
    return session;
}

// The palette indices of the page a snapshot's frame shows (0 or 1), found by matching the frame
// against both pages through the DAC; -1 when neither matches.
inline int ShownPage(const Snapshot& s) {
    if (s.shown_page != -2) return s.shown_page;
    s.shown_page = -1;
    if (s.frame.width != 640 || s.frame.height != 400 || s.memory.size() < 512000) return -1;
    for (int page = 0; page < 2; ++page) {
        bool same = true;
        for (int i = 0; i < 640 * 400 && same; i += 97) {
            const uint8_t index = s.memory[page * 256000 + i];
            const uint32_t rgb = s.frame.rgb[i];
            const auto scale = [](uint8_t v) { return static_cast<uint32_t>((v << 2) | (v >> 4)); };
            const uint32_t expected = scale(s.dac[3 * index]) << 16 | scale(s.dac[3 * index + 1]) << 8 |
                                      scale(s.dac[3 * index + 2]);
            same = rgb == expected;
        }
        if (same) {
            s.shown_page = page;
            break;
        }
    }
    return s.shown_page;
}

// Palette index of (x, y) on the shown page.
inline uint8_t ShownIndex(const Snapshot& s, int x, int y) {
    const int page = ShownPage(s);
    EXPECT_GE(page, 0) << "the frame matches neither page";
    return s.memory[(page < 0 ? 0 : page) * 256000 + y * 640 + x];
}

using Colour = std::array<uint8_t, 3>;

inline Colour DacEntry(const Snapshot& s, uint8_t index) {
    return {s.dac[3 * index], s.dac[3 * index + 1], s.dac[3 * index + 2]};
}

constexpr Colour kDefaultBackground{10, 0, 10};
constexpr Colour kDefaultSelection{40, 0, 25};

// Whether the shown page holds the fixture's button image n with its top-left corner at (x, y).
inline bool ShowsButton(const Snapshot& s, int n, int x, int y = 349) {
    static const std::vector<uint8_t> things = fixture::ThingsMember();
    const size_t at = n <= 20 ? 768 + static_cast<size_t>(n - 1) * 1093
                              : 22628 + static_cast<size_t>(n - 21) * 2215;
    const int width = n <= 20 ? 33 : 67;
    const int page = ShownPage(s);
    if (page < 0) return false;
    for (int row = 0; row < 33; ++row) {
        for (int column = 0; column < width; ++column) {
            const uint8_t want = things[at + 4 + static_cast<size_t>(row) * width + column];
            if (s.memory[page * 256000 + (y + row) * 640 + x + column] != want) return false;
        }
    }
    return true;
}

// The rows of menu m in the issue's content table, in record order.
inline std::vector<int> MenuItems(int menu) {
    std::vector<int> items;
    for (int item = 1; item <= kContentItems; ++item) {
        if (kIssueContent[item].menu == menu) items.push_back(item);
    }
    return items;
}

struct Geometry {
    int rows = 0, half_width = 0, offset_y = 0;
    int RowTop(int row) const { return 72 + offset_y + 16 * (row - 1); }
    int Left() const { return 301 - half_width; }
    int Right() const { return 348 + half_width; }
};

inline Geometry MenuGeometry(int menu) {
    Geometry g;
    const auto items = MenuItems(menu);
    g.rows = static_cast<int>(items.size());
    for (int item : items) g.half_width = std::max(g.half_width, 4 * int{kIssueContent[item].title.length});
    g.offset_y = 8 * (16 - g.rows);
    return g;
}

}  // namespace tn15_test
