/*
 * Runs the colour editor in rounds of up to four passes: choose an element, pick a character if
 * the element is the single one, choose an attribute, then pick a colour unless the attribute is
 * blinking. RunColourEditor keeps the loop and the selected row, EditElement carries out one
 * round, and the passes get keys and mouse through Poll until something is chosen or left. Changes
 * go straight into s.settings, from which the grid is redrawn. Bars and marks live on the screen
 * itself, so one has to be taken off at its old place before it appears at a new one.
 */
#include "tn15b/colour_editor.h"

#include <array>
#include <string>
#include <string_view>

#include "pack/cwi_text.h"
#include "tn15b/text_config.h"
#include "tn15b/text_screen.h"

namespace tn15b {

namespace {

constexpr uint8_t kEnter = 13;
constexpr uint8_t kEsc = 27;
constexpr uint8_t kHomeScan = 71, kUpScan = 72, kLeftScan = 75, kRightScan = 77, kEndScan = 79,
                  kDownScan = 80;

constexpr int kBoxTop = 4, kBoxBottom = 23, kBoxLeft = 13, kBoxRight = 68;
// Code c stands in row 5 + c / 32 and column 15 + c % 32, so code 65 is in row 7, column 16. Rows
// times columns has to stay 256.
constexpr int kGridTop = 5, kGridLeft = 15, kGridColumns = 32, kGridRows = 8;
constexpr int kSwatchTop = 14, kSwatchLeft = 16, kSwatchWidth = 10;
// The bar reaches one column past the label field 50..65 on both sides.
constexpr int kBarFirst = 49, kBarLast = 66;
constexpr int kLabelField = 50, kLabelFieldWidth = 16;
constexpr int kAttributeRow = 5;  // attribute a is in row 5 + a
constexpr int kElementRow = 9;    // element e is in row 9 + e
constexpr int kElements = 12;
constexpr int kAttributes = 3;

using Label = ShortString<16>;
// Indexed by attribute minus 1, so the order has to agree with kAttributeBackground = 1 and
// kAttributeBlink = 3.
constexpr std::array<Label, kAttributes> kAttributeLabels = {
    CwiShortString<16>("Háttérszín"), CwiShortString<16>("Előtérszín"), CwiShortString<16>("Villogás")};
// Indexed by element minus 1; the order has to agree with the kElement constants and with
// kElementClass below.
constexpr std::array<Label, kElements> kElementLabels = {
    CwiShortString<16>("Egy karakter"), CwiShortString<16>("Kisbetűk"),    CwiShortString<16>("Nagybetűk"),
    CwiShortString<16>("Irásjelek"),    CwiShortString<16>("Számok"),      CwiShortString<16>("Görög betűk"),
    CwiShortString<16>("Keretek"),      CwiShortString<16>("Fejléc"),      CwiShortString<16>("Háttérminta"),
    CwiShortString<16>("Menü"),         CwiShortString<16>("Egyéb"),       CwiShortString<16>("Vissza")};

// None marks the elements that stand for no character class. ElementEntries has separate branches
// for the single character, the title bar and the pattern; the other two get an empty list.
constexpr std::array<CharacterClass, 12> kElementClass = {
    CharacterClass::None,         CharacterClass::SmallLetters, CharacterClass::CapitalLetters,
    CharacterClass::Punctuation,  CharacterClass::Digits,       CharacterClass::GreekLetters,
    CharacterClass::Frames,       CharacterClass::None,         CharacterClass::None,
    CharacterClass::None,         CharacterClass::Other,        CharacterClass::None};

// What one call of Poll found. The passes decide on this snapshot and turn to the mouse themselves
// only to wait for a button's release.
struct EditorInput {
    uint8_t key = kNoKey;
    uint8_t scan = 0;  // of an extended key
    MouseState mouse;
    bool leave = false;  // Esc, or the right button once released
};

// On the monochrome adapter the editor works from the keyboard only.
bool UsesMouse(const Tn15bState& s) { return s.mouse_present && s.video_segment != 0xB000; }

EditorInput Poll(Tn15bState& s) {
    EditorInput in;
    in.key = PollKey(s);
    // Key 0 announces an extended key whose scan code comes next. Left unread, it would pass for
    // an ordinary key in the next round, Up (72) for the letter H.
    if (in.key == 0) in.scan = ReadKey(s.m);
    if (UsesMouse(s)) {
        in.mouse = ReadMouse(s);
        if (in.mouse.right) {
            // A button still held down would also leave the pass that follows, so one press has to
            // be used up here.
            WaitRightRelease(s);
            in.leave = true;
        }
    }
    if (in.key == kEsc) in.leave = true;
    return in;
}

bool LeftClickIn(const EditorInput& in, int first_row, int last_row, int first_column, int last_column) {
    return in.mouse.left && in.mouse.row >= first_row && in.mouse.row <= last_row &&
           in.mouse.column >= first_column && in.mouse.column <= last_column;
}

// Adding count makes up for C++'s negative remainders: Wrap(-1, 32) gives (-1 + 32) % 32 = 31, and
// Wrap(32, 32) gives 0.
int Wrap(int value, int count) { return (value % count + count) % count; }

// Home, End, Up and Down on a list of `count` rows numbered from 1, wrapping around.
bool MoveInList(uint8_t scan, int count, int& sel) {
    if (scan == kHomeScan) sel = 1;
    else if (scan == kEndScan) sel = count;
    else if (scan == kUpScan) sel = sel == 1 ? count : sel - 1;
    else if (scan == kDownScan) sel = sel == count ? 1 : sel + 1;
    else return false;
    // True means that the key belongs to the list, not that sel changed: Home on row 1 makes
    // MoveBar toggle the same row twice, which cancels out.
    return true;
}

void ToggleBar(Tn15bState& s, int row) { ToggleHighlight(s, kBarFirst, row, kBarLast); }

// Flips only bit 7 of the attribute, the blink bit of text mode, so a second call on the same cell
// restores it. A character that blinks by its own setting stops blinking while it is marked.
void ToggleBlink(Tn15bState& s, int row, int column) {
    BeginDrawing(s);
    const std::span<uint8_t> memory = TextMemory(s);
    PutCell(memory, row, column, CellChar(memory, row, column),
            static_cast<uint8_t>(CellAttribute(memory, row, column) ^ 0x80));
    EndDrawing(s);
}

// Centring puts half of the free width in front: 6 characters start in column 50 + (16 - 6) / 2 =
// 55. The field is as wide as a Label can be long, so the offset does not go negative.
void DrawLabel(Tn15bState& s, std::span<uint8_t> memory, int row, const Label& label) {
    const std::string_view text = AsView(label);
    const int width = static_cast<int>(text.size());
    const int column = s.settings.text_alignment == kAlignLeft ? kLabelField
                                                               : kLabelField + (kLabelFieldWidth - width) / 2;
    WriteColouredText(s, memory, row, column, text);
}

// Reads the live colour table, so a call after an edit shows the new attributes at once.
void DrawGrid(Tn15bState& s) {
    BeginDrawing(s);
    const std::span<uint8_t> memory = TextMemory(s);
    for (int code = 0; code < 256; ++code) {
        PutCell(memory, kGridTop + code / kGridColumns, kGridLeft + code % kGridColumns,
                static_cast<uint8_t>(code), s.settings.colours[code]);
    }
    EndDrawing(s);
}

void DrawEditor(Tn15bState& s) {
    BeginDrawing(s);
    const std::span<uint8_t> memory = TextMemory(s);
    const ColourTable& colours = s.settings.colours;
    // Each frame character is coloured by its own table entry, so the box follows the user's
    // colours for frames.
    auto frame = [&](int row, int column, uint8_t ch) { PutCell(memory, row, column, ch, colours[ch]); };
    frame(kBoxTop, kBoxLeft, 218);
    frame(kBoxTop, kBoxRight, 183);
    frame(kBoxBottom, kBoxLeft, 212);
    frame(kBoxBottom, kBoxRight, 188);
    for (int c = kBoxLeft + 1; c < kBoxRight; ++c) {
        frame(kBoxTop, c, 196);
        frame(kBoxBottom, c, 205);
    }
    for (int r = kBoxTop + 1; r < kBoxBottom; ++r) {
        frame(r, kBoxLeft, 179);
        frame(r, kBoxRight, 186);
        // The inside is blanked before the swatches, labels and grid, which are drawn over it;
        // later it would wipe them out.
        for (int c = kBoxLeft + 1; c < kBoxRight; ++c) PutCell(memory, r, c, ' ', 0);
    }
    for (int colour = 0; colour < 16; ++colour) {
        const int row = kSwatchTop + colour % 8;
        const int first = kSwatchLeft + (colour / 8) * kSwatchWidth;
        // 219 is the full block, which shows the foreground only, so the colour number can serve
        // as the attribute for all 16 colours.
        for (int c = first; c < first + kSwatchWidth; ++c) PutCell(memory, row, c, 219, static_cast<uint8_t>(colour));
    }
    for (int a = 1; a <= kAttributes; ++a) DrawLabel(s, memory, kAttributeRow + a, kAttributeLabels[a - 1]);
    for (int e = 1; e <= kElements; ++e) DrawLabel(s, memory, kElementRow + e, kElementLabels[e - 1]);
    EndDrawing(s);
    // DrawGrid begins and ends its own drawing, so it is called after EndDrawing.
    DrawGrid(s);
}

// The bar over entry `sel` of a list below `label_row` follows the arrow keys and a left click;
// true when an entry was clicked, which chooses it.
bool MoveBar(Tn15bState& s, const EditorInput& in, int label_row, int count, int& sel) {
    if (LeftClickIn(in, label_row + 1, label_row + count, kBarFirst, kBarLast)) {
        ToggleBar(s, label_row + sel);
        // A click in row 12 of the element list is entry 12 - 9 = 3.
        sel = in.mouse.row - label_row;
        ToggleBar(s, label_row + sel);
        // Without the wait the next pass would find the button still down and take the same click
        // as its own.
        WaitLeftRelease(s);
        return true;
    }
    // The old row is needed after sel has changed, to take the bar off there.
    const int before = sel;
    if (in.key == 0 && MoveInList(in.scan, count, sel)) {
        ToggleBar(s, label_row + before);
        ToggleBar(s, label_row + sel);
    }
    return false;
}

// Pass 1: the element, or 0 to leave the editor. The bar is on the screen already.
int ChooseElement(Tn15bState& s, int& sel) {
    for (;;) {
        const EditorInput in = Poll(s);
        // The element bar stays on the screen; it is not toggled off on the way out of the editor.
        if (in.leave) return 0;
        if (in.key == kEnter) return sel;
        if (MoveBar(s, in, kElementRow, kElements, sel)) return sel;
    }
}

// Pass 2: the character for element 1, or -1 when the editor is to be left.
int PickCharacter(Tn15bState& s) {
    int column = 0, row = 0;
    ToggleBlink(s, kGridTop, kGridLeft);
    for (;;) {
        const EditorInput in = Poll(s);
        // -1 stands for no choice yet, because 0 is a cell of the grid that can be taken.
        int taken = -1;
        bool moved = false;
        int new_column = column, new_row = row;
        if (in.leave) {
            ToggleBlink(s, kGridTop + row, kGridLeft + column);
            return -1;
        }
        // The reverse of DrawGrid's division: row 2, column 1 gives 2 * 32 + 1 = 65.
        if (in.key == kEnter) taken = row * kGridColumns + column;
        if (LeftClickIn(in, kGridTop, kGridTop + kGridRows - 1, kGridLeft, kGridLeft + kGridColumns - 1)) {
            new_row = in.mouse.row - kGridTop;
            new_column = in.mouse.column - kGridLeft;
            moved = true;
            taken = new_row * kGridColumns + new_column;
            WaitLeftRelease(s);
        }
        if (in.key == 0) {
            if (in.scan == kLeftScan) new_column = Wrap(column - 1, kGridColumns);
            if (in.scan == kRightScan) new_column = Wrap(column + 1, kGridColumns);
            if (in.scan == kUpScan) new_row = Wrap(row - 1, kGridRows);
            if (in.scan == kDownScan) new_row = Wrap(row + 1, kGridRows);
            moved = new_column != column || new_row != row;
        }
        if (moved) {
            // The mark comes off before column and row change; in the other order the old cell
            // would keep it.
            ToggleBlink(s, kGridTop + row, kGridLeft + column);
            column = new_column;
            row = new_row;
            ToggleBlink(s, kGridTop + row, kGridLeft + column);
        }
        if (taken >= 0) {
            ToggleBlink(s, kGridTop + row, kGridLeft + column);
            return taken;
        }
    }
}

// Pass 3: the attribute 1..3, or 0 when the pass ends without a change.
int ChooseAttribute(Tn15bState& s) {
    int sel = 1;
    ToggleBar(s, kAttributeRow + sel);
    for (;;) {
        const EditorInput in = Poll(s);
        if (in.leave) {
            ToggleBar(s, kAttributeRow + sel);
            return 0;
        }
        // After a choice the bar stays on, and EditElement takes it off at the end of the round.
        // Only leaving removes it here.
        if (in.key == kEnter) return sel;
        if (MoveBar(s, in, kAttributeRow, kAttributes, sel)) return sel;
    }
}

// Sets the mark outright instead of flipping it, so a repeated call changes nothing. Colour 10 is
// drawn with attribute 0x8A when marked and 0x0A when not.
void SetSwatchMarker(Tn15bState& s, int colour, bool on) {
    BeginDrawing(s);
    const std::span<uint8_t> memory = TextMemory(s);
    const int row = kSwatchTop + colour % 8;
    const int first = kSwatchLeft + (colour / 8) * kSwatchWidth;
    for (int c = first; c < first + kSwatchWidth; ++c) {
        PutCell(memory, row, c, 219, static_cast<uint8_t>(colour | (on ? 0x80 : 0)));
    }
    EndDrawing(s);
}

// Pass 4 for attributes 1 and 2: the colour, or -1 when the pass ends without a change. A
// background can only take colours 0..7, the first column.
int PickColour(Tn15bState& s, bool background) {
    int marked = 0;
    SetSwatchMarker(s, marked, true);
    for (;;) {
        const EditorInput in = Poll(s);
        int next = marked;
        int taken = -1;
        if (in.leave) {
            SetSwatchMarker(s, marked, false);
            return -1;
        }
        if (in.key == kEnter) taken = marked;
        if (LeftClickIn(in, kSwatchTop, kSwatchTop + 7, kSwatchLeft, kSwatchLeft + 2 * kSwatchWidth - 1)) {
            const int row = in.mouse.row - kSwatchTop;
            const bool second_column = in.mouse.column >= kSwatchLeft + kSwatchWidth;
            next = row + (second_column ? 8 : 0);
            // For a background, a click in the second column only moves the mark: on colour 10 it
            // marks colour 2, and nothing is taken until Enter or a click in the first column.
            if (second_column && background) next = row;
            else taken = next;
            WaitLeftRelease(s);
        }
        if (in.key == 0) {
            const int row = marked % 8;
            const int col = marked / 8;
            // Up and Down wrap within their column: Up from colour 8 gives Wrap(-1, 8) + 8 = 15.
            if (in.scan == kUpScan) next = Wrap(row - 1, 8) + 8 * col;
            if (in.scan == kDownScan) next = Wrap(row + 1, 8) + 8 * col;
            // With two columns, Left and Right do the same: 3 becomes 11 and 11 becomes 3.
            if ((in.scan == kLeftScan || in.scan == kRightScan) && !background) next = row + 8 * (1 - col);
        }
        if (next != marked) {
            SetSwatchMarker(s, marked, false);
            marked = next;
            SetSwatchMarker(s, marked, true);
        }
        if (taken >= 0) {
            SetSwatchMarker(s, marked, false);
            return taken;
        }
    }
}

// Bit 7 is blinking, bits 4..6 the background and bits 0..3 the foreground; each mask keeps what
// is not being changed. 0x9E becomes 0xCE with background 4 and 0x97 with foreground 7.
uint8_t WithColour(uint8_t attribute, int attribute_kind, int colour) {
    if (attribute_kind == kAttributeBackground) {
        return static_cast<uint8_t>((attribute & 0x8F) | ((colour & 7) << 4));
    }
    return static_cast<uint8_t>((attribute & 0xF0) | (colour & 15));
}

// One pass from step 2 on; false when the editor is to be left.
bool EditElement(Tn15bState& s, int element, int element_sel_row) {
    uint8_t character = 0;
    if (element == kElementOneCharacter) {
        const int picked = PickCharacter(s);
        // Leaving the character pass ends the whole editor, whereas leaving a later pass goes back
        // to the element list.
        if (picked < 0) return false;
        character = static_cast<uint8_t>(picked);
    }
    // The menu highlight is one colour number, so there is no attribute to ask for; treating it as
    // a background limits PickColour to 0..7.
    const int attribute = element == kElementHighlight ? kAttributeBackground : ChooseAttribute(s);
    if (attribute == 0) return true;

    const std::vector<int> entries = ElementEntries(element, character);
    if (attribute == kAttributeBlink) {
        // Each entry is flipped by itself: in a class with mixed settings the blinking characters
        // stop and the others start.
        for (int e : entries) s.settings.colours[e] ^= 0x80;
    } else {
        const int colour = PickColour(s, attribute == kAttributeBackground);
        if (colour >= 0 && element == kElementHighlight) {
            // The element bar comes off under the old highlight colour and goes back under the new
            // one, so that each pair of toggles works with a single colour.
            ToggleBar(s, element_sel_row);
            s.settings.highlight_colour = static_cast<uint8_t>(colour);
            ToggleBar(s, element_sel_row);
        } else if (colour >= 0) {
            for (int e : entries) s.settings.colours[e] = WithColour(s.settings.colours[e], attribute, colour);
        }
    }
    DrawGrid(s);
    // Takes off the bar that ChooseAttribute left on. The highlight element skipped that pass, and
    // a toggle here would draw a stray bar.
    if (element != kElementHighlight) ToggleBar(s, kAttributeRow + attribute);
    return true;
}

}  // namespace

std::vector<int> ElementEntries(int element, uint8_t character) {
    std::vector<int> entries;
    if (element == kElementOneCharacter) {
        if (character != 0) entries.push_back(character);
    } else if (element == kElementTitleBar) {
        entries.push_back(kBarEntry);
    } else if (element == kElementPattern) {
        entries.push_back(kPatternEntry);
    } else if (element >= 1 && element <= kElements && kElementClass[element - 1] != CharacterClass::None) {
        // Starting at 1 keeps code 0 out of every class, in line with the single character branch.
        for (int code = 1; code <= 255; ++code) {
            if (ClassOfCharacter(static_cast<uint8_t>(code)) == kElementClass[element - 1]) entries.push_back(code);
        }
    }
    return entries;
}

void RunColourEditor(Tn15bState& s) {
    DrawEditor(s);
    // Lives across the rounds, so the bar stays in place and the next round starts from the
    // element chosen last.
    int sel = 1;
    ToggleBar(s, kElementRow + sel);
    for (;;) {
        const int element = ChooseElement(s, sel);
        if (element == 0 || element == kElementBack) return;
        if (!EditElement(s, element, kElementRow + sel)) return;
    }
}

}  // namespace tn15b
