// Font and interface members through the editions that draw with them: the graphics edition's
// default font TNCHARS2.DAT and its interface bitmaps TNTHINGS.DAT, and the text edition's
// character set TNCHARS1.DAT, each of any size and content, through start-up, a menu and an
// article. TNTHINGS.DAT is the fixture's with the input written over it at an offset that the
// two bytes after the options byte give (cut there when bit 2 of the options is set).
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "reader/tn15.h"
#include "textreader/tn15b.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzz::key;
    const fuzz::Input input = fuzz::SplitOptions(data, size);
    const int which = (input.options & 3) % 3;
    std::vector<uint8_t> member(input.bytes.begin(), input.bytes.end());
    if (which == 1) {
        std::vector<uint8_t> things = fixture::ThingsMember();
        if (member.size() >= 2) {
            const size_t at = std::min<size_t>(size_t{member[0]} << 9 | size_t{member[1]} << 1, things.size());
            if (input.options & 4) things.resize(at);
            for (size_t i = 2; i < member.size() && at + i - 2 < things.size(); ++i) things[at + i - 2] = member[i];
        }
        member = std::move(things);
    }
    const char* names[] = {"TNCHARS2.DAT", "TNTHINGS.DAT", "TNCHARS1.DAT"};
    fuzz::WriteIssueWith(names[which], member);
    fuzz::RemoveFile("TN15.CFG");
    fuzz::RemoveFile("TN15B.CFG");

    MachineConfig config;
    config.adlib = false;
    config.vesa = which != 2;
    Machine& m = fuzz::CleanMachine(config);
    std::vector<fuzz::TimedKey> keys;
    uint32_t at = which == 2 ? fuzz::AddKeys(keys, 300, 100, {kSpace})
                             : fuzz::AddKeys(keys, 50, 350, {kEnter, kSpace});
    at = fuzz::AddKeys(keys, at + 2500, 150, {kDown, kEnter, kPgDn, kEnd, kEsc, kF1, kEsc, kUp});
    fuzz::FeedTimedKeys(m, keys, at + 1500);
    fuzz::Run(m, [&](Machine& machine) {
        if (which == 2) {
            tn15b::Tn15bMain(machine, {"S", "V", "1"});
        } else {
            tn15::Tn15Main(machine, {});
        }
    });
    return 0;
}
