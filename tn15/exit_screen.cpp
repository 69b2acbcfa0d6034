/*
 * Shuts the graphics side down, then prints the farewell on the text console and waits for the
 * reader to leave. The order matters: the pointer is taken off and its handler unregistered while
 * the VESA mode is still set, because the pointer's restore draws through the VESA driver, and
 * console output starts only after text mode is back. ShowExitScreen ends in HaltAsAsked and does
 * not return.
 */
#include "tn15/exit_screen.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "pack/cwi_text.h"
#include "tn15/article.h"
#include "tn15/config.h"
#include "tn15/gfx/mouse.h"
#include "tn15/gfx/pointer.h"
#include "tn15/gfx/vesa.h"
#include "tn15/interface.h"
#include "tn15/music/amd_module.h"
#include "tn15/state.h"

namespace tn15 {

namespace {

constexpr uint8_t kLightGrey = 7;
constexpr uint8_t kLightGreen = 10;
constexpr uint8_t kLightCyan = 11;
constexpr uint8_t kYellow = 14;
constexpr uint8_t kWhite = 15;

// Every block-letter row is written 78 characters wide: never column 80, so the console never
// wraps.
constexpr size_t kBlockRowChars = 78;

// Each '#' becomes a solid block and anything else a blank. Rows may differ in length, as trailing
// blanks are left out.
constexpr std::array<std::string_view, 7> kTavirRows = {{
    "###########      #####      ###     ###   #####   ########",
    "###########     ### ###     ###     ###    ###    ###    ###",
    "    ###        ###   ###    ###     ###    ###    ###    ###",
    "    ###       ###     ###    ###   ###     ###    #########",
    "    ###       ###########     ### ###      ###    ### ###",
    "    ###       ###     ###      #####       ###    ###   ###",
    "    ###       ###     ###       ###       #####   ###    ###",
}};
constexpr std::array<std::string_view, 7> kNolkeRows = {{
    "###     ###     #######     ###           ###    ###   ##########",
    "####    ###    ###   ###    ###           ###   ###    ###",
    "#####   ###   ###     ###   ###           ###  ###     ###",
    "### ### ###   ###     ###   ###           ######       ########",
    "###   #####   ###     ###   ###           ###  ###     ###",
    "###    ####    ###   ###    ###           ###   ###    ###",
    "###     ###     #######     ###########   ###    ###   ##########",
}};

// The issue's contact lines: the editor who answers the readers' letters, on paper and on the
// magazine's BBS. Both addresses are invented; the domain is one that can never be anyone's.
constexpr auto kPostalContact =
    Cwi("        Szerkesztőség: Dervai Ervin (Dervo), 7999 Nolkeháza, Pf. 15.");
constexpr auto kEmailAddress = Cwi("dervo@tnbbs.nolkehaza.invalid");

void WriteBlockWord(Machine& m, const std::array<std::string_view, 7>& rows, uint8_t colour) {
    // One margin serves the whole word; centring each row by itself would shift the short rows and
    // break the letters. The first word's widest row has 60 characters, so it gets (78 - 60) / 2 =
    // 9 blanks. No row may exceed 78, since the subtraction is unsigned.
    size_t widest = 0;
    for (std::string_view row : rows) widest = std::max(widest, row.size());
    TextColor(m, colour);
    for (std::string_view row : rows) {
        std::string line((kBlockRowChars - widest) / 2, ' ');
        for (char c : row) line += c == '#' ? '\xDB' : ' ';
        line.resize(kBlockRowChars, ' ');
        ConsoleWriteLn(m, line);
    }
}

// One poll, which does not wait. The mouse button is looked at only when no key is pending, and
// keys other than Enter, Esc and space are swallowed.
bool EndsTheWait(Machine& m) {
    if (KeyPressed(m)) {
        const uint8_t key = ReadKey(m);
        if (key == 0) {
            // An extended key arrives as 0 and then its scan code. Left unread, the second byte
            // would count as a key at the next poll: Alt+D gives 0, 32, and 32 is a space.
            ReadKey(m);
            return false;
        }
        return key == 13 || key == 27 || key == ' ';
    }
    return LeftButtonDown(m);
}

}  // namespace

void ShowExitScreen(Machine& m, Tn15State& state) {
    StartTune(m, state.pack, state.music, 0);
    HidePointer(m, state.display);
    RemovePointer(m, state.display);
    RestoreTextMode(m);
    // The inks are taken from ui_palette in memory, not from the screen, so saving works after the
    // mode change.
    SaveSettings(m, state);
    FreeInterfaceImages(m, state);
    FreeLoadedPicture(m, state);

    ConsoleWriteLn(m);
    WriteBlockWord(m, kTavirRows, kYellow);
    ConsoleWriteLn(m);
    WriteBlockWord(m, kNolkeRows, kWhite);
    ConsoleWriteLn(m);
    static constexpr auto kContactHeading =
        Cwi("                            Címünk / Contact us at :");
    static constexpr auto kNetHeading = Cwi("      Hálózaton / in e-mail : ");
    TextColor(m, kLightCyan);
    ConsoleWriteLn(m, kContactHeading);
    TextColor(m, kLightGreen);
    ConsoleWriteLn(m, kPostalContact);
    TextColor(m, kLightCyan);
    // Written without a line end, so that the heading, the address and the note share one line in
    // different colours.
    ConsoleWrite(m, kNetHeading);
    TextColor(m, kLightGreen);
    ConsoleWrite(m, kEmailAddress);
    TextColor(m, kLightCyan);
    ConsoleWriteLn(m, " (address of Dervo)");
    ConsoleWriteLn(m);

    while (!EndsTheWait(m)) {
    }
    TextColor(m, kLightGrey);
    ConsoleWriteLn(m, "Exiting...");
    HaltAsAsked(m, 0);
}

}  // namespace tn15
