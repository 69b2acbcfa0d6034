// What the terminal can do, as the terminfo database and the locale say: colours, mouse reports,
// an alternate screen, cursor addressing, and the character set bytes are read in.
#pragma once

#include <string>

enum class TermCharset : uint8_t { Utf8, Latin2, Ascii };

// How the bytes for the terminal are written.
struct TermOutput {
    TermCharset charset = TermCharset::Utf8;
    int colours = 256;        // 256 or more, 16, 8; fewer: none (bold, underline and reverse only)
    bool synchronized = true; // frames bracketed by ?2026 (terminals that do not know it ignore it)
};

struct TerminalCaps {
    bool usable = true;      // false: the terminal cannot place its cursor ("dumb")
    std::string refusal;     // why not
    std::string note;        // one line to say before the run, or empty
    TermOutput output;
    bool mouse = true;       // xterm mouse reports
    std::string screen_on, screen_off;  // the alternate screen (smcup, rmcup), or empty
};

// `term` and the character set name (nl_langinfo(CODESET)) as the process has them; `colorterm`
// only decides 24-bit colour, which terminfo does not tell.
TerminalCaps ReadTerminalCaps(const char* term, const std::string& codeset);
// The locale's character set as setlocale(LC_CTYPE, "") would give it; the process's locale is
// left as it was.
std::string LocaleCodeset();
TermCharset CharsetOf(const std::string& codeset);
