/*
 * Pins down the tracker text format: what the parser refuses, with the exact message, and what it
 * accepts and how the formatter writes it back. The error cases start from the eight valid lines
 * of kValid; a helper replaces one line or appends more, and one parameterized test parses the
 * result and compares the whole error string. Since line numbers are part of those strings, adding
 * or moving a line in kValid shifts the expected messages. The closing tests parse loosely written
 * text, check its canonical form, and check the mapping between effects and letters.
 */
#include "tools/tunes/tune_text.h"

#include <gtest/gtest.h>

namespace {

// A valid tune of eight lines; each case below replaces one line or appends some.
const std::vector<std::string> kValid = {
    "title \"T\"",
    "instrument 01 \"I\"",
    "  modulator mult=1",
    "  carrier mult=1",
    "  channel fm",
    "order 0",
    "pattern 0",
    "  00 | C-4 01 ....",
};

std::string Text(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Counts lines from 1, as the error messages do, and must be given 1 to 8. It works on a copy, so
// kValid stays intact for the other cases.
std::string WithLine(int line, const std::string& replacement) {
    std::vector<std::string> lines = kValid;
    lines[line - 1] = replacement;
    return Text(lines);
}

std::string WithRow(const std::string& row) { return WithLine(8, row); }

std::string Appended(const std::string& more) { return Text(kValid) + more; }

struct ErrorCase {
    const char* what;
    std::string text;
    std::string error;
};

// Starts with the closing quote, because each case supplies the opening quote and the refused word
// itself. The same holds for kNoEffect.
const std::string kNoNote =
    "' is not a note: C- C# D- D# E- F- F# G- G# A- A# B- and an octave 0-7, or ...";
const std::string kNoEffect =
    "' is not an effect: a letter (A U D L V J B S T P X) and a parameter 000-127, or ....";

class TuneTextErrors : public ::testing::TestWithParam<ErrorCase> {};

// Compares for equality, not for a part of the message, so rewording an error in the parser means
// changing its case here.
TEST_P(TuneTextErrors, NameTheFileTheLineAndWhatIsWrong) {
    Tune tune;
    std::string error;
    EXPECT_FALSE(ParseTuneText(GetParam().text, "bad.txt", tune, error));
    EXPECT_EQ(error, GetParam().error);
}

// Two kinds of refusal meet here. V128 does not have the form of an effect, since parameters end
// at 127, while V064 is well formed but out of range for a volume. Likewise 27 is no instrument
// number, but 02 is one that lacks a definition. S and T are the same effect split by parameter,
// so S032 and T020 are refused instead of being read as the other letter. Channels count from 1.
INSTANTIATE_TEST_SUITE_P(
    Cells, TuneTextErrors,
    ::testing::Values(
        ErrorCase{"note", WithRow("  00 | H-4 01 ...."), "bad.txt:8: channel 1: 'H-4" + kNoNote},
        ErrorCase{"octave", WithRow("  00 | C-8 01 ...."), "bad.txt:8: channel 1: 'C-8" + kNoNote},
        ErrorCase{"sharp", WithRow("  00 | E#4 01 ...."), "bad.txt:8: channel 1: 'E#4" + kNoNote},
        ErrorCase{"instrument", WithRow("  00 | ... .. .... | C-4 27 ...."),
                  "bad.txt:8: channel 2: '27' is not an instrument: 01-26, or .."},
        ErrorCase{"undefined", WithRow("  00 | C-4 02 ...."),
                  "bad.txt:8: channel 1: instrument 02 is not defined above"},
        ErrorCase{"parameter", WithRow("  00 | C-4 01 V128"), "bad.txt:8: channel 1: 'V128" + kNoEffect},
        ErrorCase{"letter", WithRow("  00 | C-4 01 Q050"), "bad.txt:8: channel 1: 'Q050" + kNoEffect},
        ErrorCase{"volume", WithRow("  00 | C-4 01 V064"), "bad.txt:8: channel 1: V064: a volume is 0-63"},
        ErrorCase{"break", WithRow("  00 | C-4 01 B064"),
                  "bad.txt:8: channel 1: B064: a pattern breaks to a row 0-63"},
        ErrorCase{"speed 0", WithRow("  00 | C-4 01 S000"),
                  "bad.txt:8: channel 1: S000: a speed is 1-31 ticks a row (T sets the timer rate)"},
        ErrorCase{"speed 32", WithRow("  00 | C-4 01 S032"),
                  "bad.txt:8: channel 1: S032: a speed is 1-31 ticks a row (T sets the timer rate)"},
        ErrorCase{"rate", WithRow("  00 | C-4 01 T020"),
                  "bad.txt:8: channel 1: T020: a timer rate is 32-127 interrupts a second, or 0 for "
                  "18.2 (S sets the speed)"},
        ErrorCase{"extended", WithRow("  00 | C-4 01 X060"),
                  "bad.txt:8: channel 1: X060: the extended effect's tens digit is 0-5 (depth bits, "
                  "volume slides)"},
        ErrorCase{"fields", WithRow("  00 | C-4 01"),
                  "bad.txt:8: channel 1: 'C-4 01' is not a cell: note, instrument and effect, like "
                  "C-4 01 .... or ... .. V032"}));

// A bare 12 is taken as a row without cells, whereas 00 followed by a note without a bar is no row
// at all. Repeating row 00 fails like going backwards, because row numbers must rise strictly.
INSTANTIATE_TEST_SUITE_P(
    Rows, TuneTextErrors,
    ::testing::Values(
        ErrorCase{"row 64", WithRow("  64 | C-4 01 ...."), "bad.txt:8: '64' is not a row 00-63"},
        ErrorCase{"no bar", WithRow("  00 C-4 01 ...."), "bad.txt:8: '00 C-4 01 ....' is not a row 00-63"},
        ErrorCase{"no cells", WithRow("  12"), "bad.txt:8: row 12 has no cells: write 'NN | cell | cell ...'"},
        ErrorCase{"order", Appended("  00 | C-4 01 ....\n"),
                  "bad.txt:9: row 00 comes after row 00: rows go down in order, each once"},
        ErrorCase{"ten channels", WithRow("  00 " + [] {
                      // Ten blank cells: the tenth is refused even though it holds no event.
                      std::string cells;
                      for (int c = 0; c < 10; ++c) cells += "| ... .. .... ";
                      return cells;
                  }()),
                  "bad.txt:8: row 00 has more than 9 channels"},
        ErrorCase{"outside", WithLine(7, "  00 | C-4 01 ...."), "bad.txt:7: a row belongs under a pattern line"},
        ErrorCase{"pattern gap", WithLine(7, "pattern 1"),
                  "bad.txt:7: pattern 1 comes where pattern 0 is due: patterns are numbered 0, 1, "
                  "2... in order"},
        ErrorCase{"pattern word", WithLine(7, "pattern one"), "bad.txt:7: 'one' is not a pattern number"}));

// The order may name patterns defined further down, so position 1 can be checked only once the
// patterns are known, yet the error still points to the order line. A missing pattern or order
// list has no line to point to, so those messages carry the file name alone. The long title has 25
// bytes, one too many.
INSTANTIATE_TEST_SUITE_P(
    Song, TuneTextErrors,
    ::testing::Values(
        ErrorCase{"order names", WithLine(6, "order 0 1"),
                  "bad.txt:6: order position 1 names pattern 1, but only patterns 0-0 exist"},
        ErrorCase{"order number", WithLine(6, "order 256"),
                  "bad.txt:6: '256' is not a pattern number 0-255"},
        ErrorCase{"order empty", WithLine(6, "order"), "bad.txt:6: an order line lists pattern numbers"},
        ErrorCase{"order long", Appended([] {
                      std::string order;
                      for (int k = 0; k < 14; ++k) order += "order 0 0 0 0 0 0 0 0 0 0\n";
                      return order;
                  }()),
                  "bad.txt:22: the order list holds at most 138 positions"},
        ErrorCase{"no pattern", Text({"order 0"}), "bad.txt: the tune has no pattern"},
        ErrorCase{"no order", Text({"pattern 0"}), "bad.txt: the tune has no order list"},
        ErrorCase{"statement", WithLine(1, "tempo 5"),
                  "bad.txt:1: 'tempo' is not a statement (title, composer, instrument, modulator, "
                  "carrier, channel, order, pattern, or a row number)"},
        ErrorCase{"title twice", Appended("title \"U\"\n"), "bad.txt:9: the title is given twice"},
        ErrorCase{"title long", WithLine(1, "title \"Runnin' through the night\""),
                  "bad.txt:1: title is 25 bytes long, at most 24 fit"},
        ErrorCase{"quotes", WithLine(1, "title T"),
                  "bad.txt:1: title is written in double quotes, like \"Kick\""},
        ErrorCase{"closing", WithLine(1, "title \"T"), "bad.txt:1: title has no closing quote"},
        ErrorCase{"after", WithLine(1, "title \"T\" x"), "bad.txt:1: nothing may follow the title"},
        ErrorCase{"escape", WithLine(1, "composer \"a\\qb\""),
                  "bad.txt:1: bad escape in composer (\\\", \\\\ or \\xHH)"},
        ErrorCase{"not ascii", WithLine(1, "composer \"R\xC3\xA9ka\""),
                  "bad.txt:1: composer holds a character that is not printable ASCII; write other "
                  "bytes as \\xHH"}));

INSTANTIATE_TEST_SUITE_P(
    Instruments, TuneTextErrors,
    ::testing::Values(
        ErrorCase{"no carrier", WithLine(4, "# no carrier"), "bad.txt:2: instrument 01 has no carrier line"},
        ErrorCase{"no channel", WithLine(5, "order 0"), "bad.txt:2: instrument 01 has no channel line"},
        ErrorCase{"number", WithLine(2, "instrument 27 \"I\""), "bad.txt:2: instrument number '27' is not 01-26"},
        ErrorCase{"twice", Appended("instrument 01 \"J\"\n"), "bad.txt:9: instrument 01 is defined twice"},
        ErrorCase{"name long", WithLine(2, "instrument 01 \"a name of twenty-four ch\""),
                  "bad.txt:2: instrument name is 24 bytes long, at most 23 fit"},
        ErrorCase{"field", WithLine(3, "  modulator color=1"),
                  "bad.txt:3: 'color' is no operator field (mult ksl level attack decay sustain release "
                  "wave, flags trem vib hold ksr)"},
        ErrorCase{"range", WithLine(3, "  modulator level=64"),
                  "bad.txt:3: level needs a value 0-63, like level=63"},
        ErrorCase{"wave", WithLine(4, "  carrier wave=4"), "bad.txt:4: wave needs a value 0-3, like wave=3"},
        ErrorCase{"value", WithLine(3, "  modulator mult"), "bad.txt:3: mult needs a value 0-15, like mult=15"},
        ErrorCase{"flag", WithLine(3, "  modulator trem=1"),
                  "bad.txt:3: trem is a flag: write it alone to set it"},
        ErrorCase{"repeated", WithLine(3, "  modulator mult=1 mult=2"), "bad.txt:3: mult is given twice"},
        ErrorCase{"two lines", WithLine(4, "  modulator mult=2"),
                  "bad.txt:4: instrument 01 has two modulator lines"},
        ErrorCase{"stray", WithLine(1, "  carrier mult=1"),
                  "bad.txt:1: a carrier line belongs under an instrument line"},
        ErrorCase{"connection", WithLine(5, "  channel feedback=3"),
                  "bad.txt:5: a channel line says fm (the modulator modulates the carrier) or "
                  "additive (both operators sound)"},
        ErrorCase{"feedback", WithLine(5, "  channel feedback=8 fm"),
                  "bad.txt:5: feedback needs a value 0-7, like feedback=3"},
        ErrorCase{"channel word", WithLine(5, "  channel fm loud"),
                  "bad.txt:5: 'loud' does not belong on a channel line (feedback=0-7, fm or additive)"}));

TEST(TuneText, TakesWhatAHandWritesAndWritesItTheOneWay) {
    // Windows line ends, tabs, rows left out, short rows, cells left blank, trailing bars.
    const std::string text =
        "title \"Hand\"\r\ninstrument 02 \"I\"\r\n\tmodulator  level=63 hold\r\n  carrier\r\n"
        "  channel additive feedback=7\r\norder 0 0\r\npattern 0\r\n"
        "  03 |  | E-2 02 T070 |\r\n  40 | ... .. X033\r\n";
    Tune tune;
    std::string error;
    ASSERT_TRUE(ParseTuneText(text, "hand.txt", tune, error)) << error;
    // The bare carrier line is valid and leaves its five registers 0. On the modulator, hold is
    // 20h and level 63 fills the second byte; the last byte is feedback 7 << 1 plus 1 for
    // additive, 0Fh.
    EXPECT_EQ(tune.instruments[1].registers, (TuneRegisters{0x20, 63, 0, 0, 0, 0, 0, 0, 0, 0, 0x0F}));
    // The blank first cell still counts as a channel, so the note lands in channel index 1. E is
    // the fifth note from C, and T070 is stored as effect 7 with parameter 70.
    EXPECT_EQ(tune.patterns[0][3][1], (TuneCell{true, 5, 2, 2, 7, 70}));
    EXPECT_EQ(tune.patterns[0][40][0], (TuneCell{true, 0, 0, 0, 9, 33}));
    // A blank cell between bars is the same as one written with dots: no event.
    EXPECT_FALSE(tune.patterns[0][3][0].event);
    EXPECT_EQ(tune.order, (std::vector<uint8_t>{0, 0}));

    // The canonical form spells out what the hand left out: dotted cells for blank channels and
    // operator fields that are 0.
    const std::string canonical = FormatTuneText(tune);
    // The leading line break ties the match to the start of a row, so extra indentation would fail
    // too.
    EXPECT_NE(canonical.find("\n  03 | ... .. .... | E-2 02 T070 | ... .. .... |"), std::string::npos);
    EXPECT_NE(canonical.find("\n  40 | ... .. X033 |"), std::string::npos);
    EXPECT_NE(canonical.find("  modulator mult=0 ksl=0 level=63 attack=0 decay=0 sustain=0 release=0 "
                             "wave=0 hold\n  carrier   mult=0"),
              std::string::npos);
    // Feedback comes first here although the input had additive before it; the formatter's order
    // is fixed.
    EXPECT_NE(canonical.find("  channel   feedback=7 additive\n"), std::string::npos);
    Tune again;
    ASSERT_TRUE(ParseTuneText(canonical, "canonical.txt", again, error)) << error;
    // Formatting must settle after one pass, so that listing a tune again does not change the
    // text.
    EXPECT_EQ(FormatTuneText(again), canonical);
}

// Effect 7 is the one with two letters: parameters 1-31 are S, and 0 or 32-127 are T. The cases
// 31, 32 and 0 sit on the edges of that split. Both letters must lead back to 7, so the parameter
// alone keeps them apart in a module.
TEST(TuneText, EveryEffectHasItsLetter) {
    struct Letter {
        uint8_t effect;
        uint8_t parameter;
        char letter;
    };
    // Effects 10 and 15 get the lower-case letters a and f, which are not in the list that
    // kNoEffect offers, but they still map back to their numbers.
    for (const Letter& l : {Letter{0, 47, 'A'}, Letter{1, 3, 'U'}, Letter{2, 3, 'D'}, Letter{3, 52, 'L'},
                            Letter{4, 32, 'V'}, Letter{5, 0, 'J'}, Letter{6, 16, 'B'}, Letter{7, 6, 'S'},
                            Letter{7, 31, 'S'}, Letter{7, 0, 'T'}, Letter{7, 32, 'T'}, Letter{8, 12, 'P'},
                            Letter{9, 21, 'X'}, Letter{10, 0, 'a'}, Letter{15, 9, 'f'}}) {
        EXPECT_EQ(EffectLetter(l.effect, l.parameter), l.letter) << int{l.effect} << " " << int{l.parameter};
        EXPECT_EQ(EffectOfLetter(l.letter), l.effect) << l.letter;
    }
    // -1 marks a letter without an effect; 0 could not, as it is the effect of A.
    EXPECT_EQ(EffectOfLetter('Q'), -1);
}

}  // namespace
