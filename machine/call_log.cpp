// The service call log that tests read to check the order of BIOS and port calls.
#include <cstdio>

#include "machine/machine_state.h"

namespace pc {

void LogCall(Machine& m, const char* service, uint32_t a, uint32_t b, uint32_t c) {
    if (!m.log.on) return;
    m.log.calls.push_back(ServiceCall{NowNs(m) / kNsPerUs, service, a, b, c});
}

namespace {

// Apart from the check, so that a call with the log off (every port access) sets up no buffer.
[[gnu::noinline]] void AppendHexCall(Machine& m, const char* prefix, uint32_t code, int digits,
                                     uint32_t a, uint32_t b, uint32_t c) {
    char name[48];
    std::snprintf(name, sizeof name, "%s%0*X", prefix, digits, static_cast<unsigned>(code));
    m.log.calls.push_back(ServiceCall{NowNs(m) / kNsPerUs, name, a, b, c});
}

}  // namespace

void LogCallHex(Machine& m, const char* prefix, uint32_t code, int digits, uint32_t a, uint32_t b,
                uint32_t c) {
    if (m.log.on) AppendHexCall(m, prefix, code, digits, a, b, c);
}

}  // namespace pc

const std::vector<ServiceCall>& CallLog(const Machine& m) { return m.log.calls; }

void ClearCallLog(Machine& m) { m.log.calls.clear(); }
