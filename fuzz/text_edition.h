// The text edition as the fuzz targets start it: the machine of a plain VGA without a sound card
// or VESA, and the start-up in colour with the VGA font (the title picture's wait answered).
#pragma once

#include <memory>

#include "fuzz/fuzz_support.h"
#include "tn15b/startup.h"
#include "tn15b/text_state.h"

namespace fuzz {

inline MachineConfig TextEditionMachine() {
    MachineConfig config;
    config.adlib = false;
    config.vesa = false;
    config.vram_kb = 256;  // a plain VGA: less for each input to give back
    return config;
}

inline std::unique_ptr<tn15b::Tn15bState> StartTextEdition(Machine& m) {
    PushKeysAt(m, {{300, key::kSpace}});
    auto state = std::make_unique<tn15b::Tn15bState>(m);
    ReadPackDirectory(m, state->pack);
    tn15b::StartUp(*state, {"S", "V", "1"});
    return state;
}

}  // namespace fuzz
