// TN15.KJL through the whole text edition: three of its bookmarks are recalled and read, one is
// set, and the leave writes the file back. A 51st byte, which the program never reads, picks the
// first bookmark tried.
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "textreader/bookmark_file.h"
#include "textreader/tn15b.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzz::key;
    const std::span<const uint8_t> bytes(data, size);
    const int first = size > tn15b::kBookmarkFileBytes ? bytes[tn15b::kBookmarkFileBytes] % 10 : 0;
    static const bool issue_written = [] {
        fuzz::WriteIssue();
        fuzz::RemoveFile("TN15B.CFG");
        return true;
    }();
    (void)issue_written;
    fuzz::WriteFile("TN15.KJL", bytes);

    MachineConfig config;
    config.adlib = false;
    config.vesa = false;
    Machine& m = fuzz::CleanMachine(config, fuzz::DiskRoom(static_cast<uint8_t>(size)));
    std::vector<fuzz::TimedKey> keys = {{300, kSpace}};
    uint32_t at = 1000;
    for (int k = 0; k < 3; ++k)
        at = fuzz::AddKeys(keys, at, 150, {AltF(1 + (first + k) % 10), kDown, kEnd, CtrlF(1 + k), kEsc});
    fuzz::FeedTimedKeys(m, keys, at + 2000);
    const RunOutcome outcome =
        fuzz::Run(m, [](Machine& machine) { tn15b::Tn15bMain(machine, {"S", "V", "1"}); });
    if (outcome.reason.empty() && outcome.unsaved_files.empty() &&
        fixture::ReadFile(fuzz::WorkDir() / "TN15.KJL").size() != tn15b::kBookmarkFileBytes)
        fuzz::Finding("the bookmarks written back are not 50 bytes");
    return 0;
}
