#include "tn15b/tn15b.h"

#include <memory>

#include "tn15b/startup.h"
#include "tn15b/text_main_loop.h"
#include "tn15b/text_state.h"

namespace tn15b {

void Tn15bMain(Machine& m, const std::vector<std::string>& args) {
    const auto state = std::make_unique<Tn15bState>(m);
    Tn15bState& s = *state;
    try {
        ReadPackDirectory(m, s.pack);
        StartUp(s, args);
        MainLoop(s);
    } catch (const LeaveRequested&) {
        // The host asked the program to leave: it leaves the way it always does.
    }
    try {
        LeaveProgram(s);
    } catch (const LeaveRequested&) {
        LeaveProgram(s);
    }
}

}  // namespace tn15b
