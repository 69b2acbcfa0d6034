/*
 * Builds the issue's menu records at compile time from hand-written rows and copies them into a
 * program's tables at start-up. MakeContentTable joins each row with its author by item number,
 * turns the UTF-8 texts into CWI bytes and stores the record at the index of its item. A broken
 * rule on the way is a throw, which in a constant expression stops the build. The finished table
 * and the picture placements are constants; BuildContentTable hands out copies, so a caller that
 * changes its tables leaves the originals alone.
 */
#include "pack/content_table.h"

#include <cstddef>

#include "pack/cwi_text.h"

namespace {

// One menu line in UTF-8. `item` is the index of its record and `menu` the menu that lists it;
// since menu 0 marks an empty record, a listed row needs a nonzero menu.
struct Row {
    uint8_t item;
    uint8_t menu;
    ItemKind kind;
    // Text for every kind: a pack member's name for an article, a menu number in decimal for a
    // submenu ("12" opens menu 12), empty for Leave.
    std::string_view target;
    std::string_view title;     // "{author}" stands for the row's author
    std::string_view subtitle;  // empty: the article's subtitle is taken from its title
};

// Tied to its row only by the item number, so renumbering an article means changing both tables.
// An article left without a credit stops the build.
struct Credit {
    uint8_t item;
    std::string_view author;
};

// The issue's people: every article row has an author of at most 15 characters, and the rows
// whose title names the author (11, 12, 14, 32, 62) take it through "{author}" below.
constexpr std::array<Credit, 47> kCredits = {{
    {1, "Gyík"}, {2, "Szerkesztőség"}, {11, "Csillagpor"},
    {12, "Lidércfény"}, {13, "Sokan"}, {14, "Szürke Bagoly"},
    {18, "Vasmacska"}, {19, "Pöttöm"}, {20, "Dr. Karmos"},
    {21, "Malvo gazdája"}, {24, "Gyík"}, {25, "Hümér"},
    {26, "Hümér"}, {27, "Bíborhajnal"}, {28, "Grimbold"},
    {29, "Dagon Dani"}, {30, "Kőmorzsoló"}, {31, "Pöttöm"},
    {32, "Mirabella"}, {33, "Könyvmoly"}, {36, "Hexa"},
    {37, "Hexa"}, {38, "Nekrosz"}, {39, "Tik-Tak"},
    {40, "Dr. Zoom"}, {43, "Codex-csapat"}, {45, "Codex-csapat"},
    {46, "Bitfaragó"}, {47, "Hexa"}, {48, "Hümér"},
    {49, "Szürke Bagoly"}, {50, "Gyík"}, {54, "Lady Margit"},
    {55, "Lady Margit"}, {56, "Pöttöm & tsai"}, {57, "Jedi Laci"},
    {61, "Szerkesztőség"}, {62, "Eszter"}, {63, "Öreg Sárkány"},
    {64, "Medikus"}, {65, "Vadász Bence"}, {66, "Planewalker"},
    {67, "Mesélő Misi"}, {68, "Telnet Tibi"}, {69, "Krynn Kálmán"},
    {70, "Netrunner"}, {71, "Chrome Zoli"},
}};
// Item 11 becomes "Csillagpor : Apokalipszis : Testközelből", 40 characters: one more than a
// subtitle holds, and it would repeat the author. Its row therefore gives a subtitle of its own.
constexpr std::string_view kTitle11 = "{author} : Apokalipszis : Testközelből";
constexpr std::string_view kTitle12 = "{author} : Az Ékkövek, ][. rész";
constexpr std::string_view kTitle14 = "{author} : A testvér";
constexpr std::string_view kTitle32 = "{author} : Vámpíros & hasonló könyvek";
constexpr std::string_view kTitle62 = "{author} : Így játszunk mi Sztár Vórszot\x01";

constexpr ItemKind A = ItemKind::Article;
constexpr ItemKind S = ItemKind::Story;
constexpr ItemKind M = ItemKind::Submenu;

// The order of the rows does not matter to the table, because each record goes to the index of its
// item. Numbers without a row, such as 10, 15 and 16, keep an empty record. Item 13 spells its
// author out in the title, so a change in kCredits does not reach that text.
constexpr std::array<Row, 73> kRows = {{
    {1, 1, A, "BEVEZETO.DAT", "Élőbeszéd", ""},
    {2, 1, A, "CREDITS.DAT", "Zsetonok (credits)", ""},
    {3, 1, M, "2", "Felejthetetlen karakterhalmazok", ""},
    {4, 1, M, "3", "Kártyás vitafórum", ""},
    {5, 1, M, "4", "Vélemények mások műveiről", ""},
    {6, 1, M, "5", "Mindenféle rendszerismertető", ""},
    {7, 1, M, "6", "C.Ó.D.E.X., avagy a kalandorok... \x01", ""},
    {8, 1, M, "7", "Játékaink határok nélkül", ""},
    {9, 1, M, "12", "Satöbbi", ""},
    {100, 1, ItemKind::Leave, "", "GAME OVER", ""},

    {11, 2, S, "CSILL02.DAT", kTitle11, "Apokalipszis : Testközelből"},
    {12, 2, S, "EKKOVEK.DAT", kTitle12, "Az Ékkövek, ][. rész"},
    {13, 2, S, "ROVID.DAT", "Sokan : Hatvanszekundumosok", "Hatvanszekundumosok"},
    {14, 2, S, "TESTVER.DAT", kTitle14, "A testvér"},
    {17, 2, M, "1", "Vissza", ""},

    {18, 3, A, "ANTCARD1.DAT", "Gondolatok a kártyáról", ""},
    {19, 3, A, "ANTCARD2.DAT", "Most már én is írok valamit", ""},
    {20, 3, A, "ANTCARD3.DAT", "Kártyaellenes összeesküvés?", ""},
    {21, 3, A, "ANTCARD4.DAT", "Malvo's Adventure in Cardland", ""},
    {23, 3, M, "1", "Vissza", ""},

    {24, 4, A, "ARKANUM.DAT", "Arkánum : egy új newság", ""},
    {25, 4, A, "FANFAR.DAT", "Fanfár : egy újabb newság", ""},
    {26, 4, A, "HASADEK.DAT", "Hasadék : egy régi newság", ""},
    {27, 4, A, "RUNA.DAT", "Pár szó az újabb Rúnáról", ""},
    {28, 4, A, "ARMS.DAT", "Arms and Equipment Guide (FK&S)-ismertető",
     "Arms and Equipment Guide"},
    {29, 4, A, "CTHULHU.DAT", "A Call of Kutlu-kiegészítőkről", ""},
    {30, 4, A, "EARTHDAW.DAT", "Az EarthDawn-kiegészítőkről", ""},
    {31, 4, A, "LTSKK.DAT", "Létsíkok - a legújabb kiegészítő a HKK-hoz",
     "A Létsíkok (HKK) kiegészítő"},
    {32, 4, A, "KONYVEK.DAT", kTitle32, "Vámpíros & hasonló könyvek"},
    {33, 4, A, "BOOK.DAT", "A hagyományos mosópor és könyvismertető", "Knyígu i búksz"},
    {35, 4, M, "1", "Vissza", ""},

    {36, 5, A, "GURPS.DAT", "GURPS : egy unverzális rendszer", ""},
    {37, 5, A, "GURPSCHA.DAT", "Példakarakter GURPS-hoz", ""},
    {38, 5, A, "KULT.DAT", "Kult : A halál csak a kezdet...", "(avagy áldozzunk mesélőt!)"},
    {39, 5, A, "TIMELORD.DAT", "Timelords, avagy a szerepjátékosok inváziója",
     "Timelords ismertető"},
    {40, 5, A, "UNDER.DAT", "Underground : \"2021-et írunk, és az Álom halott\"",
     "Underground RPG"},
    {42, 5, M, "1", "Vissza", ""},

    {43, 6, A, "CODEXKEP.DAT", "Képzettségek (némi kiegészítés)", ""},
    {45, 6, A, "COXBEV.DAT", "Códex kicsit másképp (Föld v1.0)", ""},
    {46, 6, A, "COXKAR.DAT", "Föld v1.0 : Karakterek", ""},
    {47, 6, A, "COXKEP.DAT", "Föld v1.0 : Képzettségek", ""},
    {48, 6, A, "COXCUC.DAT", "Föld v1.0 : Felszerelés", ""},
    {49, 6, A, "COXMIS.DAT", "Föld v1.0 : Misztikus képzettségek", ""},
    {50, 6, A, "COXOTH.DAT", "Föld v1.0 : Egyéb dolgok", ""},
    {53, 6, M, "1", "Vissza", ""},

    {54, 7, A, "LWRPG.DAT", "Kisasszony szerepjáték", ""},
    {55, 7, A, "PELDA.DAT", "Meg egy példajáték hozzá", "Kisasszony példajáték"},
    {56, 7, A, "MELYVIDE.DAT", "Mélyvidék háborúja", ""},
    {57, 7, A, "SWARS.DAT", "STAR WARS - Galaktikus küzdelem V1.0", ""},
    {59, 7, M, "1", "Vissza", ""},

    {61, 12, A, "INTERNYU.DAT", "Internyúl (a vámpírral)", ""},
    {62, 12, A, "IJMSW.DAT", kTitle62, "Így játszunk mi Sztár Vórszot"},
    {63, 12, A, "PARHUZAM.DAT", "Párhuzamok, ellentétek", ""},
    {64, 12, A, "HEALING.DAT", "A gyógyítás reformációja (effkáendess)",
     "A gyógyítás reformációja"},
    {65, 12, A, "SARKANY.DAT", "Hogyan fogjunk sárkányt? (VAUD&D)", "Hogyan fogjunk sárkányt?"},
    {66, 12, A, "SIKOK.DAT", "Az AD&D légysíkjai", ""},
    {67, 12, A, "TANACSOK.DAT", "Tanácsok és önkormányzatok mesélőknek (FK&S)",
     "Tanácsok mesélőknek"},
    {68, 12, A, "MUSH.DAT", "MUSH, avagy újra a hálózati RPG-kről", ""},
    {69, 12, A, "DKK.DAT", "A Death Knights of Krynn hibái", ""},
    {70, 12, A, "CYBNEWS.DAT", "Valós világ a Cy- és kiberpunkban", ""},
    {71, 12, A, "CPUNK1.DAT", "A várva várt ki- és cyberpunk kaland", ""},
    {72, 12, M, "1", "Vissza", ""},
}};

constexpr PlacementTable kPlacements = {{
    {},
    {61, 13, 1, 458, 0},
    {1, 11, 5, 392, 0},
    {39, 11, 6, 318, 0},
    {54, 10, 1, 160, 0},
    {38, 11, 22, 474, 0},
    {33, 13, 52, 507, 0},
    {33, 13, 95, 509, 0},
    {27, 13, 1, 498, 0},
    {31, 13, 1, 484, 0},
    {38, 13, 85, 523, 0},
    {38, 12, 179, 3, 0},
    {38, 13, 525, 372, 0},
    {38, 13, 340, 3, 0},
    {39, 13, 112, 482, 0},
    {39, 13, 499, 4, 0},
}};

// Indexed by the same n as kPlacements. The views point at string literals, so they stay valid for
// the whole run.
constexpr std::array<std::string_view, kPlacementCount + 1> kPlacementPictures = {
    "",      "1.PCX",  "2.PCX",  "3.PCX",  "4.PCX",  "5.PCX",  "6.PCX",  "7.PCX",
    "8.PCX", "9.PCX",  "10.PCX", "11.PCX", "12.PCX", "13.PCX", "14.PCX", "15.PCX",
};

// A linear search that takes the first match. It gives an empty view for an item without a credit,
// which is normal for submenus and the Leave row.
constexpr std::string_view AuthorOf(uint8_t item) {
    for (const Credit& credit : kCredits)
        if (credit.item == item) return credit.author;
    return {};
}

// Starts from empty records and fills only those that have a row. An item number above 100 would
// index past the array, which constant evaluation rejects as well.
constexpr ContentTable MakeContentTable() {
    ContentTable table{};
    for (const Row& row : kRows) {
        MenuItem& record = table[row.item];
        // A filled record has a nonzero menu, so finding one here means a second row with the same
        // number, which would silently replace the first.
        if (record.menu != 0) throw "item listed twice";
        const std::string_view author = AuthorOf(row.item);
        // The limit of 60 applies after the author has been put in, so a longer name in kCredits
        // can make a title too long.
        record.title = CwiShortString<60>(row.title, author);
        record.kind = row.kind;
        record.target = CwiShortString<20>(row.target);
        record.menu = row.menu;
        record.author = CwiShortString<15>(author);
        record.subtitle = CwiShortString<39>(row.subtitle);
        if (IsArticleKind(row.kind) && author.empty()) throw "article without an author";
        if (IsArticleKind(row.kind) && record.subtitle.length == 0) {
            // Copies the converted title, where one byte is one character, so cutting at 39 cannot
            // split a letter as it could in UTF-8. A title of 36 characters is copied whole, one
            // of 45 would lose its last 6. This has to come after the title is stored.
            record.subtitle.length = record.title.length < 39 ? record.title.length : 39;
            for (std::size_t i = 0; i < record.subtitle.length; ++i)
                record.subtitle.chars[i] = record.title.chars[i];
        }
    }
    return table;
}

}  // namespace

// constinit forces the table to be built by the compiler; without it a throw could wait until the
// program starts. The extern declarations in the header give these constants external linkage.
constinit const ContentTable kIssueContent = MakeContentTable();
constinit const PlacementTable kIssuePlacements = kPlacements;

// Overwrites all four tables completely, so whatever they held before is lost and edits of the
// caller's own belong after this call.
void BuildContentTable(ContentTable& table, MenuTable& parent_menu, MenuTable& last_row,
                       PlacementTable& placements) {
    table = kIssueContent;
    // The menus are one level deep: each starts with menu 1 as its parent, and the main menu's 0
    // means that nothing lies above it.
    parent_menu.fill(1);
    parent_menu[0] = 0;
    parent_menu[kMainMenu] = 0;
    last_row.fill(1);
    last_row[0] = 0;
    placements = kIssuePlacements;
}

// Numbers outside 1 to 15, negative ones included, give an empty view instead of reading past the
// table.
std::string_view PlacementPictureName(int n) {
    return n >= 1 && n <= kPlacementCount ? kPlacementPictures[n] : std::string_view{};
}
