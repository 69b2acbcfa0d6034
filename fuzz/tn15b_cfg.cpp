// TN15B.CFG through the text edition: the display set-up, colours, alignment, background and
// character set it holds are read as the start-up reads them and used as the start-up uses them
// (the font, the title bar and the background), and the bookmarks are written as the leave writes them. The edition
// is started once; each input runs from a copy of that machine. One input in 64 instead
// starts the whole edition on the file, answers the questions a short file leads to, shows the
// title picture and goes through the menus and an article.
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "fuzz/text_edition.h"
#include "tn15b/startup.h"
#include "tn15b/text_bookmarks.h"
#include "tn15b/text_config.h"
#include "tn15b/text_screen.h"
#include "tn15b/text_state.h"
#include "tn15b/tn15b.h"

namespace {

const std::vector<std::string> kArguments = {"S", "V", "1"};

fuzz::Prepared<tn15b::Tn15bState>& Started() {
    static fuzz::Prepared<tn15b::Tn15bState> prepared(fuzz::TextEditionMachine(), [](Machine& m) {
        fuzz::PushKeysAt(m, {{300, fuzz::key::kSpace}});
        auto state = std::make_unique<tn15b::Tn15bState>(m);
        ReadPackDirectory(m, state->pack);
        tn15b::StartUp(*state, kArguments);
        return state;
    });
    return prepared;
}

// The whole edition for few inputs, by their bytes so that mutations move between the ways.
bool WholeEdition(std::span<const uint8_t> bytes) {
    unsigned sum = 0;
    for (uint8_t b : bytes) sum += b;
    return sum % 64 == 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzz::key;
    static const bool issue_written = [] {
        fuzz::WriteIssue();
        fuzz::RemoveFile("TN15B.CFG");
        fuzz::RemoveFile("TN15.KJL");
        return true;
    }();
    (void)issue_written;
    fuzz::Prepared<tn15b::Tn15bState>& prepared = Started();
    const std::span<const uint8_t> bytes(data, size);
    fuzz::WriteFile("TN15B.CFG", bytes);
    const uint64_t room = fuzz::DiskRoom(static_cast<uint8_t>(size));

    if (WholeEdition(bytes)) {
        Machine& m = fuzz::CleanMachine(fuzz::TextEditionMachine(), room);
        std::vector<fuzz::TimedKey> keys;
        uint32_t at = fuzz::AddKeys(keys, 50, 100, {Letter('S'), Letter('V'), Letter('1')});
        at = fuzz::AddKeys(keys, at + 500, 150,
                           {kSpace, kDown, kDown, kEnter, kPgDn, kEnd, kEsc, kUp, kEnter, kDown, kEsc,
                            kEnd, kEnter, kEsc});
        fuzz::FeedTimedKeys(m, keys, at + 2000);
        fuzz::Run(m, [](Machine& machine) { tn15b::Tn15bMain(machine, {}); });
        return 0;
    }

    Machine& m = prepared.Fresh(room);
    tn15b::Tn15bState& s = prepared.state();
    fuzz::Run(m, [&](Machine&) {
        // As the start-up reads and uses the file; a file it cannot read takes the arguments'
        // answers, as the questions would.
        s.settings_missing = false;
        if (!tn15b::LoadTextSettings(s)) {
            s.settings.display_mode = tn15b::kUndecided;
            s.settings.vga_flag = tn15b::kUndecided;
            s.settings.character_set = 0;
            tn15b::ApplyArguments(s.settings, kArguments);
        }
        if (s.settings_missing) tn15b::ApplyDefaultColours(s);
        if (s.settings.character_set > 0) tn15b::LoadFontFile(s, s.settings.character_set);
        if (s.settings.vga_flag == 1 && s.settings.character_set > 0) tn15b::LoadVgaFont(s);
        tn15b::DrawTitleBar(s);
        tn15b::DrawBackground(s);
        // As the leave writes the bookmarks (the video mode it sets again needs no file).
        if (s.bookmarks_read) tn15b::WriteBookmarkFile(s);
    });
    return 0;
}
