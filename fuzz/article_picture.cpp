// Article pictures of the graphics edition: cut into 16-row strips on the heap and drawn beside
// the text of their article's pages, with the heap back to its figure after the article. The
// edition is started once; each input runs from a copy of that machine, a key paging past the
// picture (a few more for one input in eight).
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "fuzz/graphics_edition.h"
#include "tn15/article.h"
#include "tn15/main_loop.h"
#include "tn15/state.h"

namespace {

// One started edition for each window granularity of the card.
fuzz::Prepared<tn15::Tn15State>& Started(bool small_windows) {
    static std::unique_ptr<fuzz::Prepared<tn15::Tn15State>> prepared[2];
    std::unique_ptr<fuzz::Prepared<tn15::Tn15State>>& slot = prepared[small_windows ? 1 : 0];
    if (slot) return *slot;
    MachineConfig config = fuzz::GraphicsEditionMachine();
    config.gran_kb = small_windows ? 4 : 64;
    slot = std::make_unique<fuzz::Prepared<tn15::Tn15State>>(config, fuzz::StartGraphicsEdition);
    return *slot;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzz::key;
    static fuzz::FuzzedPack pack;
    const fuzz::Input input = fuzz::SplitOptions(data, size);
    fuzz::Prepared<tn15::Tn15State>& prepared = Started((input.options & 0x80) != 0);
    const uint8_t n = static_cast<uint8_t>(1 + input.options % kPlacementCount);
    const PicturePlacement& placement = kIssuePlacements[n];
    pack.Put(std::string(PlacementPictureName(n)), input.bytes);

    Machine& m = prepared.Fresh();
    std::vector<fuzz::TimedKey> keys;
    const std::vector<uint16_t> paging = size % 8 == 0
                                             ? std::vector<uint16_t>{kDown, kDown, kUp, kPgDn, kPgUp, kUp, kHome, kEsc}
                                             : std::vector<uint16_t>{size % 2 == 0 ? kDown : kPgDn, kEsc};
    const uint32_t at = fuzz::AddKeys(keys, 100, 150, paging);
    fuzz::FeedTimedKeys(m, keys, at + 2000);
    tn15::Tn15State& state = prepared.state();
    fuzz::Run(m, [&](Machine& machine) {
        ReadPackDirectory(machine, state.pack);
        const uint32_t heap_before = HeapMemAvail(machine);
        tn15::LoadArticlePicture(machine, state, n);
        tn15::FreeLoadedPicture(machine, state);
        if (HeapMemAvail(machine) != heap_before) fuzz::Finding("the heap is not back after a picture");
        const uint8_t item = placement.item;
        fuzz::Note(machine, "picture " + std::to_string(n) + " in item " + std::to_string(item));
        tn15::LoadArticle(machine, state, fuzz::ArticleMemberName(item), item, true,
                          std::max(1, placement.first_line - 2));
        fuzz::Note(machine, "article read");
        if (HeapMemAvail(machine) != heap_before) fuzz::Finding("the heap is not back after an article");
    });
    return 0;
}
