// How the text edition reaches pack members: it searches the directory itself and opens the
// pack on its own; a missing member ends the program in whatever screen mode is active.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "tn15b/text_state.h"

namespace tn15b {

// Entry number of the member; ends the program with exit code 0 when there is none.
uint16_t FindMemberOrEnd(Tn15bState& s, std::string_view name);
// TN15.DAT opened and positioned on the entry's first byte.
DosHandle OpenMemberFile(Tn15bState& s, uint16_t entry);
// The member's first buffer.size() bytes into the buffer; never more than the member holds, so
// the rest of a short member's buffer is left zero.
void ReadWholeMember(Tn15bState& s, std::string_view name, std::span<uint8_t> buffer);
// The run time's report of a failed file operation: the program ends with the error's code.
[[noreturn]] void RunTimeIoError(Tn15bState& s, std::string_view what);

}  // namespace tn15b
