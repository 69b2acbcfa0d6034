#include "host/terminal/terminal_caps.h"

#include <curses.h>
#include <langinfo.h>
#include <term.h>

#include <clocale>
#include <cstring>
#include <string_view>

namespace {

// A terminfo string capability, empty when the terminal has none.
std::string Capability(const char* name) {
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
    return value;
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

TermCharset CharsetOf(const std::string& codeset) {
    std::string name;
    for (char c : codeset)
        if (c != '-' && c != '_') name += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (name == "UTF8") return TermCharset::Utf8;
    if (name == "ISO88592" || name == "LATIN2") return TermCharset::Latin2;
    return TermCharset::Ascii;
}

std::string LocaleCodeset() {
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    const std::string saved = current ? current : "C";
    std::string codeset = "ANSI_X3.4-1968";
    if (std::setlocale(LC_CTYPE, "")) codeset = nl_langinfo(CODESET);
    std::setlocale(LC_CTYPE, saved.c_str());
    return codeset;
}

TerminalCaps ReadTerminalCaps(const char* term, const std::string& codeset) {
    TerminalCaps caps;
    caps.output.charset = CharsetOf(codeset);
    if (caps.output.charset == TermCharset::Ascii)
        caps.note = "the locale's character set is " + codeset +
                    ", not UTF-8 or ISO-8859-2: letters are drawn without accents, box lines in + - |";
    const std::string name = term && *term ? term : "dumb";
    int error = 0;
    if (setupterm(name.c_str(), -1, &error) != OK) {
        // Not in the database: what nearly every terminal of today understands, without colours.
        caps.output.colours = 0;
        caps.output.synchronized = false;
        caps.mouse = false;
        caps.note += std::string(caps.note.empty() ? "" : "; ") + "the terminal type '" + name +
                     "' is not in the terminfo database: drawn as on a VT100, without colours or mouse";
        return caps;
    }
    if (Capability("cup").empty()) {
        caps.usable = false;
        caps.refusal = "the terminal '" + name + "' cannot place its cursor, which the text screen needs: "
                       "run in a terminal such as xterm, or without --terminal in a window";
    }
    const int colours = tigetnum("colors");
    caps.output.colours = colours > 0 ? colours : 0;
    caps.output.synchronized = caps.output.colours >= 256;
    // xterm's mouse reports: terminals whose entry names the xterm mouse key, or of the xterm family.
    caps.mouse = Capability("kmous") == "\x1b[M" || Capability("kmous") == "\x1b[<" || StartsWith(name, "xterm") ||
                 StartsWith(name, "tmux") || StartsWith(name, "screen") || StartsWith(name, "rxvt");
    caps.screen_on = Capability("smcup");
    caps.screen_off = Capability("rmcup");
    del_curterm(cur_term);
    return caps;
}
