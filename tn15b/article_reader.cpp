/*
 * Shows an article in text mode and lets the user scroll, bookmark, save it or view its picture.
 * OpenArticle reads the whole member into a linked list of lines, hands it to RunReader and frees
 * the list when that returns. RunReader turns keys and mouse clicks into a new top line, and the
 * drawing functions repaint the screen from that ReaderState. The line numbers count from 1, and
 * the list must stay alive as long as the reader runs.
 */
#include "tn15b/article_reader.h"

#include <algorithm>
#include <array>

#include "pack/cwi_text.h"
#include "tn15b/pack_access.h"
#include "tn15b/picture_viewer.h"
#include "tn15b/text_screen.h"

namespace tn15b {

namespace {

constexpr uint8_t kEsc = 27;
constexpr uint8_t kHomeScan = 71, kUpScan = 72, kPgUpScan = 73, kEndScan = 79, kDownScan = 80,
                  kPgDnScan = 81;
constexpr uint8_t kCtrlF1Scan = 94, kCtrlF10Scan = 103;
constexpr int kStatusRow = 25;
constexpr int kHeapOverflow = 203;

struct PictureOfArticle {
    std::string_view article;
    std::string_view picture;
};
constexpr std::array<PictureOfArticle, 6> kArticlePictureTable = {{
    {"INTERNYU.DAT", "1.PCX"},
    {"BEVEZETO.DAT", "2.PCX"},
    {"LWRPG.DAT", "4.PCX"},
    {"KULT.DAT", "5.PCX"},
    {"RUNA.DAT", "8.PCX"},
    {"TIMELORD.DAT", "14.PCX"},
}};

bool Between(int value, int first, int last) { return value >= first && value <= last; }

// Keeps the 23 text rows filled: with 100 lines the last top is 78, which shows 78 to 100. The
// lower bound is applied last, so an article of 10 lines gives -12 and then 1.
int16_t LimitTop(int top, int16_t line_count) {
    top = std::min(top, line_count - 22);
    return static_cast<int16_t>(std::max(top, 1));
}

void Redraw(Tn15bState& s, const ReaderState& r) {
    DrawArticlePage(s, r);
    DrawLinePosition(s, r);
}

// Pads on the left so that a shorter number wipes the digits of a longer one; text wider than the
// field keeps its first characters.
void RightAligned(std::span<uint8_t> memory, int last_column, int width, std::string text,
                  uint8_t attribute) {
    if (static_cast<int>(text.size()) > width) text.resize(width);
    text.insert(0, width - text.size(), ' ');
    for (int i = 0; i < width; ++i) {
        PutCell(memory, kStatusRow, last_column - width + 1 + i, static_cast<uint8_t>(text[i]), attribute);
    }
}

void RingBell(Tn15bState& s) {
    GotoXY(s.m, 1, 1);
    ConsoleWrite(s.m, "\x07");
    GotoXY(s.m, 1, 1);
}

// The viewer replaces the text screen, so title bar, status line and page are all drawn again.
// Call it only for an article with a picture, as the status line is drawn with the picture button.
void ShowArticlePicture(Tn15bState& s, ReaderState& r) {
    HideMouseCursor(s);
    ShowPicture(s, r.picture, s.settings.display_mode != kDisplayMono);
    BackToTextMode(s);
    DrawArticleTitleBar(s, r.title);
    DrawReaderStatusLine(s, true);
    Redraw(s, r);
}

}  // namespace

// Serves as the allocator for ReadArticleLines: a failed allocation ends the program, so no null
// block gets back to the reader.
void* AllocateOrHeapError(Machine& m, uint32_t size_bytes) {
    void* block = HeapAlloc(m, size_bytes);
    if (!block) Halt(m, kHeapOverflow, "Runtime error 203 (heap overflow): the article does not fit in memory");
    return block;
}

// The name has to match exactly; an empty result means the article has no picture.
std::string_view ArticlePicture(std::string_view article_member) {
    for (const PictureOfArticle& p : kArticlePictureTable) {
        if (p.article == article_member) return p.picture;
    }
    return {};
}

void OpenArticle(Tn15bState& s, std::string_view member, uint8_t item, bool saving_allowed,
                 int32_t start_line) {
    ReaderState r;
    r.picture = std::string(ArticlePicture(member));
    const uint16_t entry = FindMemberOrEnd(s, member);
    const DosHandle file = OpenMemberFile(s, entry);
    r.lines = ReadArticleLines(s.m, file, s.pack.entries[entry].size_bytes, s.read_buffer, AllocateOrHeapError);
    // The lines are in memory by now, so the file need not stay open while the user reads.
    DosClose(s.m, file);

    r.item = item;
    r.saving_allowed = saving_allowed;
    if (item <= kContentRecords) r.title = std::string(AsView(s.content[item].title));
    // Only the low 16 bits of a bookmark's line count, as the reader keeps its top line.
    r.top = static_cast<int16_t>(static_cast<uint16_t>(start_line));
    ClrScr(s.m);
    DrawArticleTitleBar(s, r.title);
    RunReader(s, r);
    FreeArticleLines(s.m, r.lines);
}

// The starting line is held between 1 and the line count, not by LimitTop: a bookmark at 95 of 100
// opens there with blank rows below, and the next extended key or scroll click brings the top back
// to 78 at most.
void RunReader(Tn15bState& s, ReaderState& r) {
    const int16_t count = r.lines.count;
    // A damaged bookmark may hold a line below 1; it starts at the top instead.
    r.top = static_cast<int16_t>(std::max<int>(std::min(r.top, count), 1));
    const bool has_picture = !r.picture.empty();
    DrawReaderStatusLine(s, has_picture);
    Redraw(s, r);

    uint8_t key = kNoKey;
    while (key != kEsc) {
        key = PollKey(s);
        if (key == 0) {
            // A zero announces an extended key, whose scan code has to be fetched here or the next
            // poll would take it for a character.
            const uint8_t code = ReadKey(s.m);
            // An int, so that a step of 20 cannot overflow 16 bits before LimitTop cuts it. A page
            // step keeps three lines in view: from top 1 the next page starts at 21, and 21 to 23
            // are seen twice.
            int top = r.top;
            if (code == kHomeScan) top = 1;
            if (code == kUpScan) top -= 1;
            if (code == kPgUpScan) top -= 20;
            if (code == kEndScan) top = count - 22;
            if (code == kDownScan) top += 1;
            if (code == kPgDnScan) top += 20;
            r.top = LimitTop(top, count);
            // Ctrl+F1 to Ctrl+F10 give index 0 to 9. The top is stored after limiting.
            if (code >= kCtrlF1Scan && code <= kCtrlF10Scan) s.bookmarks[code - kCtrlF1Scan] = {r.item, r.top};
            Redraw(s, r);
            key = kNoKey;
        }
        if (key == 'P' || key == 'p') {
            if (r.saving_allowed) {
                SaveArticle(s, r);
            } else {
                RingBell(s);
            }
        }
        if (s.mouse_present) {
            const MouseState mouse = ReadMouse(s);
            const int c = mouse.column;
            if (mouse.left && mouse.row == kStatusRow) {
                // The column ranges repeat the places DrawReaderStatusLine writes to, so change
                // both together. The wide arrows scroll on each pass while the button is held; the
                // narrow ones wait for the release and move one line per click.
                if (Between(c, 4, 9) || Between(c, 28, 29) || Between(c, 16, 21) || Between(c, 34, 35)) {
                    const bool up = Between(c, 4, 9) || Between(c, 28, 29);
                    r.top = LimitTop(r.top + (up ? -1 : 1), count);
                    Redraw(s, r);
                    if (Between(c, 28, 29) || Between(c, 34, 35)) WaitLeftRelease(s);
                }
                if (Between(c, 40, 45)) key = kEsc;
                if (Between(c, 50, 54) && has_picture) {
                    // The viewer ends on a left click: it must not see this one.
                    WaitLeftRelease(s);
                    // Joins the keyboard's path, so the VGA check at the end of the loop applies
                    // to the click too.
                    key = 'K';
                }
            }
            if (mouse.right && mouse.row < kStatusRow) {
                WaitRightRelease(s);
                key = kEsc;
            }
            // On the arrows a right click jumps to the first or last page instead of stepping.
            if (mouse.right && mouse.row == kStatusRow) {
                if (Between(c, 4, 9) || Between(c, 28, 29)) r.top = LimitTop(1, count);
                if (Between(c, 16, 21) || Between(c, 34, 35)) r.top = LimitTop(count - 22, count);
                Redraw(s, r);
                WaitRightRelease(s);
            }
        }
        if ((key == 'K' || key == 'k') && has_picture && s.settings.vga_flag == 1) ShowArticlePicture(s, r);
    }
}

// Columns count from 1, hence the subtraction. Each put replaces as many characters as it writes,
// so the line stays kColumns long. Bytes 0x18 and 0x19 are the up and down arrows of the PC
// character set.
void DrawReaderStatusLine(Tn15bState& s, bool has_picture) {
    std::string line(kColumns, ' ');
    auto put = [&](int first_column, std::string_view text) { line.replace(first_column - 1, text.size(), text); };
    put(4, std::string(6, '\x18'));
    put(16, std::string(6, '\x19'));
    put(28, std::string(2, '\x18'));
    put(34, std::string(2, '\x19'));
    put(40, "Vissza");
    if (has_picture) put(50, "\xAE" + Cwi("Kép").str() + "\xAF");
    put(59, "Sor:");
    put(78, "%");
    BeginDrawing(s);
    const std::span<uint8_t> memory = TextMemory(s);
    for (int c = 1; c <= kColumns; ++c) {
        PutCell(memory, kStatusRow, c, static_cast<uint8_t>(line[c - 1]), s.settings.colours[kBarEntry]);
    }
    EndDrawing(s);
}

int ReadingPercentage(int16_t top, int16_t line_count) {
    if (top >= line_count - 22) return 100;
    const int numerator = (top - 1) * 100;
    const int divisor = line_count - 23;
    return (2 * numerator + divisor) / (2 * divisor);
}

// Fills columns 64 to 67 and 74 to 76, which DrawReaderStatusLine blanks, so it has to run after
// that.
void DrawLinePosition(Tn15bState& s, const ReaderState& r) {
    BeginDrawing(s);
    const std::span<uint8_t> memory = TextMemory(s);
    const uint8_t attribute = s.settings.colours[kBarEntry];
    std::string number = std::to_string(r.top);
    RightAligned(memory, 67, 4, number.substr(0, 4), attribute);
    RightAligned(memory, 76, 3, std::to_string(ReadingPercentage(r.top, r.lines.count)), attribute);
    EndDrawing(s);
}

// Walks from the first line on every redraw and stops at the last node if the top lies beyond it.
void DrawArticlePage(Tn15bState& s, const ReaderState& r) {
    const LineNode* node = r.lines.first;
    for (int step = 1; step < r.top && node && node->next; ++step) node = node->next;
    BeginDrawing(s);
    const std::span<uint8_t> memory = TextMemory(s);
    for (int row = 2; row <= 24; ++row) {
        std::string text = node ? std::string(AsView(node->text)) : std::string();
        // Padding to the full width overwrites what the row showed before.
        text.resize(kColumns, ' ');
        WriteColouredText(s, memory, row, 1, text);
        node = node && node->next ? node->next : s.blank_line;
    }
    EndDrawing(s);
}

// Writes the title, two empty lines and the whole article, whatever the current top; item 7 goes
// to TN15#7.TXT. A short write counts as a failure and stops the rest, but the file is still
// closed.
void SaveArticle(Tn15bState& s, const ReaderState& r) {
    const std::string name = "TN15#" + std::to_string(r.item) + ".TXT";
    const DosHandle file = DosCreate(s.m, name);
    if (file < 0) return;
    auto write_line = [&](std::string_view text) {
        std::string bytes(text);
        bytes += "\r\n";
        return DosWrite(s.m, file, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) ==
               static_cast<int32_t>(bytes.size());
    };
    bool ok = write_line(r.title) && write_line("") && write_line("");
    for (const LineNode* node = r.lines.first; ok && node; node = node->next) ok = write_line(AsView(node->text));
    DosClose(s.m, file);
}

}  // namespace tn15b
