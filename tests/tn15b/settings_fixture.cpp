/*
 * Builds the bytes of a settings file from the program's own default colours, with the single
 * fields behind them set one by one; the colour and monochrome versions differ only in the display
 * mode passed in.
 */
#include "tests/tn15b/settings_fixture.h"

#include <algorithm>

#include "machine/host_api.h"
#include "tn15b/text_config.h"
#include "tn15b/text_state.h"

namespace tn15b_test {

namespace {

SettingsBytes Defaults(uint8_t display_mode) {
    MachinePtr machine = CreateMachine({});
    tn15b::Tn15bState s(*machine);
    // Set before the defaults are applied, so that the colours can follow the mode.
    s.settings.display_mode = display_mode;
    tn15b::ApplyDefaultColours(s);
    SettingsBytes bytes{};
    std::copy(s.settings.colours.begin(), s.settings.colours.end(), bytes.begin());
    bytes[kDisplayModeByte] = display_mode;
    bytes[kHighlightByte] = s.settings.highlight_colour;
    bytes[kAlignmentByte] = s.settings.text_alignment;
    bytes[kBackgroundByte] = s.settings.background;
    bytes[kVgaByte] = 0;
    bytes[kCharacterSetByte] = 0;
    return bytes;
}

}  // namespace

SettingsBytes ColourSettings() { return Defaults(tn15b::kDisplayColour); }

SettingsBytes MonoSettings() { return Defaults(tn15b::kDisplayMono); }

std::string ToFile(const SettingsBytes& settings) {
    return std::string(reinterpret_cast<const char*>(settings.data()), settings.size());
}

}  // namespace tn15b_test
