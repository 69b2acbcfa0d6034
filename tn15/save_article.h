// Saving the open article as a plain text file in the program's directory.
#pragma once

#include <cstdint>
#include <string>

#include "machine/machine.h"

namespace tn15 {

struct Tn15State;

// "TN15#" + item + ".TXT".
std::string SavedArticleName(uint8_t item);
// The header line (author, blanks, subtitle ending in column 80), two empty lines and every
// line of the article as held, each ended by CR LF. Failures are silent; a file cut short by a
// failed write stays as written.
void SaveArticleText(Machine& m, const Tn15State& state, uint8_t item);

}  // namespace tn15
