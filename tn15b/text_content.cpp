/*
 * Assembles the menu records that ActOnItem later carries out. BuildTextContentTable takes the
 * shared records first and lays the settings records over them, then sets which menu Esc leads
 * back to.
 */
#include "tn15b/text_content.h"

#include <array>
#include <string_view>

#include "pack/cwi_text.h"

namespace tn15b {

namespace {

// What target means depends on kind: for a Submenu it is the number of the menu to open, for a
// CharacterSet the set's digit. ActOnItem turns the text into a number.
struct SettingsRecord {
    uint8_t item;
    std::string_view title;
    ItemKind kind;
    std::string_view target;
    uint8_t menu;
};

constexpr std::array<SettingsRecord, 19> kSettingsRecords = {{
    {81, "Szövegigazítás", ItemKind::Submenu, "17", 10},
    {82, "Színbeállítás", ItemKind::ColourEditor, "", 10},
    {83, "Háttér", ItemKind::Submenu, "18", 10},
    {84, "Karakterkészlet", ItemKind::Submenu, "19", 10},
    {85, "Beállítások elmentése", ItemKind::SaveSettings, "", 10},
    {86, "Beállítások betöltése", ItemKind::LoadSettings, "", 10},
    {87, "Alapbeállítások", ItemKind::DefaultColours, "", 10},
    {88, "Vissza", ItemKind::Submenu, "1", 10},
    {89, "Középre igazítás", ItemKind::Menu10, "1", 17},
    {90, "Balra igazítás", ItemKind::Menu10, "2", 17},
    {91, "Felirat", ItemKind::Background, "1", 18},
    {92, "Minta", ItemKind::Background, "2", 18},
    {93, "Az eredeti karakterek", ItemKind::CharacterSet, "0", 19},
    {94, "Dervo-féle charset", ItemKind::CharacterSet, "1", 19},
    {95, "Középkori ihletésű", ItemKind::CharacterSet, "2", 19},
    {96, "Wing Commander stílusú", ItemKind::CharacterSet, "3", 19},
    {97, "A CWI.COM betűkészlete", ItemKind::CharacterSet, "4", 19},
    {98, "Vendrik advanced", ItemKind::CharacterSet, "5", 19},
    {99, "Vissza", ItemKind::Submenu, "10", 19},
}};

// The titles in the CWI code page, converted when the program is compiled.
constexpr std::array<ShortString<60>, kSettingsRecords.size()> kSettingsTitles = [] {
    // Title i belongs to record i, and BuildTextContentTable relies on the two arrays keeping the
    // same order.
    std::array<ShortString<60>, kSettingsRecords.size()> titles{};
    for (size_t i = 0; i < titles.size(); ++i) titles[i] = CwiShortString<60>(kSettingsRecords[i].title);
    return titles;
}();

struct Parent {
    uint8_t menu;
    uint8_t parent;
};
// Parent 0 marks the top: Esc in menu 1 makes MainLoop quit. Menu 10 is not listed and gets its
// parent 1 from the fill in BuildTextContentTable.
constexpr std::array<Parent, 11> kParents = {{
    {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {12, 1}, {17, 10}, {18, 10}, {19, 10},
}};

}  // namespace

void BuildTextContentTable(Tn15bState& s) {
    // Slots that neither source fills stay in this default state.
    s.content.fill({});
    for (int item = 1; item <= kContentItems; ++item) {
        if (!SharedWithTextEdition(item)) continue;
        const MenuItem& shared = kIssueContent[item];
        s.content[item] = {shared.title, shared.kind, shared.target, shared.menu};
    }
    for (size_t i = 0; i < kSettingsRecords.size(); ++i) {
        const SettingsRecord& r = kSettingsRecords[i];
        s.content[r.item] = {kSettingsTitles[i], r.kind, MakeShortString<20>(r.target), r.menu};
    }
    s.parent_menu.fill(1);
    // Must follow the fill, which would otherwise wipe these parents.
    for (const Parent& p : kParents) s.parent_menu[p.menu] = p.parent;
    s.last_row.fill(1);
}

}  // namespace tn15b
