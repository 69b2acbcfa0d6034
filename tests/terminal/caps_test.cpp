// What the terminal host takes from the locale's character set name and the terminfo entry: the
// bytes it writes (UTF-8, ISO-8859-2, ASCII), colours, mouse, and the one line it says first.
#include <string>

#include <gtest/gtest.h>

#include "host/terminal/terminal_caps.h"

namespace {

// The names nl_langinfo(CODESET) gives, in the spellings glibc and others use.
TEST(TerminalCaps, CharacterSetFromTheLocalesName) {
    const struct {
        const char* codeset;
        TermCharset charset;
    } cases[] = {
        {"UTF-8", TermCharset::Utf8},           {"utf8", TermCharset::Utf8},
        {"ISO-8859-2", TermCharset::Latin2},    {"iso88592", TermCharset::Latin2},
        {"ISO_8859-2", TermCharset::Latin2},    {"latin2", TermCharset::Latin2},
        {"ANSI_X3.4-1968", TermCharset::Ascii}, {"ISO-8859-1", TermCharset::Ascii},
        {"ISO-8859-15", TermCharset::Ascii},    {"", TermCharset::Ascii},
    };
    for (const auto& c : cases) EXPECT_EQ(CharsetOf(c.codeset), c.charset) << c.codeset;
}

// A Hungarian 8-bit locale is drawn in its own set without a word; any other but UTF-8 is said.
TEST(TerminalCaps, OnlyAnAsciiLocaleOrAnUnknownTerminalIsSaid) {
    const TerminalCaps latin2 = ReadTerminalCaps("xterm-256color", "ISO-8859-2");
    EXPECT_TRUE(latin2.usable);
    EXPECT_EQ(latin2.output.charset, TermCharset::Latin2);
    EXPECT_EQ(latin2.output.colours, 256);
    EXPECT_TRUE(latin2.mouse);
    EXPECT_EQ(latin2.note, "");

    const TerminalCaps ascii = ReadTerminalCaps("vt100", "ANSI_X3.4-1968");
    EXPECT_EQ(ascii.output.charset, TermCharset::Ascii);
    EXPECT_LT(ascii.output.colours, 8);
    EXPECT_FALSE(ascii.mouse);
    EXPECT_NE(ascii.note.find("ANSI_X3.4-1968, not UTF-8 or ISO-8859-2"), std::string::npos) << ascii.note;

    const TerminalCaps unknown = ReadTerminalCaps("no-such-terminal-type", "UTF-8");
    EXPECT_TRUE(unknown.usable);
    EXPECT_EQ(unknown.output.colours, 0);
    EXPECT_NE(unknown.note.find("'no-such-terminal-type' is not in the terminfo database"), std::string::npos)
        << unknown.note;

    const TerminalCaps dumb = ReadTerminalCaps("dumb", "UTF-8");
    EXPECT_FALSE(dumb.usable);
    EXPECT_NE(dumb.refusal.find("'dumb' cannot place its cursor"), std::string::npos) << dumb.refusal;
}

}  // namespace
