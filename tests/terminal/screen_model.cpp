/*
 * Plays terminal output onto a grid of cells, so that tests can compare what a terminal would
 * show. Play and ParseCapture each make a Player and hand it to Run, which splits the bytes into
 * escape sequences for Csi and characters for Put. Csi moves the cursor, clears the screen or
 * passes colours to Sgr; Sgr changes the current style, and Put stamps that style on each
 * character it writes.
 */
#include "tests/terminal/screen_model.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "machine/codepage.h"

namespace terminal_test {

namespace {

// The grid is the caller's and is written in place. The style lives only as long as the Player, so
// colours don't carry over from one Play call to the next.
struct Player {
    TermGrid& screen;
    TermCell style;
    int column = 0, row = 0;
};

// The list is never empty: "" gives {0}, "1;31" gives {1, 31} and ";5" gives {0, 5}, so callers
// may read n[0] unchecked.
std::vector<int> Numbers(std::string_view params) {
    std::vector<int> numbers{0};
    for (char c : params) {
        if (c == ';') numbers.push_back(0);
        else if (c >= '0' && c <= '9') numbers.back() = numbers.back() * 10 + (c - '0');
    }
    return numbers;
}

TermColour AnsiColour(int value) { return {TermColourKind::Ansi, static_cast<uint32_t>(value)}; }

// Reads 38/48's ";5;n" or ";2;r;g;b" from numbers[i], moving i past them.
TermColour Extended(const std::vector<int>& n, size_t& i) {
    if (i + 2 < n.size() && n[i + 1] == 5) {
        // Leaves i on the last number used, and the loop in Sgr steps past it: in "38;5;196;4" i
        // goes from 0 to 2, and the 4 is then read as underline.
        i += 2;
        return {TermColourKind::Palette256, static_cast<uint32_t>(n[i])};
    }
    if (i + 4 < n.size() && n[i + 1] == 2) {
        const uint32_t rgb = static_cast<uint32_t>(n[i + 2]) << 16 | static_cast<uint32_t>(n[i + 3]) << 8 |
                             static_cast<uint32_t>(n[i + 4]);
        i += 4;
        return {TermColourKind::Rgb, rgb};
    }
    return {};
}

void Sgr(Player& p, std::string_view params) {
    const std::vector<int> n = Numbers(params);
    for (size_t i = 0; i < n.size(); ++i) {
        const int v = n[i];
        if (v == 0) {
            // A reset concerns the look only; Put fills in the character itself.
            const char32_t ch = p.style.ch;
            p.style = TermCell{};
            p.style.ch = ch;
        } else if (v == 5) {
            p.style.blink = true;
        } else if (v == 25) {
            p.style.blink = false;
        } else if (v == 4) {
            p.style.underline = true;
        } else if (v == 24) {
            p.style.underline = false;
        } else if (v >= 30 && v <= 37) {
            p.style.fg = AnsiColour(v - 30);
        } else if (v >= 90 && v <= 97) {
            // Bright colours follow the eight plain ones: 93 becomes 11.
            p.style.fg = AnsiColour(v - 90 + 8);
        } else if (v >= 40 && v <= 47) {
            p.style.bg = AnsiColour(v - 40);
        } else if (v >= 100 && v <= 107) {
            p.style.bg = AnsiColour(v - 100 + 8);
        } else if (v == 39) {
            p.style.fg = {};
        } else if (v == 49) {
            p.style.bg = {};
        } else if (v == 38) {
            p.style.fg = Extended(n, i);
        } else if (v == 48) {
            p.style.bg = Extended(n, i);
        }
    }
}

void Csi(Player& p, std::string_view params, char final_byte) {
    const bool private_mode = !params.empty() && params[0] == '?';
    if (private_mode) {
        // Other private modes, such as 2026 for synchronized updates, change nothing on the grid.
        if (params.substr(1) == "25") p.screen.cursor_shown = final_byte == 'h';
        return;
    }
    const std::vector<int> n = Numbers(params);
    switch (final_byte) {
    case 'H':
        // Positions count from 1, and 0 or a missing number means 1: "13;41" is row 12, column 40.
        p.row = std::max(n[0], 1) - 1;
        p.column = n.size() > 1 ? std::max(n[1], 1) - 1 : 0;
        p.screen.cursor_row = p.row;
        p.screen.cursor_column = p.column;
        break;
    case 'J':
        if (n[0] == 2) std::fill(p.screen.cells.begin(), p.screen.cells.end(), TermCell{});
        break;
    case 'm':
        Sgr(p, params);
        break;
    default:
        break;
    }
}

void Put(Player& p, char32_t ch) {
    // Characters outside the grid are dropped.
    if (p.row < 0 || p.row >= p.screen.rows || p.column >= p.screen.columns) return;
    TermCell cell = p.style;
    cell.ch = ch;
    p.screen.At(p.column, p.row) = cell;
    // Autowrap is off: the last column takes every further character.
    if (p.column < p.screen.columns - 1) ++p.column;
    p.screen.cursor_column = p.column;
}

void Run(Player& p, std::string_view bytes, bool newlines) {
    size_t i = 0;
    while (i < bytes.size()) {
        const char c = bytes[i];
        if (c == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
            size_t j = i + 2;
            while (j < bytes.size() && bytes[j] >= 0x20 && bytes[j] <= 0x3F) ++j;
            // A sequence cut off by the end of the input is dropped.
            if (j >= bytes.size()) return;
            Csi(p, bytes.substr(i + 2, j - i - 2), bytes[j]);
            i = j + 1;
            continue;
        }
        if (c == '\n' && newlines) {
            ++p.row;
            p.column = 0;
            ++i;
            continue;
        }
        // The cast matters where char is signed: UTF-8 bytes from 80h up would be negative and
        // pass for control characters.
        if (static_cast<uint8_t>(c) < 0x20) {
            ++i;
            continue;
        }
        size_t next = i;
        const std::optional<char32_t> ch = NextUtf8(bytes, next);
        if (!ch) {
            // Skips one byte of a malformed character and tries again at the next.
            ++i;
            continue;
        }
        Put(p, *ch);
        i = next;
    }
}

}  // namespace

void Play(TermGrid& screen, std::string_view bytes) {
    // Starts at the grid's cursor, where the previous call left it.
    Player p{screen, {}, screen.cursor_column, screen.cursor_row};
    Run(p, bytes, false);
}

TermGrid ParseCapture(std::string_view capture, int columns, int rows) {
    TermGrid grid = BlankGrid(columns, rows);
    Player p{grid, {}, 0, 0};
    // In a capture a newline starts the next row; in Play it is ignored.
    Run(p, capture, true);
    return grid;
}

std::string RowText(const TermGrid& grid, int row) {
    std::string text;
    // Characters may take several bytes, so a column is not a byte offset in the result.
    for (int column = 0; column < grid.columns; ++column) AppendUtf8(text, grid.At(column, row).ch);
    return text;
}

}  // namespace terminal_test
