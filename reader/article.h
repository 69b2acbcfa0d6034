// Articles: loading a member into its line chain and running the reader on it.
#pragma once

#include <cstdint>
#include <string_view>

#include "machine/machine.h"

namespace tn15 {

struct Tn15State;

// Loads the article member, runs the reader from `start_line`, frees the article again.
void LoadArticle(Machine& m, Tn15State& state, std::string_view member, uint8_t item,
                 bool saving_allowed, int32_t start_line);
// Frees the strips of the article picture the reader loaded, if any (the exit screen's step).
void FreeLoadedPicture(Machine& m, Tn15State& state);

}  // namespace tn15
