// Article members through the graphics edition: loaded into the line chain, read from the top
// and from a bookmark's line, paged to the end and back, with the heap back to its figure after
// each article.
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "reader/article.h"
#include "reader/state.h"
#include "reader/main_loop.h"

namespace {

// The values straddle the signed 16-bit limit: 32767 still fits, 32768 does not, and 65536 + 3 cut
// to 16 bits would be 3.
constexpr int32_t kStartLines[] = {1, 2, 16, 500, 32767, 32768, 65536 + 3, -1, -40000, 0x7FFFFFFF};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzz::key;
    const fuzz::Input input = fuzz::SplitOptions(data, size);
    const std::vector<uint8_t>& items = fuzz::ArticleItems();
    const uint8_t item = items[input.options % items.size()];
    const int32_t start_line = kStartLines[(input.options >> 4) % std::size(kStartLines)];
    fuzz::WriteIssueWith(fuzz::ArticleMemberName(item), input.bytes);

    MachineConfig config;
    config.adlib = false;
    MachinePtr m = fuzz::NewMachine(config);
    std::vector<fuzz::TimedKey> keys = {{50, kEnter}, {400, kSpace}};
    // Eleven keys from 3000 ms return 4650, so the second article's keys run from 5150 and the
    // leave comes at 7750 ms.
    uint32_t at = fuzz::AddKeys(keys, 3000, 150, {kEnd, kPgUp, kUp, kHome, kPgDn, kPgDn, kDown, kRight, kLeft, Letter('p'), kEsc});
    at = fuzz::AddKeys(keys, at + 500, 150, {kDown, kEnd, kUp, kEsc});
    fuzz::FeedTimedKeys(*m, keys, at + 2000);
    // A LeaveRequested thrown in here is swallowed by Run, which skips whatever checks are still
    // to come.
    fuzz::Run(*m, [&](Machine& machine) {
        auto state = std::make_unique<tn15::Tn15State>();
        bool settings_ready = false;
        tn15::StartUp(machine, *state, settings_ready);
        // Taken after StartUp, so that what the start-up keeps allocated does not count as a loss.
        const uint32_t heap_before = HeapMemAvail(machine);
        const std::string member = fuzz::ArticleMemberName(item);
        const bool saving = kIssueContent[item].kind != ItemKind::Story;
        fuzz::Note(machine, "started, item " + std::to_string(item));
        tn15::LoadArticle(machine, *state, member, item, saving, 1);
        fuzz::Note(machine, "article read from the top");
        if (HeapMemAvail(machine) != heap_before) fuzz::Finding("the heap is not back after an article");
        if (CurrentVideoMode(machine) != 0x100) fuzz::Finding("not back in the interface mode");
        // The same state serves again, so anything the first reading left behind meets the second.
        tn15::LoadArticle(machine, *state, member, item, saving, start_line);
        fuzz::Note(machine, "article read from line " + std::to_string(start_line));
        if (HeapMemAvail(machine) != heap_before) fuzz::Finding("the heap is not back after an article");
    });
    return 0;
}
