// Small helpers for the machine's tests: a fresh machine and a program given as a lambda.
#pragma once

#include <string>

#include "machine/host_api.h"
#include "tests/support/run_on_machine.h"

namespace machine_test {

inline MachinePtr NewMachine(const std::string& variants = {}, MachineConfig config = {}) {
    std::string error;
    if (!ParseMachineVariants(variants, config, error)) return nullptr;
    return CreateMachine(config);
}

// WaitRetrace as the graphics driver does it: out of a retrace, then into the next one.
inline void WaitRetrace(Machine& m) {
    while (InPort(m, 0x3DA) & 8) {
    }
    while (!(InPort(m, 0x3DA) & 8)) {
    }
}

inline uint32_t DacColour(const Machine& m, int index) {
    auto dac = DacPalette(m);
    auto scale = [](uint8_t v) { return static_cast<uint32_t>((v << 2) | (v >> 4)); };
    return scale(dac[index * 3]) << 16 | scale(dac[index * 3 + 1]) << 8 | scale(dac[index * 3 + 2]);
}

inline void SetDac(Machine& m, uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
    OutPort(m, 0x3C8, index);
    OutPort(m, 0x3C9, r);
    OutPort(m, 0x3C9, g);
    OutPort(m, 0x3C9, b);
}

}  // namespace machine_test
