/*
 * Creates a small starter issue from a sample pack: the interface bitmaps, fonts, two pictures and
 * a tune are taken from the pack, and two articles and a manifest are written from texts kept
 * here. WriteNewIssue looks for every member it needs before it creates the first folder, so an
 * unsuitable pack leaves nothing behind. The manifest is written last and refers to the files by
 * the same relative paths, so the two must be changed together. Each step reports failure through
 * one error text, which the command prints before setting exit code 1.
 */
#include "tools/pack/new_issue.h"

#include <array>
#include <iostream>
#include <memory>
#include <system_error>

#include "pack/pcx.h"
#include "tools/pack/pack_file.h"

namespace {

namespace fs = std::filesystem;

// The four titles of the graphics edition and the three of the text edition make six names, as
// PROBA3.PCX belongs to both. All of them get the same picture in the manifest.
constexpr std::array<std::string_view, 6> kTitleNames = {"AAA6.PCX", "TN15.PCX", "TN15_3.PCX",
                                                         "PROBA3.PCX", "AAA7.PCX", "C1.PCX"};
// The sample issue's 320x200 title picture, which both editions can show.
constexpr std::string_view kTitleFrom = "AAA7.PCX";
// The picture keeps this name in the new issue, where it belongs to placement 2. The sizes quoted
// in the introduction and in the manifest's comments are that placement's.
constexpr std::string_view kPictureFrom = "2.PCX";
constexpr std::string_view kTuneFrom = "KAKUKK2.AMD";
// The manifest lists the single tune under each of these names, so they have to agree with the
// tune table that tn15 reads.
constexpr std::array<std::string_view, 10> kTuneNames = {
    "KAKUKK2.AMD", "AIRSTRIK.AMD", "DANGERM.AMD", "RUNNIGHT.AMD", "TREMORS.AMD",
    "SHELTER.AMD", "REVENGE.AMD",  "NEOINTRO.AMD", "WVGLIDER.AMD", "SLEEPING.AMD"};

constexpr std::string_view kIntroduction =
    "Kedves Olvasó!\n"
    "\n"
    "Ez az új szám első cikke, az Élőbeszéd: a főmenü első sora nyitja meg. Írd át bátran! "
    "A bekezdéseket üres sor választja el, a bekezdés sorait a tnpack összefűzi, és legfeljebb "
    "80 karakteres sorokba tördeli újra, a cikk képe mellett a szabadon maradó oldalon.\n"
    "\n"
    "A kép (pictures/2.png) a cikk 5. sorától a 15. soráig tart, az x = 392. képponttól jobbra: "
    "a szöveg addig a kép bal oldalán fut, utána ismét a teljes sorszélességet kapja. A képet "
    "bármilyen PNG- vagy PCX-fájlra cserélheted, ha 248 képpontnál nem szélesebb, és 161-176 "
    "sor magas; a színeit a tnpack build a cikkek képeinek 71 színére alakítja.\n"
    "\n"
    "  Két szóközzel kezdődő sor:  változatlanul marad (táblázat, vers, lista).\n"
    "\n"
    "Ékezetek: árvíztűrő tükörfúrógép, ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP. A CWI kódlapban nem szereplő "
    "betűt a build hibaként jelzi, a fájl, a sor és az oszlop számával; a tipográfiai "
    "idézőjeleket, gondolatjeleket és a három pontot a --plain-punctuation kapcsoló írja át "
    "egyszerű jelekre.\n"
    "\n"
    "Jó szerkesztést!\n";

// The rows with dots begin with two spaces, so the layout leaves them alone instead of joining
// them into a paragraph.
constexpr std::string_view kCredits =
    "Zsetonok\n"
    "\n"
    "Ez a főmenü második cikke. Ide kerülnek a szám készítői: a szerkesztők, a szerzők, a "
    "rajzolók és a zeneszerzők.\n"
    "\n"
    "  Főszerkesztő ........ (a neved)\n"
    "  Cikkek .............. (a szerzők)\n"
    "  Képek ............... (a rajzolók)\n"
    "  Zene ................ (a zeneszerzők)\n"
    "\n"
    "A felület, a betűkészletek, a képek és a dallam a mintaszámból valók; a felületet és a "
    "betűket is lecserélheted a saját munkádra.\n";

// Only the tune's file name varies, since the tune may be written as text or as a module; the
// other paths are fixed. The description line for 2.PCX begins with # and so is skipped until
// someone uncovers it.
std::string Manifest(std::string_view tune_file) {
    std::string m =
        "# A new issue of Tavir Nolke XV., written by `tnpack new`. Build it and read it with\n"
        "#     tnpack build . -o TN15.DAT     (in this folder)\n"
        "#     tn15 --dir .                   (the graphics edition)\n"
        "#     tn15b --dir .                  (the text edition)\n"
        "# docs/authoring.md (installed as share/doc/tavir-nolke/authoring.md) tells everything:\n"
        "# the kinds, the article format, the picture rules, the names the programs ask for.\n"
        "# One member a line: NAME KIND SOURCE; sources are relative to this folder.\n"
        "#\n"
        "# The programs carry their table of contents: the names below are the ones they open.\n"
        "# A row whose member this issue lacks ends the program with a line that names it\n"
        "# (`tnpack check TN15.DAT` lists them all); add them one by one as the issue grows.\n"
        "\n"
        "# The main menu's two articles: \"Élőbeszéd\" (item 1) and \"Zsetonok (credits)\" (item 2).\n"
        "# UTF-8 text, laid out by the build (docs/authoring.md, \"Articles\").\n"
        "BEVEZETO.DAT   article          articles/BEVEZETO.txt\n"
        "CREDITS.DAT    article          articles/CREDITS.txt\n"
        "\n"
        "# The picture beside the first article (placement 2: lines 5-15, x 392): any PNG or PCX of\n"
        "# 161-176 rows and at most 248 pixels wide, made into colours 0-70 by the build\n"
        "# (docs/authoring.md, \"Pictures\").\n"
        "2.PCX          article-picture  pictures/2.png\n"
        "# What the picture shows, for an exported issue's alternative text (docs/authoring.md,\n"
        "# \"Exporting an issue\"); the readers never show it:\n"
        "# 2.PCX        description      A szerkesztő asztala éjjel: a gép, rajta a magazin menüje.\n"
        "\n"
        "# The title pictures: each edition shows one of them at random when it starts. One\n"
        "# picture serves them all; 320x200, so that the text edition can show it as well.\n";
    for (std::string_view name : kTitleNames) {
        std::string line(name);
        // Pads the name to 15 columns to line up the kinds. Member names have at most 12 bytes, so
        // at least three spaces remain and nothing is cut off.
        line.resize(15, ' ');
        m += line + "picture          pictures/title.png\n";
    }
    m += "\n"
         "# The sample issue's interface bitmaps and its six fonts, as built. A font may also be a\n"
         "# console font (.psf, .hex; docs/authoring.md, \"Fonts\").\n"
         "TNTHINGS.DAT   things           interface/TNTHINGS.DAT\n";
    for (int n = 0; n < 6; ++n)
        m += "TNCHARS" + std::to_string(n) + ".DAT   font             fonts/TNCHARS" + std::to_string(n) +
             ".DAT\n";
    m += "\n"
         "# One tune under all ten names of the tune table: tn15 starts one at random and the\n"
         "# jukebox offers all ten. Tracker text, docs/tracker-format.md.\n";
    // Ten manifest lines share one source file, so every entry of the tune table finds a member.
    for (std::string_view name : kTuneNames) {
        std::string line(name);
        line.resize(15, ' ');
        m += line + "tune             tunes/" + std::string(tune_file) + "\n";
    }
    return m;
}

// Directory entries count from 1, which lets 0 mean not found. The loop runs to the end, so the
// last of several members with one name is used. A missing member and one of zero length both give
// an empty span.
std::span<const uint8_t> FindMember(const PackFile& pack, std::string_view name) {
    uint16_t found = 0;
    for (uint16_t i = 1; i <= pack.directory.count; ++i)
        if (AsView(pack.directory.entries[i].name) == name) found = i;
    return found ? MemberBytes(pack, found) : std::span<const uint8_t>{};
}

bool WriteText(const fs::path& file, std::string_view text, std::string& error) {
    return WriteFileBytes(file, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), error);
}

