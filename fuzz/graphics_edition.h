// The graphics edition as the fuzz targets start it: a machine without a sound card, and the
// start-up with the VESA question answered and the title picture's wait cut short.
#pragma once

#include <memory>

#include "fuzz/fuzz_support.h"
#include "tn15/main_loop.h"
#include "tn15/state.h"

namespace fuzz {

inline MachineConfig GraphicsEditionMachine() {
    MachineConfig config;
    config.adlib = false;
    return config;
}

inline std::unique_ptr<tn15::Tn15State> StartGraphicsEdition(Machine& m) {
    PushKeysAt(m, {{50, key::kEnter}, {400, key::kSpace}});
    auto state = std::make_unique<tn15::Tn15State>();
    bool settings_ready = false;
    tn15::StartUp(m, *state, settings_ready);
    return state;
}

}  // namespace fuzz
