// TN15.CFG through the graphics edition: read as the start-up reads it, its font loaded, its
// colours sent to the palette through its channel order (the whole palette on the slower ways
// below), and the file written back as the leave writes it (on a full disk at times). One input in 32 also recalls three of its bookmarks and reads
// them, another shows the settings screen and changes a font, a channel and a slider. A 76th
// byte, which the program never reads, picks the first bookmark tried. The edition is started
// once without the file; each input runs from a copy of that machine.
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "fuzz/graphics_edition.h"
#include "tn15/bookmarks.h"
#include "tn15/config.h"
#include "tn15/interface.h"
#include "tn15/main_loop.h"
#include "tn15/palette.h"
#include "tn15/settings_screen.h"
#include "tn15/state.h"

namespace {

fuzz::Prepared<tn15::Tn15State>& Started() {
    static fuzz::Prepared<tn15::Tn15State> prepared(
        [] {
            MachineConfig config = fuzz::GraphicsEditionMachine();
            fuzz::WriteIssue();
            fuzz::RemoveFile("TN15.CFG");
            return config;
        }(),
        fuzz::StartGraphicsEdition);
    return prepared;
}

enum class Way { Plain, Bookmarks, SettingsScreen };

// The slower ways for few inputs, by their bytes so that mutations move between them.
Way WayFor(std::span<const uint8_t> bytes) {
    unsigned sum = 0;
    for (uint8_t b : bytes) sum += b;
    switch (sum % 32) {
        case 1: return Way::Bookmarks;
        case 2: return Way::SettingsScreen;
        default: return Way::Plain;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzz::key;
    fuzz::Prepared<tn15::Tn15State>& prepared = Started();
    const std::span<const uint8_t> bytes(data, size);
    const int first = size > tn15::kConfigFileBytes ? bytes[tn15::kConfigFileBytes] % 10 : 0;
    const Way way = WayFor(bytes);
    fuzz::WriteFile("TN15.CFG", bytes);

    Machine& m = prepared.Fresh(fuzz::DiskRoom(static_cast<uint8_t>(size)));
    std::vector<fuzz::TimedKey> keys;
    uint32_t at = 100;
    if (way == Way::Bookmarks) {
        for (int k = 0; k < 3; ++k) at = fuzz::AddKeys(keys, at, 150, {kEnd, kEsc});
    } else if (way == Way::SettingsScreen) {
        // A font, a channel and a slider.
        for (const auto& [x, y] : {std::pair{50, 194}, {522, 226}, {554, 258}, {600, 94}, {480, 116}})
            at = fuzz::AddClick(keys, at + 300, x, y);
        at = fuzz::AddKeys(keys, at + 300, 150, {kEsc});
    }
    fuzz::FeedTimedKeys(m, keys, at + 2000);
    tn15::Tn15State& state = prepared.state();
    const RunOutcome outcome = fuzz::Run(m, [&](Machine& machine) {
        // As the start-up uses what it read.
        if (!tn15::LoadSettings(machine, state.settings)) tn15::ApplyDefaultSettings(state.settings);
        tn15::LoadFont(machine, state, state.settings.font_number);
        state.ui_palette[254] = state.settings.ink_colours[0];
        state.ui_palette[255] = state.settings.ink_colours[1];
        if (way == Way::Plain) {
            // The entries that carry the file's colours: the inks, the menu's background and bar.
            for (const uint8_t entry : {254, 255}) tn15::SetMappedDacEntry(machine, state.settings, entry, state.ui_palette[entry]);
            tn15::SetMappedDacEntry(machine, state.settings, 0, state.settings.menu_colours[0]);
            tn15::SetMappedDacEntry(machine, state.settings, 231, state.settings.menu_colours[1]);
        } else {
            tn15::SendPalette(machine, state);
        }
        try {
            if (way == Way::Bookmarks) {
                for (int k = 0; k < 3; ++k) {
                    uint8_t menu = state.current_menu;
                    tn15::RecallBookmark(machine, state, static_cast<uint8_t>(1 + (first + k) % 10), menu,
                                         state.last_row[menu]);
                }
            } else if (way == Way::SettingsScreen) {
                tn15::SettingsScreen(machine, state);
            }
        } catch (const LeaveRequested&) {
        }
        // As the leave writes the file.
        tn15::SaveSettings(machine, state);
    });
    if (outcome.reason.empty() && outcome.unsaved_files.empty() &&
        fixture::ReadFile(fuzz::WorkDir() / "TN15.CFG").size() != tn15::kConfigFileBytes)
        fuzz::Finding("the settings written back are not 75 bytes");
    return 0;
}
