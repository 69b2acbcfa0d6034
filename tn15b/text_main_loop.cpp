/*
 * Runs the menus: MainLoop gets a key and a record number from RunMenu, ActOnItem performs the
 * record according to its kind, and the loop goes on with s.current_menu, which the action may
 * have changed. s.quit_requested, set by a Leave record or by Esc in the top menu, ends it.
 * LeaveProgram then undoes what StartUp set up.
 */
#include "tn15b/text_main_loop.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "tn15b/article_reader.h"
#include "tn15b/colour_editor.h"
#include "tn15b/menu.h"
#include "tn15b/picture_viewer.h"
#include "tn15b/text_bookmarks.h"
#include "tn15b/text_config.h"
#include "tn15b/text_screen.h"

namespace tn15b {

namespace {

// The run time's decimal conversion into a byte; a conversion error is not looked at.
uint8_t DecimalByte(std::string_view text) {
    unsigned value = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return 0;
        // The mask keeps the sum to 16 bits and the return keeps its low byte: "17" gives 17,
        // "300" gives 44. Empty text gives 0, as does text with a non-digit.
        value = (value * 10 + static_cast<unsigned>(ch - '0')) & 0xFFFF;
    }
    return static_cast<uint8_t>(value);
}

bool ColourPictures(const Tn15bState& s) { return s.settings.display_mode != kDisplayMono; }

void Redraw(Tn15bState& s) {
    DrawTitleBar(s);
    DrawBackground(s);
}

// The mouse cursor is hidden once here and shown once in BackToTextMode. Without VGA the pictures
// are skipped but the screen is still reset and redrawn.
void ShowPictures(Tn15bState& s, std::initializer_list<std::string_view> names) {
    HideMouseCursor(s);
    if (s.settings.vga_flag == 1) {
        for (std::string_view name : names) ShowPicture(s, name, ColourPictures(s));
    }
    BackToTextMode(s);
    Redraw(s);
}

void ChooseCharacterSet(Tn15bState& s, std::string_view target) {
    HideMouseCursor(s);
    // The digit's code less 48: "3" gives 3. An empty target gives -48, which wraps to 208 and is
    // left to the range check on the next line.
    s.settings.character_set = static_cast<uint8_t>((target.empty() ? 0 : target[0]) - '0');
    NormaliseTextSettings(s.settings);
    // The mode set brings back the adapter's own characters, which is how set 0 takes effect;
    // another set is then loaded over them if the VGA flag is set.
    SetVideoMode(s.m, 3);
    LoadFontFile(s, s.settings.character_set);
    if (s.settings.vga_flag == 1 && s.settings.character_set > 0) LoadVgaFont(s);
    ShowMouseCursor(s);
    HideCursor(s);
    Redraw(s);
    s.current_menu = kSettingsMenu;
}

// A character set that the file changes is read into the font buffer now, so that the next return
// to text mode loads that set and not whatever the buffer held (nothing at all after set 0).
void LoadSettingsFromMenu(Tn15bState& s) {
    // Kept before loading overwrites it, to tell whether the set changed.
    const uint8_t character_set = s.settings.character_set;
    LoadTextSettings(s);
    if (s.settings.character_set != character_set && s.settings.character_set > 0) {
        LoadFontFile(s, s.settings.character_set);
    }
}

}  // namespace

void ActOnItem(Tn15bState& s, uint8_t item) {
    const TextMenuItem& record = s.content[item];
    const std::string target(AsView(record.target));
    switch (record.kind) {
        case ItemKind::Article:
            OpenArticle(s, target, item, true, 1);
            Redraw(s);
            break;
        case ItemKind::Leave:
            s.quit_requested = true;
            break;
        case ItemKind::ColourEditor:
            if (s.settings.display_mode != kDisplayMono) RunColourEditor(s);
            Redraw(s);
            break;
        case ItemKind::LoadSettings:
            LoadSettingsFromMenu(s);
            Redraw(s);
            break;
        case ItemKind::SaveSettings:
            SaveTextSettings(s);
            break;
        case ItemKind::Picture:
            ShowPictures(s, {target});
            break;
        case ItemKind::NumberedArticle:
            // Appends the digit 1 to the stored target, so a target ABC would open ABC1.
            OpenArticle(s, target + "1", item, true, 1);
            Redraw(s);
            break;
        case ItemKind::Submenu:
            s.current_menu = DecimalByte(target);
            break;
        case ItemKind::Menu10:
            s.settings.text_alignment = DecimalByte(target);
            NormaliseTextSettings(s.settings);
            s.current_menu = kSettingsMenu;
            break;
        case ItemKind::Background:
            s.settings.background = DecimalByte(target);
            // The title bar in row 1 does not depend on this setting, so only the rows below are
            // drawn.
            DrawBackground(s);
            s.current_menu = kSettingsMenu;
            break;
        case ItemKind::DefaultColours:
            ApplyDefaultColours(s);
            Redraw(s);
            break;
        case ItemKind::Story:
            OpenArticle(s, target, item, false, 1);
            Redraw(s);
            break;
        case ItemKind::PictureSeries:
            ShowPictures(s, {target, "SCROLL2.PCX", "SCROLL3.PCX"});
            break;
        case ItemKind::CharacterSet:
            ChooseCharacterSet(s, target);
            break;
        case ItemKind::Empty:
            break;
    }
}

void MainLoop(Tn15bState& s) {
    while (!s.quit_requested) {
        s.last_result = RunMenu(s, s.current_menu);
        // The result packs two numbers: key times kResultFactor plus record number. Division gives
        // the key, 13 for Enter or 27 for Esc, and the remainder gives the record.
        const int32_t key = s.last_result / kResultFactor;
        if (key == 13) ActOnItem(s, static_cast<uint8_t>(s.last_result % kResultFactor));
        if (key == 27) {
            // From menu 17 repeated Esc goes to 10, then 1, then 0, which ends the loop.
            s.current_menu = s.parent_menu[s.current_menu];
            if (s.current_menu == 0) s.quit_requested = true;
        }
    }
}

void LeaveProgram(Tn15bState& s) {
    ShowCursor(s);
    HideMouseCursor(s);
    // ClrScr fills the screen with the current colours, so they are set first.
    TextColor(s.m, 7);
    TextBackground(s.m, 0);
    ClrScr(s.m);
    // Bookmarks that were never read are not written over the user's file.
    if (s.bookmarks_read) WriteBookmarkFile(s);
    SetVideoMode(s.m, 3);
    if (s.blank_line) {
        HeapFree(s.m, s.blank_line, sizeof(LineNode));
        // Cleared so that a second call does not free the line again.
        s.blank_line = nullptr;
    }
}

}  // namespace tn15b
