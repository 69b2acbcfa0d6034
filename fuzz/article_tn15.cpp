// Article members through the graphics edition: loaded into the line chain from a bookmark's
// line (the top among them), paged by a few of the reader's keys, at times saved (on a full disk
// now and then) or printed, with the heap back to its figure and the interface's mode after the
// article. The edition is started once; each input runs from a copy of that machine.
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "fuzz/graphics_edition.h"
#include "tn15/article.h"
#include "tn15/main_loop.h"
#include "tn15/state.h"

namespace {

// The values straddle the signed 16-bit limit: 32767 still fits, 32768 does not, and 65536 + 3 cut
// to 16 bits would be 3.
constexpr int32_t kStartLines[] = {1, 2, 16, 500, 32767, 32768, 65536 + 3, -1, -40000, 0x7FFFFFFF};

// Once the issue is written.
fuzz::Prepared<tn15::Tn15State>& Started() {
    static fuzz::Prepared<tn15::Tn15State> prepared(
        fuzz::GraphicsEditionMachine(),
        fuzz::StartGraphicsEdition);
    return prepared;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzz::key;
    static fuzz::FuzzedPack pack;
    fuzz::Prepared<tn15::Tn15State>& prepared = Started();
    const fuzz::Input input = fuzz::SplitOptions(data, size);
    const std::vector<uint8_t>& items = fuzz::ArticleItems();
    const uint8_t item = items[input.options % items.size()];
    const uint8_t variant = static_cast<uint8_t>(input.options >> 4);
    const int32_t start_line = kStartLines[variant % std::size(kStartLines)];
    const std::string member = fuzz::ArticleMemberName(item);
    pack.Put(member, input.bytes);

    Machine& m = prepared.Fresh(fuzz::DiskRoom(static_cast<uint8_t>(size)));
    std::vector<fuzz::TimedKey> keys;
    fuzz::AddKeys(keys, 100, 150, fuzz::ReaderKeys(size, variant, {Letter('p'), kRight, kLeft}));
    fuzz::FeedTimedKeys(m, keys, 100 + 150 * static_cast<uint32_t>(keys.size()) + 2000);
    tn15::Tn15State& state = prepared.state();
    fuzz::Run(m, [&](Machine& machine) {
        ReadPackDirectory(machine, state.pack);
        const uint32_t heap_before = HeapMemAvail(machine);
        const bool saving = kIssueContent[item].kind != ItemKind::Story;
        fuzz::Note(machine, "started, item " + std::to_string(item));
        tn15::LoadArticle(machine, state, member, item, saving, start_line);
        fuzz::Note(machine, "article read from line " + std::to_string(start_line));
        if (HeapMemAvail(machine) != heap_before) fuzz::Finding("the heap is not back after an article");
        if (CurrentVideoMode(machine) != 0x100) fuzz::Finding("not back in the interface mode");
    });
    return 0;
}
