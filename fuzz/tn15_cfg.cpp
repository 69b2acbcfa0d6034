// TN15.CFG through the whole graphics edition: the font, channel order and colours it names are
// used for the interface, three of its bookmarks are recalled and read, the settings screen shows
// and changes them, and the leave writes the file back. A 76th byte, which the program never reads, picks the first bookmark tried.
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "reader/config.h"
#include "reader/tn15.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzz::key;
    const std::span<const uint8_t> bytes(data, size);
    const int first = size > tn15::kConfigFileBytes ? bytes[tn15::kConfigFileBytes] % 10 : 0;
    static const bool issue_written = [] {
        fuzz::WriteIssue();
        return true;
    }();
    (void)issue_written;
    fuzz::WriteFile("TN15.CFG", bytes);

    MachineConfig config;
    config.adlib = false;
    Machine& m = fuzz::CleanMachine(config, fuzz::DiskRoom(static_cast<uint8_t>(size)));
    std::vector<fuzz::TimedKey> keys = {{50, kEnter}, {400, kSpace}};
    uint32_t at = 3000;
    for (int k = 0; k < 3; ++k)
        at = fuzz::AddKeys(keys, at, 150, {AltF(1 + (first + k) % 10), kDown, kEnd, kPgUp, kEsc});
    // The settings emblem of the menu's toolbar, then a font, a channel and a slider.
    at = fuzz::AddClick(keys, at + 300, 326, 365);
    for (const auto& [x, y] : {std::pair{50, 194}, {522, 226}, {554, 258}, {600, 94}, {480, 116}})
        at = fuzz::AddClick(keys, at + 300, x, y);
    at = fuzz::AddKeys(keys, at + 300, 150, {kEsc});
    fuzz::FeedTimedKeys(m, keys, at + 2000);
    const RunOutcome outcome = fuzz::Run(m, [](Machine& machine) { tn15::Tn15Main(machine, {}); });
    if (outcome.reason.empty() && outcome.unsaved_files.empty() &&
        fixture::ReadFile(fuzz::WorkDir() / "TN15.CFG").size() != tn15::kConfigFileBytes)
        fuzz::Finding("the settings written back are not 75 bytes");
    return 0;
}