// Turns a PCX member into a PNG that is easier to edit. A decoding error is given the pack's path
// and the member's name in front, since the decoder knows neither.
bool WritePicture(const PackFile& pack, const fs::path& from, std::string_view name, const fs::path& file,
                  std::string& error) {
    PcxImage pcx;
    if (!DecodePcxImage(FindMember(pack, name), pcx, error)) {
        error = from.string() + ": " + std::string(name) + ": " + error;
        return false;
    }
    // Pixels stay palette indexes and the palette goes along unchanged, so the colour numbers
    // survive the change of format.
    const IndexedImage image{pcx.width, pcx.height, std::move(pcx.pixels), pcx.palette};
    return WriteIndexedPng(file, image, error);
}

}  // namespace

// Gives the first existing candidate, or an empty path when there is none, which AddNewCommand
// turns into a message.
fs::path InstalledSamplePack() {
    std::error_code ec;
    // This link is Linux's name for the running program. If it cannot be read, only the data
    // folder set at build time is tried.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    std::vector<fs::path> places;
    if (!ec) {
        // A pack beside the program comes first and so wins over an installed one.
        places.push_back(exe.parent_path() / kPackFileName);
        // bin/../share/tavir-nolke as cmake --install lays it out, share/games/tavir-nolke as the
        // Debian package does.
        const fs::path share = exe.parent_path().parent_path() / "share";
        places.push_back(share / "tavir-nolke" / kPackFileName);
        places.push_back(share / "games" / "tavir-nolke" / kPackFileName);
    }
    places.push_back(fs::path(TN_INSTALLED_DATA_DIR) / kPackFileName);
    // With the error code passed in, a place that cannot be examined counts as having no file
    // instead of throwing.
    for (const fs::path& place : places)
        if (fs::is_regular_file(place, ec)) return place;
    return {};
}

