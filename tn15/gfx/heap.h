// Checked allocation on the machine's heap: a shortage ends the program with its message.
#pragma once

#include <cstdint>

#include "machine/machine.h"

namespace tn15 {

// Returns a block of `size_bytes`; when the largest free block is smaller, returns to text mode,
// prints the out-of-memory line and ends the program with exit code 0 (the host says why).
uint8_t* GetMemChecked(Machine& m, uint16_t size_bytes);
void FreeMem(Machine& m, uint8_t*& block, uint16_t size_bytes);

}  // namespace tn15
