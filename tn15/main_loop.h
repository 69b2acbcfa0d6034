// The graphics edition's start-up and main loop, in steps that tests can run one by one.
#pragma once

#include <cstdint>
#include <string_view>

#include "machine/machine.h"

namespace tn15 {

struct Tn15State;

// The title picture for r = Random(100) + 1.
std::string_view TitlePictureName(uint16_t r);
// Everything up to the first menu: checks and questions, title picture, interface, pointer,
// content table, music. `settings_ready` turns true once the settings are loaded.
void StartUp(Machine& m, Tn15State& state, bool& settings_ready);
// What choosing content-table item `item` does (by its kind).
void ActOnItem(Machine& m, Tn15State& state, uint8_t item);
// Menus until the user leaves through the exit screen; does not return.
[[noreturn]] void MainLoop(Machine& m, Tn15State& state);

}  // namespace tn15
