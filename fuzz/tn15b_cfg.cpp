// TN15B.CFG through the whole text edition: the display set-up, colours, alignment, background
// and character set it holds are used for the menus and an article, and the leave writes the
// bookmarks. Keys answer the questions a short file leads to.
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "textreader/tn15b.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzz::key;
    static const bool issue_written = [] {
        fuzz::WriteIssue();
        return true;
    }();
    (void)issue_written;
    fuzz::WriteFile("TN15B.CFG", std::span<const uint8_t>(data, size));
    fuzz::RemoveFile("TN15.KJL");

    MachineConfig config;
    config.adlib = false;
    config.vesa = false;
    Machine& m = fuzz::CleanMachine(config, fuzz::DiskRoom(static_cast<uint8_t>(size)));
    std::vector<fuzz::TimedKey> keys;
    uint32_t at = fuzz::AddKeys(keys, 50, 100, {Letter('S'), Letter('V'), Letter('1')});
    at = fuzz::AddKeys(keys, at + 500, 150,
                       {kSpace, kDown, kDown, kEnter, kPgDn, kEnd, kEsc, kUp, kEnter, kDown, kEsc,
                        kEnd, kEnter, kEsc});
    fuzz::FeedTimedKeys(m, keys, at + 2000);
    fuzz::Run(m, [](Machine& machine) { tn15b::Tn15bMain(machine, {}); });
    return 0;
}
