// The interface palette and the colour path through the ChannelOrder setting.
#pragma once

#include <cstdint>

#include "machine/machine.h"
#include "tn15/config.h"

namespace tn15 {

struct Tn15State;

// DAC entry `index` := the colour's components in the order ChannelOrder names. A ChannelOrder
// byte outside 1-3 is taken as the nearest of 1 and 3.
void SetMappedDacEntry(Machine& m, const Settings& settings, uint8_t index, Rgb colour);
// Every UiPalette entry through SetMappedDacEntry.
void SendPalette(Machine& m, const Tn15State& state);

}  // namespace tn15
