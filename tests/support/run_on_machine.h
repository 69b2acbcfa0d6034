// Runs a test body as the machine's program, on the machine's own terms (halts unwind, input is
// delivered at machine calls).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "machine/host_api.h"

namespace fixture {

inline RunOutcome RunOnMachine(Machine& m, const std::function<void(Machine&)>& body) {
    static const std::function<void(Machine&)>* current = nullptr;
    current = &body;
    return RunProgram(
        m, [](Machine& machine, const std::vector<std::string>&) { (*current)(machine); }, {});
}

inline MachinePtr MakeMachine(uint32_t gran_kb = 64, bool log_calls = true) {
    MachineConfig config;
    config.gran_kb = gran_kb;
    config.log_calls = log_calls;
    config.time_limit_ms = 60'000;
    return CreateMachine(config);
}

// The service calls named `service` in the log.
inline std::vector<ServiceCall> CallsNamed(const Machine& m, const std::string& service) {
    std::vector<ServiceCall> calls;
    for (const ServiceCall& call : CallLog(m)) {
        if (call.service == service) calls.push_back(call);
    }
    return calls;
}

}  // namespace fixture
