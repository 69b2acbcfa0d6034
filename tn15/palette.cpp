/*
 * Sends colours to the DAC through the user's channel order. Each DAC input picks one stored
 * component, so an order of 3, 2, 1 swaps red and blue.
 */
#include "tn15/palette.h"

#include <algorithm>

#include "tn15/gfx/vesa.h"
#include "tn15/state.h"

namespace tn15 {

namespace {

uint8_t Component(Rgb colour, uint8_t order) {
    switch (std::clamp<uint8_t>(order, 1, 3)) {
        case 1: return colour.red;
        case 2: return colour.green;
        default: return colour.blue;
    }
}

}  // namespace

void SetMappedDacEntry(Machine& m, const Settings& settings, uint8_t index, Rgb colour) {
    SetDacEntry(m, index, Component(colour, settings.channel_order[0]),
                Component(colour, settings.channel_order[1]),
                Component(colour, settings.channel_order[2]));
}

// The stored palette stays unmapped, so a changed channel order needs just another send.
void SendPalette(Machine& m, const Tn15State& state) {
    for (uint32_t i = 0; i < 256; ++i) {
        SetMappedDacEntry(m, state.settings, static_cast<uint8_t>(i), state.ui_palette[i]);
    }
}

}  // namespace tn15
