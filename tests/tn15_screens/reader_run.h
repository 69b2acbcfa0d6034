// A run of TN15 that goes from start-up straight into the reader on one article, with the
// program state reachable from scripted steps while it runs.
#pragma once

#include <functional>
#include <string>

#include "tests/tn15_screens/reader_fixture.h"
#include "tn15/article.h"
#include "tn15/main_loop.h"
#include "tn15/state.h"

namespace reader_screen {

class ReaderRun {
public:
    ReaderRun(const std::string& name, const ReaderIssue& issue, MachineConfig config = QuietMachine())
        : session(name, config) {
        session.WriteIssue(issue.members);
        session.PassStartUp();
        session.Mouse(kParked.x, kParked.y);
    }

    Session session;
    // Set before the reader starts: the placements, settings, ... a test wants.
    std::function<void(tn15::Tn15State&)> prepare;
    // Runs on the program's thread right after the reader returned.
    std::function<void(Machine&, tn15::Tn15State&)> after;
    // Valid inside scripted steps while the program runs.
    tn15::Tn15State* state = nullptr;
    // Filled when the reader has returned.
    bool returned = false;
    uint32_t heap_before = 0, heap_after = 0;
    tn15::Settings settings_after;

    // The item as the main loop opens it.
    RunOutcome Open(int item) {
        return Go([item](Machine& m, tn15::Tn15State& s) { tn15::ActOnItem(m, s, static_cast<uint8_t>(item)); });
    }
    // LoadArticle itself, as a bookmark recall calls it.
    RunOutcome Load(const std::string& member, int item, bool saving, int32_t start_line) {
        return Go([=](Machine& m, tn15::Tn15State& s) {
            tn15::LoadArticle(m, s, member, static_cast<uint8_t>(item), saving, start_line);
        });
    }
    // Any body on the started program.
    RunOutcome Go(const std::function<void(Machine&, tn15::Tn15State&)>& body) {
        return session.RunAfterStartUp([this, body](Machine& m, tn15::Tn15State& s) {
            state = &s;
            if (prepare) prepare(s);
            heap_before = HeapMemAvail(m);
            body(m, s);
            heap_after = HeapMemAvail(m);
            if (after) after(m, s);
            returned = true;
            settings_after = s.settings;
            state = nullptr;
        });
    }

    // Runs `check` on the program's thread at this point of the script.
    void During(uint32_t after_ms, std::function<void(tn15::Tn15State&)> check) {
        session.At(after_ms, [this, check](Machine&) {
            ASSERT_NE(state, nullptr) << "the reader is no longer running";
            check(*state);
        });
    }
    void Key(uint16_t code, uint32_t after_ms = 100) { session.Key(code, after_ms); }
    void Capture(const std::string& name, uint32_t after_ms = 200) { session.Capture(name, after_ms); }
    void Click(Place p, bool right = false, uint32_t after_ms = 100) { ClickAt(session, p, right, after_ms); }
    // Moves the pointer away from everything a capture compares.
    void Park(uint32_t after_ms = 50) { session.Mouse(kParked.x, kParked.y, after_ms); }
};

// Placements without any picture of `item`, plus the ones given.
inline PlacementTable PlacementsWithout(int item, const std::vector<std::pair<int, PicturePlacement>>& extra = {}) {
    PlacementTable table = kIssuePlacements;
    for (auto& p : table) {
        if (p.item == item) p = {};
    }
    for (const auto& [n, p] : extra) table[n] = p;
    return table;
}

}  // namespace reader_screen