// Files already written stay in place when a later step fails, and a second run into the same
// folder is then refused because it is no longer empty.
bool WriteNewIssue(const fs::path& folder, const fs::path& sample_pack, const MemberHooks& hooks,
                   std::string& error) {
    std::error_code ec;
    // The directory test comes before the emptiness test, because is_empty also answers true for a
    // regular file of zero length. A folder that cannot be read counts as not empty and is
    // refused.
    if (fs::exists(folder, ec) && (!fs::is_directory(folder, ec) || !fs::is_empty(folder, ec))) {
        error = folder.string() + ": already there and not an empty folder; tnpack new writes only "
                                  "into a new or empty one";
        return false;
    }
    PackFile pack;
    if (!ReadPackFile(sample_pack, pack, error)) return false;
    std::vector<std::string_view> wanted = {"TNTHINGS.DAT", kTitleFrom, kPictureFrom, kTuneFrom};
    const std::array<std::string, 6> fonts = {"TNCHARS0.DAT", "TNCHARS1.DAT", "TNCHARS2.DAT",
                                              "TNCHARS3.DAT", "TNCHARS4.DAT", "TNCHARS5.DAT"};
    // The list holds views into the fonts array, so that array has to live as long as the list is
    // used.
    for (const std::string& font : fonts) wanted.push_back(font);
    // A member of zero length counts as missing too, since FindMember gives an empty span for
    // both.
    for (std::string_view name : wanted)
        if (FindMember(pack, name).empty()) {
            error = sample_pack.string() + ": has no " + std::string(name) +
                    ", which tnpack new takes from the sample issue (--from names another pack)";
            return false;
        }
    for (const char* sub : {"articles", "pictures", "fonts", "interface", "tunes"}) {
        // Creates the issue's folder as well on the first pass. A directory that already exists is
        // not an error.
        fs::create_directories(folder / sub, ec);
        if (ec) {
            error = (folder / sub).string() + ": " + ec.message();
            return false;
        }
    }
    // Writes the member's bytes unchanged and shares the function's error text.
    const auto copy = [&](std::string_view name, const fs::path& file) {
        return WriteFileBytes(file, FindMember(pack, name), error);
    };
    if (!copy("TNTHINGS.DAT", folder / "interface" / "TNTHINGS.DAT")) return false;
    for (const std::string& font : fonts)
        if (!copy(font, folder / "fonts" / font)) return false;
    if (!WritePicture(pack, sample_pack, kTitleFrom, folder / "pictures" / "title.png", error) ||
        !WritePicture(pack, sample_pack, kPictureFrom, folder / "pictures" / "2.png", error))
        return false;
    // The tune as tracker text to edit when the lister is built in, else the module itself.
    std::string tune_text;
    // A tune that cannot be listed as text is no failure: its reason goes here and is dropped, and
    // the module is copied instead.
    std::string ignored;
    std::string tune_file = "tune.amd";
    // The hook is tested before the call, as it may be null. The file name chosen here also goes
    // into the manifest, which therefore matches whichever form was written.
    if (hooks.tune_to_text && hooks.tune_to_text(FindMember(pack, kTuneFrom), tune_text, ignored)) {
        tune_file = "tune.txt";
        tune_text = "# The sample issue's " + std::string(kTuneFrom) +
                    " as tracker text: edit it, or write your own (docs/tracker-format.md).\n" + tune_text;
        if (!WriteText(folder / "tunes" / tune_file, tune_text, error)) return false;
    } else if (!copy(kTuneFrom, folder / "tunes" / tune_file)) {
        return false;
    }
    // The chain stops at the first failure, so a folder with a manifest has all its other files.
    return WriteText(folder / "articles" / "BEVEZETO.txt", kIntroduction, error) &&
           WriteText(folder / "articles" / "CREDITS.txt", kCredits, error) &&
           WriteText(folder / "manifest.txt", Manifest(tune_file), error);
}

