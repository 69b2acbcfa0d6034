#include "host/terminal/terminal_charset.h"

#include <array>

#include "machine/codepage.h"

namespace {

// ISO-8859-2 bytes A0h..FFh.
constexpr std::array<char16_t, 96> kLatin2 = {
    0x00A0, 0x0104, 0x02D8, 0x0141, 0x00A4, 0x013D, 0x015A, 0x00A7, 0x00A8, 0x0160, 0x015E, 0x0164,
    0x0179, 0x00AD, 0x017D, 0x017B, 0x00B0, 0x0105, 0x02DB, 0x0142, 0x00B4, 0x013E, 0x015B, 0x02C7,
    0x00B8, 0x0161, 0x015F, 0x0165, 0x017A, 0x02DD, 0x017E, 0x017C, 0x0154, 0x00C1, 0x00C2, 0x0102,
    0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170,
    0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3,
    0x00F4, 0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

struct Plain {
    char32_t ch;
    char ascii;
};
// Letters of the code pages the screen shows, without their accents; other signs as near as ASCII gets.
constexpr Plain kPlain[] = {
    {U'á', 'a'}, {U'à', 'a'}, {U'â', 'a'}, {U'ä', 'a'}, {U'å', 'a'}, {U'æ', 'a'}, {U'Á', 'A'}, {U'Ä', 'A'},
    {U'Å', 'A'}, {U'Æ', 'A'}, {U'ç', 'c'}, {U'Ç', 'C'}, {U'é', 'e'}, {U'è', 'e'}, {U'ê', 'e'}, {U'ë', 'e'},
    {U'É', 'E'}, {U'í', 'i'}, {U'ì', 'i'}, {U'î', 'i'}, {U'ï', 'i'}, {U'Í', 'I'}, {U'ñ', 'n'}, {U'Ñ', 'N'},
    {U'ó', 'o'}, {U'ò', 'o'}, {U'ô', 'o'}, {U'ö', 'o'}, {U'ő', 'o'}, {U'Ó', 'O'}, {U'Ö', 'O'}, {U'Ő', 'O'},
    {U'ú', 'u'}, {U'ù', 'u'}, {U'û', 'u'}, {U'ü', 'u'}, {U'ű', 'u'}, {U'Ú', 'U'}, {U'Ü', 'U'}, {U'Ű', 'U'},
    {U'ÿ', 'y'}, {U'ß', 's'}, {U'«', '<'}, {U'»', '>'}, {U'·', '.'}, {U'•', '*'}, {U'°', 'o'}, {U'±', '+'},
    {U'÷', '/'}, {U'²', '2'}, {U'¡', '!'}, {U'¿', '?'}, {U'£', 'L'}, {U'¥', 'Y'}, {U'¢', 'c'}, {U'→', '>'},
    {U'←', '<'}, {U'↑', '^'}, {U'↓', 'v'}, {U'►', '>'}, {U'◄', '<'}, {U'▲', '^'}, {U'▼', 'v'}, {U'♦', '*'},
    {U'☺', ':'}, {U'☻', ':'}, {U'♥', '*'}, {U'♣', '*'}, {U'♠', '*'}, {U'■', '#'}, {U'█', '#'}, {U'▓', '#'},
    {U'▒', ':'}, {U'░', '.'}, {U'▀', '"'}, {U'▄', '_'}, {U'▌', '#'}, {U'▐', '#'}, {U'\u00A0', ' '},
};

}  // namespace

char AsciiFor(char32_t ch) {
    if (ch >= 0x20 && ch < 0x7F) return static_cast<char>(ch);
    // The box-drawing block: its lines, and + where lines meet or turn.
    if (ch >= 0x2500 && ch <= 0x257F) {
        switch (ch) {
        case 0x2500: case 0x2501: case 0x2504: case 0x2505: case 0x2508: case 0x2509:
        case 0x254C: case 0x254D: case 0x2550: case 0x2574: case 0x2576: case 0x2578: case 0x257A:
            return '-';
        case 0x2502: case 0x2503: case 0x2506: case 0x2507: case 0x250A: case 0x250B:
        case 0x254E: case 0x254F: case 0x2551: case 0x2575: case 0x2577: case 0x2579: case 0x257B:
            return '|';
        default:
            return '+';
        }
    }
    for (const Plain& p : kPlain)
        if (p.ch == ch) return p.ascii;
    return '?';
}

void AppendTerminalChar(std::string& out, char32_t ch, TermCharset charset) {
    if (ch < 0x20) ch = U' ';
    switch (charset) {
    case TermCharset::Utf8:
        AppendUtf8(out, ch);
        return;
    case TermCharset::Latin2:
        if (ch < 0x7F) {
            out += static_cast<char>(ch);
            return;
        }
        for (size_t i = 0; i < kLatin2.size(); ++i) {
            if (kLatin2[i] == ch) {
                out += static_cast<char>(0xA0 + i);
                return;
            }
        }
        out += AsciiFor(ch);
        return;
    case TermCharset::Ascii:
        out += AsciiFor(ch);
        return;
    }
}
