// Font and interface members through the editions that draw with them: the graphics edition's
// default font TNCHARS2.DAT and its interface bitmaps TNTHINGS.DAT, and the text edition's
// character set TNCHARS1.DAT, each of any size and content. TNTHINGS.DAT is the fixture's with
// the input written over it at an offset that the two bytes after the options byte give (cut
// there when bit 2 of the options is set). Each edition is started once; each input runs from a
// copy of that machine: the member is read as the start-up reads it and drawn with (a line of
// characters, the toolbar), and one input in 32 goes on through a menu, an article and the exit.
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "fuzz/graphics_edition.h"
#include "fuzz/text_edition.h"
#include "tn15/gfx/font.h"
#include "tn15/interface.h"
#include "tn15/main_loop.h"
#include "tn15/palette.h"
#include "tn15/state.h"
#include "tn15/toolbar.h"
#include "tn15b/startup.h"
#include "tn15b/text_main_loop.h"
#include "tn15b/text_screen.h"
#include "tn15b/text_state.h"

namespace {

fuzz::Prepared<tn15::Tn15State>& GraphicsStarted() {
    static fuzz::Prepared<tn15::Tn15State> prepared(
        [] {
            MachineConfig config = fuzz::GraphicsEditionMachine();
            fuzz::RemoveFile("TN15.CFG");
            return config;
        }(),
        fuzz::StartGraphicsEdition);
    return prepared;
}

fuzz::Prepared<tn15b::Tn15bState>& TextStarted() {
    static fuzz::Prepared<tn15b::Tn15bState> prepared(
        [] {
            MachineConfig config = fuzz::TextEditionMachine();
            fuzz::RemoveFile("TN15B.CFG");
            fuzz::RemoveFile("TN15.KJL");
            return config;
        }(),
        fuzz::StartTextEdition);
    return prepared;
}

std::string EveryCharacter() {
    std::string text;
    for (int code = 32; code < 256; ++code) text.push_back(static_cast<char>(code));
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzz::key;
    static fuzz::FuzzedPack pack;
    static const std::vector<uint8_t> fixture_things = fixture::ThingsMember();
    const fuzz::Input input = fuzz::SplitOptions(data, size);
    const int which = (input.options & 3) % 3;
    std::vector<uint8_t> member(input.bytes.begin(), input.bytes.end());
    if (which == 1) {
        std::vector<uint8_t> things = fixture_things;
        if (member.size() >= 2) {
            const size_t at = std::min<size_t>(size_t{member[0]} << 9 | size_t{member[1]} << 1, things.size());
            if (input.options & 4) things.resize(at);
            for (size_t i = 2; i < member.size() && at + i - 2 < things.size(); ++i) things[at + i - 2] = member[i];
        }
        member = std::move(things);
    }
    const char* names[] = {"TNCHARS2.DAT", "TNTHINGS.DAT", "TNCHARS1.DAT"};
    const bool further = size % 32 == 0;
    std::vector<fuzz::TimedKey> keys;
    if (further) fuzz::AddKeys(keys, 100, 150, {kDown, kEnter, kPgDn, kEnd, kEsc, kF1, kEsc, kUp});

    if (which == 2) {
        fuzz::Prepared<tn15b::Tn15bState>& prepared = TextStarted();
        pack.Put(names[which], member);
        Machine& m = prepared.Fresh();
        fuzz::FeedTimedKeys(m, keys, 100 + 150 * static_cast<uint32_t>(keys.size()) + 1500);
        tn15b::Tn15bState& s = prepared.state();
        fuzz::Run(m, [&](Machine& machine) {
            ReadPackDirectory(machine, s.pack);
            // As the start-up loads the character set and the screen shows it.
            tn15b::LoadFontFile(s, s.settings.character_set);
            tn15b::LoadVgaFont(s);
            tn15b::DrawTitleBar(s);
            if (further) {
                try {
                    tn15b::MainLoop(s);
                } catch (const LeaveRequested&) {
                }
                tn15b::LeaveProgram(s);
            }
        });
        return 0;
    }

    fuzz::Prepared<tn15::Tn15State>& prepared = GraphicsStarted();
    pack.Put(names[which], member);
    Machine& m = prepared.Fresh();
    fuzz::FeedTimedKeys(m, keys, 100 + 150 * static_cast<uint32_t>(keys.size()) + 1500);
    tn15::Tn15State& state = prepared.state();
    fuzz::Run(m, [&](Machine& machine) {
        ReadPackDirectory(machine, state.pack);
        // As the start-up reads the member, then drawn with.
        if (which == 0) {
            tn15::LoadFont(machine, state, state.settings.font_number);
            static const std::string text = EveryCharacter();
            // A quarter of the characters, which quarter by the input's size.
            tn15::DrawText(machine, state.display, 8, 100, std::string_view(text).substr(size / 2 % 4 * 56, 56), 255);
        } else {
            tn15::FreeInterfaceImages(machine, state);
            tn15::LoadInterface(machine, state);
            tn15::SendPalette(machine, state);
            tn15::DrawToolbar(machine, state);
        }
        if (further) tn15::MainLoop(machine, state);
    });
    return 0;
}
