// Pictures through the text edition's 320 x 200 viewer, in colour and in grey, back to the text
// screen after each; one input in eight shows it twice in a row as the picture series does.
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "fuzz/text_edition.h"
#include "tn15b/picture_viewer.h"
#include "tn15b/text_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::Input input = fuzz::SplitOptions(data, size);
    fuzz::WriteFile("TN15.DAT", fixture::BuildPack({{"P.PCX", {input.bytes.begin(), input.bytes.end()}}}));
    MachineConfig config = fuzz::TextEditionMachine();
    config.mouse = (input.options & 2) != 0;
    Machine& m = fuzz::CleanMachine(config);
    fuzz::FeedKeys(m, {fuzz::key::kSpace, fuzz::key::kEnter, fuzz::key::kEsc});
    fuzz::Run(m, [&](Machine& machine) {
        auto state = std::make_unique<tn15b::Tn15bState>(machine);
        ReadPackDirectory(machine, state->pack);
        const int pictures = size % 8 == 0 ? 2 : 1;
        for (int shown = 0; shown < pictures; ++shown)
            tn15b::ShowPicture(*state, "P.PCX", (input.options & 1) != 0);
        if (CurrentVideoMode(machine) != 3) fuzz::Finding("not back in text mode after a picture");
    });
    return 0;
}
