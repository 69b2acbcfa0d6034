// Article pictures of the graphics edition: cut into 16-row strips on the heap and drawn beside
// the text of their article's pages, with the heap back to its figure after the article.
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "reader/article.h"
#include "reader/main_loop.h"
#include "reader/state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzz::key;
    const fuzz::Input input = fuzz::SplitOptions(data, size);
    const uint8_t n = static_cast<uint8_t>(1 + input.options % kPlacementCount);
    const PicturePlacement& placement = kIssuePlacements[n];
    fuzz::WriteIssueWith(std::string(PlacementPictureName(n)), input.bytes);

    MachineConfig config;
    config.adlib = false;
    config.gran_kb = (input.options & 0x80) != 0 ? 4 : 64;
    Machine& m = fuzz::CleanMachine(config);
    std::vector<fuzz::TimedKey> keys = {{50, kEnter}, {400, kSpace}};
    const uint32_t at = fuzz::AddKeys(keys, 3000, 150, {kDown, kDown, kUp, kPgDn, kPgUp, kUp, kHome, kEsc});
    fuzz::FeedTimedKeys(m, keys, at + 2000);
    fuzz::Run(m, [&](Machine& machine) {
        auto state = std::make_unique<tn15::Tn15State>();
        bool settings_ready = false;
        tn15::StartUp(machine, *state, settings_ready);
        const uint32_t heap_before = HeapMemAvail(machine);
        tn15::LoadArticlePicture(machine, *state, n);
        tn15::FreeLoadedPicture(machine, *state);
        if (HeapMemAvail(machine) != heap_before) fuzz::Finding("the heap is not back after a picture");
        const uint8_t item = placement.item;
        fuzz::Note(machine, "picture " + std::to_string(n) + " in item " + std::to_string(item));
        tn15::LoadArticle(machine, *state, fuzz::ArticleMemberName(item), item, true,
                          std::max(1, placement.first_line - 2));
        fuzz::Note(machine, "article read");
        if (HeapMemAvail(machine) != heap_before) fuzz::Finding("the heap is not back after an article");
    });
    return 0;
}
