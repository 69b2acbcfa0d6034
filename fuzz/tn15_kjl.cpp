// TN15.KJL through the text edition: read as the start-up reads it, one of its bookmarks (three
// for one input in eight) is recalled and read, one is set, and the file is written back as the
// leave writes it (on a full disk at times).
// A 51st byte, which the program never reads, picks the first bookmark tried. The edition is
// started once without the file; each input runs from a copy of that machine, reading the file
// and going on from there as the start-up does.
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "fuzz/text_edition.h"
#include "tn15b/startup.h"
#include "tn15b/text_bookmarks.h"
#include "tn15b/text_main_loop.h"
#include "tn15b/text_state.h"

namespace {

fuzz::Prepared<tn15b::Tn15bState>& Started() {
    static fuzz::Prepared<tn15b::Tn15bState> prepared(
        [] {
            MachineConfig config = fuzz::TextEditionMachine();
            fuzz::WriteIssue();
            fuzz::RemoveFile("TN15B.CFG");
            fuzz::RemoveFile("TN15.KJL");
            return config;
        }(),
        fuzz::StartTextEdition);
    return prepared;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzz::key;
    fuzz::Prepared<tn15b::Tn15bState>& prepared = Started();
    const std::span<const uint8_t> bytes(data, size);
    const int first = size > tn15b::kBookmarkFileBytes ? bytes[tn15b::kBookmarkFileBytes] % 10 : 0;
    fuzz::WriteFile("TN15.KJL", bytes);
    Machine& m = prepared.Fresh(fuzz::DiskRoom(static_cast<uint8_t>(size)));
    // Three bookmarks and the whole leave for one input in eight (by its bytes, so that mutations
    // move between the ways), one bookmark and the leave's file for the others.
    unsigned sum = 0;
    for (uint8_t b : bytes) sum += b;
    const bool all = sum % 8 == 0;
    std::vector<fuzz::TimedKey> keys;
    uint32_t at = 100;
    for (int k = 0; k < (all ? 3 : 1); ++k)
        at = fuzz::AddKeys(keys, at, 100, {AltF(1 + (first + k) % 10), kEnd, CtrlF(1 + k), kEsc});
    fuzz::FeedTimedKeys(m, keys, at + 500);
    tn15b::Tn15bState& s = prepared.state();
    const RunOutcome outcome = fuzz::Run(m, [&](Machine&) {
        // As the program's main part goes on from its start-up.
        tn15b::ReadBookmarkFile(s);
        try {
            tn15b::MainLoop(s);
        } catch (const LeaveRequested&) {
        }
        if (all) {
            tn15b::LeaveProgram(s);
        } else if (s.bookmarks_read) {
            tn15b::WriteBookmarkFile(s);  // as the leave writes it
        }
    });
    if (outcome.reason.empty() && outcome.unsaved_files.empty() &&
        fixture::ReadFile(fuzz::WorkDir() / "TN15.KJL").size() != tn15b::kBookmarkFileBytes)
        fuzz::Finding("the bookmarks written back are not 50 bytes");
    return 0;
}
