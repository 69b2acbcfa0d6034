/*
 * Brings the program from launch to the point where the main loop can run. StartUp settles the
 * display settings first, from the file or else from arguments and questions, because the font,
 * the title picture and the default colours depend on them. The text screen is drawn only after
 * the last mode set and after ChooseVideoSegment, since drawing goes to s.video_segment.
 */
#include "tn15b/startup.h"

#include <string_view>

#include "pack/cwi_text.h"
#include "tn15b/article_reader.h"
#include "tn15b/picture_viewer.h"
#include "tn15b/text_bookmarks.h"
#include "tn15b/text_config.h"
#include "tn15b/text_content.h"
#include "tn15b/text_screen.h"

namespace tn15b {

namespace {

// One key without echo among `keys`; others are ignored, extended keys with their scan code.
char AskKey(Tn15bState& s, std::string_view keys) {
    for (;;) {
        const uint8_t key = ReadKey(s.m);
        // An extended key arrives as 0 and then its scan code. The second read swallows that code,
        // which could otherwise pass for an answer: the right arrow sends 0 and 77, and 77 is 'M'.
        if (key == 0) {
            ReadKey(s.m);
            continue;
        }
        if (keys.find(static_cast<char>(key)) != std::string_view::npos) return static_cast<char>(key);
    }
}

void Ask(Tn15bState& s, std::string_view prompt) {
    ConsoleWriteLn(s.m);
    ConsoleWrite(s.m, prompt);
}

constexpr std::array<ShortString<40>, 7> kCharacterSetLines = {
    CwiShortString<40>("  Karakterkészletek:"),         CwiShortString<40>(" (0) : Semmi különös"),
    CwiShortString<40>(" (1) : Dervo-féle charset"),    CwiShortString<40>(" (2) : Középkori ihletésű"),
    CwiShortString<40>(" (3) : Wing Commander stílusú"), CwiShortString<40>(" (4) : A CWI.COM betűkészlete"),
    CwiShortString<40>(" (5) : Vendrik advanced")};

void AskQuestions(Tn15bState& s, bool all) {
    TextSettings& t = s.settings;
    if (all || t.display_mode == kUndecided) {
        Ask(s, Cwi("  Mono vagy Színes mód? "));
        const char key = AskKey(s, "MSms");
        t.display_mode = key == 'M' || key == 'm' ? kDisplayMono : kDisplayColour;
    }
    if (all || t.vga_flag == kUndecided) {
        Ask(s, Cwi("  VGA vagy nem? "));
        const char key = AskKey(s, "NVnv");
        t.vga_flag = key == 'V' || key == 'v' ? 1 : 0;
    }
    // 0 stands both for set 0 and for no choice yet, so arguments M and V alone skip the first two
    // questions but still bring up this one.
    if (all || t.character_set == 0) {
        ConsoleWriteLn(s.m);
        for (const ShortString<40>& line : kCharacterSetLines) ConsoleWriteLn(s.m, AsView(line));
        ConsoleWriteLn(s.m);
        ConsoleWrite(s.m, Cwi("  Melyiket választod? "));
        t.character_set = static_cast<uint8_t>(AskKey(s, "012345") - '0');
    }
}

}  // namespace

void ApplyArguments(TextSettings& t, const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg.empty()) continue;
        switch (arg[0]) {
            case 'M': case 'm': t.display_mode = kDisplayMono; break;
            case 'S': case 's': t.display_mode = kDisplayColour; break;
            case 'V': case 'v': t.vga_flag = 1; break;
            case 'N': case 'n': t.vga_flag = 0; break;
            case '1': case '2': case '3': case '4': t.character_set = static_cast<uint8_t>(arg[0] - '0'); break;
            default: break;
        }
    }
}

// With r drawn from 1 to 100 the three pictures have 60, 25 and 15 chances in a hundred.
std::string_view TitlePicture(int r) {
    if (r <= 60) return "AAA7.PCX";
    if (r <= 85) return "C1.PCX";
    return "PROBA3.PCX";
}

void ChooseVideoSegment(Tn15bState& s) {
    // Both first cells are blanked so that a 'T' left in either memory cannot pass for the probe
    // text. The text must land at the top left, which the ClrScr before the call in StartUp sees
    // to.
    for (uint16_t segment : {uint16_t{0xB800}, uint16_t{0xB000}}) {
        const std::span<uint8_t> memory = SegmentMemory(s.m, segment);
        PutCell(memory, 1, 1, ' ', 0);
    }
    ConsoleWrite(s.m, "Tavir Nolke");
    // B000h wins when both show it; B800h is taken when neither does.
    const std::span<uint8_t> mono = SegmentMemory(s.m, 0xB000);
    s.video_segment = !mono.empty() && mono[0] == 'T' ? 0xB000 : 0xB800;
}

void StartUp(Tn15bState& s, const std::vector<std::string>& args) {
    SetCheckBreak(s.m, false);
    Randomize(s.m);
    DetectMouse(s);

    s.settings_missing = false;
    // A short file also returns false, with some fields already loaded. The three answers are
    // therefore reset before the arguments apply, or a loaded value would suppress its question.
    if (!LoadTextSettings(s)) {
        if (!args.empty()) {
            s.settings.display_mode = kUndecided;
            s.settings.vga_flag = kUndecided;
            s.settings.character_set = 0;
            ApplyArguments(s.settings, args);
        }
        AskQuestions(s, args.empty());
    }
    // Waits for the questions because the default colours differ between mono and colour.
    if (s.settings_missing) ApplyDefaultColours(s);

    if (s.settings.character_set > 0) {
        LoadFontFile(s, s.settings.character_set);
        if (s.settings.vga_flag == 1) LoadVgaFont(s);
    }
    ReadBookmarkFile(s);
    ReadPackDirectory(s.m, s.pack);
    if (s.settings.vga_flag == 1) {
        const int r = Random(s.m, 100) + 1;
        ShowPicture(s, TitlePicture(r), s.settings.display_mode != kDisplayMono);
    }

    SetVideoMode(s.m, 3);
    if (s.settings.vga_flag == 1 && s.settings.character_set > 0) LoadVgaFont(s);
    HideCursor(s);
    ClrScr(s.m);
    ChooseVideoSegment(s);
    ClrScr(s.m);
    DrawTitleBar(s);
    DrawBackground(s);
    s.current_menu = 1;

    // Built in place in the program's heap; LeaveProgram gives it back with the same size.
    s.blank_line = new (AllocateOrHeapError(s.m, sizeof(LineNode))) LineNode{};
    s.blank_line->text = MakeShortString<kMaxTextLine>(std::string(kColumns, ' '));
    BuildTextContentTable(s);
    ShowMouseCursor(s);
}

}  // namespace tn15b