// The callback runs later, when the command line is parsed, so hooks and exit_code must outlive
// this call; both are held by reference.
void AddNewCommand(CLI::App& app, const MemberHooks& hooks, int& exit_code) {
    struct Options {
        std::string folder;
        std::string from;
    };
    // Shared ownership keeps the options alive after this function returns: the parser writes into
    // them and the callback reads them.
    auto options = std::make_shared<Options>();
    CLI::App* command = app.add_subcommand(
        "new", "Write a small complete issue to start from into a new folder (docs/authoring.md)");
    command->add_option("DIR", options->folder, "Folder to create (or an empty one)")->required();
    command->add_option("--from", options->from,
                        "The sample issue's pack to take the interface, fonts, picture and tune from "
                        "(default: the installed one)");
    command->callback([options, &hooks, &exit_code] {
        // The installed pack is looked for only without --from. A path given by hand is not tested
        // here; ReadPackFile reports it if it cannot be read.
        fs::path from = options->from.empty() ? InstalledSamplePack() : fs::path(options->from);
        if (from.empty()) {
            std::cerr << "tnpack: no sample issue's TN15.DAT found where it is installed; name one "
                         "with --from PACK\n";
            exit_code = 1;
            return;
        }
        std::string error;
        if (!WriteNewIssue(options->folder, from, hooks, error)) {
            std::cerr << "tnpack: " << error << "\n";
            exit_code = 1;
            return;
        }
        std::cout << options->folder << ": a new issue (from " << from.string()
                  << "); build it with\n  tnpack build " << options->folder << " -o "
                  << (fs::path(options->folder) / "TN15.DAT").string() << "\n";
        // Set on success too, so the result does not depend on the value the caller started with.
        exit_code = 0;
    });
}
