/*
 * Reads tracker text into a Tune and writes a Tune back out as text. Reading goes one trimmed line
 * at a time through a Parser, which picks a handler by the line's first word; the handlers fill
 * the caller's Tune in place and leave state for later lines, such as the open instrument, the
 * current pattern and the last row. The first failure ends the reading with a message in the
 * caller's error string, and checks that need the whole text wait for the end. Both directions
 * share the tables of note names, effect letters and operator fields, so a change to a table
 * changes what is read and what is written together.
 */
#include "tools/tunes/tune_text.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "tools/text/text_lines.h"

namespace {

// The index is the note number a cell stores: C- is 1 and B- is 12. Entry 0 means no note, so the
// search in Cell starts at 1.
constexpr std::array<std::string_view, 13> kNoteNames = {"...", "C-", "C#", "D-", "D#", "E-", "F-",
                                                         "F#", "G-", "G#", "A-", "A#", "B-"};
// Effects 0-9 by letter; 7 is S for a speed (1-31) and T for a timer rate (0, 32-127).
constexpr std::string_view kEffectLetters = "AUDLVJBSPX";
// Lower case keeps these apart from the letters above. They have letters at all so that a cell
// with such an effect can be written and read back: 10 is a, 15 is f.
constexpr std::string_view kUnusedEffectLetters = "abcdef";  // effects 10-15 do nothing
// These numbers are positions in kEffectLetters and must move with it: S stands at 7, V at 4, B at
// 6, X at 9.
constexpr uint8_t kSpeedEffect = 7;
constexpr uint8_t kVolumeEffect = 4;
constexpr uint8_t kBreakEffect = 6;
constexpr uint8_t kExtendedEffect = 9;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Returns a view into the same characters, so the result lives only as long as the text it was cut
// from.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// The blanks after the word stay in `rest`: whoever looks at the rest trims it.
std::string_view NextWord(std::string_view& rest) {
    std::size_t start = 0;
    while (start < rest.size() && IsBlank(rest[start])) ++start;
    std::size_t end = start;
    while (end < rest.size() && !IsBlank(rest[end])) ++end;
    // Empty when only blanks were left; the loops over fields and pattern numbers end on that.
    const std::string_view word = rest.substr(start, end - start);
    rest.remove_prefix(end);
    return word;
}

std::optional<int> Number(std::string_view word) {
    // Four digits at most keep the value within 9999, so the sum below cannot overflow. Leading
    // zeros are fine: 032 is 32.
    if (word.empty() || word.size() > 4) return std::nullopt;
    int value = 0;
    for (char c : word) {
        // A sign is refused like any other non-digit, so a result is never negative and callers
        // need a lower check only where 0 is not allowed.
        if (!IsDigit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

int HexValue(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The inverse of QuotedText: what is written here reads back as the same bytes. An escape has
// exactly two hex digits, so a letter after it, as in \xE9A, is not taken for part of it.
std::string Quote(std::string_view bytes) {
    std::string out = "\"";
    for (char c : bytes) {
        // Where char is signed, bytes from 80h up are negative; unconverted they would pass for
        // control characters and print with leading FFs.
        const auto byte = static_cast<uint8_t>(c);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (byte >= 0x20 && byte < 0x7F) {
            out.push_back(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        }
    }
    return out + "\"";
}

// Two digits are a minimum, not a limit: 7 gives 07, while pattern 138 in an order line gives 138.
std::string TwoDigits(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// One field of an operator line: "name=value" with its range, or a flag word.
struct Field {
    std::string_view name;
    uint8_t register_index;  // 0-4: the operator's 20h, 40h, 60h, 80h, E0h byte
    uint8_t shift;
    // Serves as the upper limit when reading and as the bit mask when writing, so it must be all
    // ones from bit 0: 1, 3, 15 or 63.
    uint8_t highest;
    bool flag;
};

// OperatorText writes the fields in this order; OperatorLine takes them in any order. Fields that
// share a byte must not overlap: ksl=2 level=10 makes 2 << 6 | 10 = 8Ah in byte 1.
constexpr std::array<Field, 12> kOperatorFields = {{
    {"mult", 0, 0, 15, false},   {"ksl", 1, 6, 3, false},      {"level", 1, 0, 63, false},
    {"attack", 2, 4, 15, false}, {"decay", 2, 0, 15, false},   {"sustain", 3, 4, 15, false},
    {"release", 3, 0, 15, false}, {"wave", 4, 0, 3, false},    {"trem", 0, 7, 1, true},
    {"vib", 0, 6, 1, true},      {"hold", 0, 5, 1, true},      {"ksr", 0, 4, 1, true},
}};

// Follows the two operators in an instrument's registers: the modulator has bytes 0-4, the carrier
// 5-9.
constexpr uint8_t kChannelRegister = 10;

struct Parser {
    // Keeps references to the tune and the message, so both must outlive the parser.
    Parser(std::string_view name, Tune& into, std::string& message)
        : file_name(name), tune(into), error(message) {}

    std::string_view file_name;
    Tune& tune;
    std::string& error;
    // Counts from 1, and blank and comment lines count too, so messages match what an editor
    // shows.
    std::size_t line = 0;

    enum class Context { None, Instrument, Pattern };
    // Decides which lines are allowed: operator and channel lines need Instrument, rows need
    // Pattern. A title, composer or order line resets it to None, so rows after one need a new
    // pattern line.
    Context context = Context::None;
    int instrument = 0;           // 1-26 while its lines are read
    // A missing line is noticed only when the instrument ends, so the message points back to this
    // heading.
    std::size_t instrument_line = 0;
    bool seen_modulator = false, seen_carrier = false, seen_channel = false;
    // -1 lets row 00 come first.
    int last_row = -1;
    bool seen_title = false, seen_composer = false;
    // Filled as instrument lines are read, and Cell checks it at once, so an instrument must come
    // before the patterns that use it.
    std::array<bool, kTuneInstruments> defined{};
    // Runs parallel to tune.order: the source line of each position, for the check in Finish.
    std::vector<std::size_t> order_lines;

    std::string Where(std::size_t at) const {
        return std::string(file_name) + ":" + std::to_string(at) + ": ";
    }
    // Returns false so that a handler can report and leave in one statement.
    bool Fail(const std::string& message) { return FailAt(line, message); }
    bool FailAt(std::size_t at, const std::string& message) {
        error = Where(at) + message;
        return false;
    }

    // Called first by each statement that ends an instrument's block, and by Finish for an
    // instrument at the end of the text. Without it an instrument could go by with an operator or
    // channel line missing.
    bool CloseInstrument() {
        if (context == Context::Instrument) {
            const char* missing = !seen_modulator ? "modulator"
                                  : !seen_carrier ? "carrier"
                                  : !seen_channel ? "channel"
                                                  : nullptr;
            if (missing)
                return FailAt(instrument_line, "instrument " + TwoDigits(instrument) + " has no " +
                                                   missing + " line");
        }
        context = Context::None;
        return true;
    }

    // Decodes into `out` as it goes, so after a failure `out` may hold part of the text. Callers
    // pass the failure on.
    bool QuotedText(std::string_view rest, std::size_t most, std::string_view what,
                    std::string& out) {
        rest = Trim(rest);
        // The length test also catches a lone quote, which would be both opening and closing.
        if (rest.size() < 2 || rest.front() != '"')
            return Fail(std::string(what) + " is written in double quotes, like \"Kick\"");
        out.clear();
        std::size_t i = 1;
        for (; i < rest.size() && rest[i] != '"'; ++i) {
            const auto byte = static_cast<uint8_t>(rest[i]);
            if (rest[i] == '\\') {
                if (i + 1 < rest.size() && (rest[i + 1] == '"' || rest[i + 1] == '\\')) {
                    // Stepping onto the escaped character here keeps an escaped quote from ending
                    // the loop.
                    out.push_back(rest[++i]);
                } else if (i + 3 < rest.size() && rest[i + 1] == 'x' && HexValue(rest[i + 2]) >= 0 &&
                           HexValue(rest[i + 3]) >= 0) {
                    // \x4B gives 4 << 4 | 11 = 75, the letter K.
                    out.push_back(static_cast<char>(HexValue(rest[i + 2]) << 4 | HexValue(rest[i + 3])));
                    // With the loop's own step this passes all four characters of the escape.
                    i += 3;
                } else {
                    return Fail("bad escape in " + std::string(what) + " (\\\", \\\\ or \\xHH)");
                }
            } else if (byte < 0x20 || byte >= 0x7F) {
                return Fail(std::string(what) + " holds a character that is not printable ASCII; "
                                                "write other bytes as \\xHH");
            } else {
                out.push_back(rest[i]);
            }
        }
        // The loop stops either on the closing quote or at the end of the line; only the first
        // leaves i inside the text.
        if (i >= rest.size()) return Fail(std::string(what) + " has no closing quote");
        if (!Trim(rest.substr(i + 1)).empty())
            return Fail("nothing may follow the " + std::string(what));
        // The limit applies to decoded bytes: \xE9 takes four characters in the text and counts as
        // one.
        if (out.size() > most)
            return Fail(std::string(what) + " is " + std::to_string(out.size()) +
                        " bytes long, at most " + std::to_string(most) + " fit");
        return true;
    }

    bool Heading(std::string_view keyword, std::string_view rest, bool& seen, std::size_t most,
               std::string& out) {
        if (!CloseInstrument()) return false;
        if (seen) return Fail("the " + std::string(keyword) + " is given twice");
        seen = true;
        return QuotedText(rest, most, keyword, out);
    }

    bool Instrument(std::string_view rest) {
        if (!CloseInstrument()) return false;
        const std::string_view word = NextWord(rest);
        const std::optional<int> n = Number(word);
        if (!n || *n < 1 || *n > kTuneInstruments)
            return Fail("instrument number '" + std::string(word) + "' is not 01-26");
        if (defined[*n - 1]) return Fail("instrument " + TwoDigits(*n) + " is defined twice");
        defined[*n - 1] = true;
        context = Context::Instrument;
        instrument = *n;
        instrument_line = line;
        // The flags belong to the instrument being read; left set, they would make the next one's
        // lines look like repeats.
        seen_modulator = seen_carrier = seen_channel = false;
        return QuotedText(rest, kTuneInstrumentNameBytes, "instrument name",
                          tune.instruments[*n - 1].name);
    }

    // `first` is the index of the operator's first byte in the registers, `seen` the flag of the
    // same operator. Fields that are not written stay 0.
    bool OperatorLine(std::string_view keyword, std::string_view rest, bool& seen, int first) {
        if (context != Context::Instrument)
            return Fail("a " + std::string(keyword) + " line belongs under an instrument line");
        if (seen) return Fail("instrument " + TwoDigits(instrument) + " has two " +
                              std::string(keyword) + " lines");
        seen = true;
        TuneRegisters& regs = tune.instruments[instrument - 1].registers;
        std::array<bool, kOperatorFields.size()> given{};
        for (std::string_view word = NextWord(rest); !word.empty(); word = NextWord(rest)) {
            // Without an equals sign find gives npos and the name is the whole word, which is how
            // a flag is written.
            const std::size_t equals = word.find('=');
            const std::string_view name = word.substr(0, equals);
            std::size_t f = 0;
            while (f < kOperatorFields.size() && kOperatorFields[f].name != name) ++f;
            if (f == kOperatorFields.size())
                return Fail("'" + std::string(name) +
                            "' is no operator field (mult ksl level attack decay sustain release "
                            "wave, flags trem vib hold ksr)");
            const Field& field = kOperatorFields[f];
            if (given[f]) return Fail(std::string(name) + " is given twice");
            given[f] = true;
            int value = 1;
            if (field.flag) {
                if (equals != std::string_view::npos)
                    return Fail(std::string(name) + " is a flag: write it alone to set it");
            } else {
                // A field with no value takes the same path as one with a bad number, so both get
                // the message that shows the range.
                const std::optional<int> v =
                    equals == std::string_view::npos ? std::nullopt : Number(word.substr(equals + 1));
                if (!v || *v > field.highest)
                    return Fail(std::string(name) + " needs a value 0-" +
                                std::to_string(field.highest) + ", like " + std::string(name) + "=" +
                                std::to_string(field.highest));
                value = *v;
            }
            // The bits are ORed in because several fields share a byte. That relies on registers
            // that start at zero, which holds because the tune is cleared before reading and an
            // instrument gets one line per operator.
            regs[first + field.register_index] |= static_cast<uint8_t>(value << field.shift);
        }
        return true;
    }

    bool ChannelLine(std::string_view rest) {
        if (context != Context::Instrument)
            return Fail("a channel line belongs under an instrument line");
        if (seen_channel)
            return Fail("instrument " + TwoDigits(instrument) + " has two channel lines");
        seen_channel = true;
        // -1 means not given yet, which tells a repeated feedback=0 from a first one.
        int feedback = -1;
        int connection = -1;
        for (std::string_view word = NextWord(rest); !word.empty(); word = NextWord(rest)) {
            if (word == "fm" || word == "additive") {
                if (connection >= 0) return Fail("the connection is given twice");
                connection = word == "additive" ? 1 : 0;
            } else if (word.starts_with("feedback=")) {
                const std::optional<int> v = Number(word.substr(9));
                if (feedback >= 0) return Fail("feedback is given twice");
                if (!v || *v > 7) return Fail("feedback needs a value 0-7, like feedback=3");
                feedback = *v;
            } else {
                return Fail("'" + std::string(word) +
                            "' does not belong on a channel line (feedback=0-7, fm or additive)");
            }
        }
        // The connection must be spelled out, while feedback may be left off and then counts as 0.
        if (connection < 0)
            return Fail("a channel line says fm (the modulator modulates the carrier) or "
                        "additive (both operators sound)");
        // Bit 0 is the connection and bits 1-3 the feedback: feedback=3 additive gives 3 << 1 | 1
        // = 7.
        tune.instruments[instrument - 1].registers[kChannelRegister] =
            static_cast<uint8_t>(std::max(feedback, 0) << 1 | connection);
        return true;
    }

    // Several order lines add up to one list. A number may name a pattern that comes later, so
    // here only its range is checked and Finish checks that it exists.
    bool Order(std::string_view rest) {
        if (!CloseInstrument()) return false;
        std::string_view word = NextWord(rest);
        if (word.empty()) return Fail("an order line lists pattern numbers");
        for (; !word.empty(); word = NextWord(rest)) {
            const std::optional<int> n = Number(word);
            if (!n || *n >= kTuneMaxPatterns)
                return Fail("'" + std::string(word) + "' is not a pattern number 0-255");
            // Tested before adding, so position 138 still goes in and the next one fails.
            if (tune.order.size() == kTuneMaxOrder)
                return Fail("the order list holds at most 138 positions");
            tune.order.push_back(static_cast<uint8_t>(*n));
            order_lines.push_back(line);
        }
        return true;
    }

    bool Pattern(std::string_view rest) {
        if (!CloseInstrument()) return false;
        const std::string_view word = NextWord(rest);
        const std::optional<int> n = Number(word);
        const int expected = static_cast<int>(tune.patterns.size());
        if (!n) return Fail("'" + std::string(word) + "' is not a pattern number");
        if (!Trim(rest).empty()) return Fail("nothing may follow the pattern number");
        if (*n != expected)
            return Fail("pattern " + std::to_string(*n) + " comes where pattern " +
                        std::to_string(expected) + " is due: patterns are numbered 0, 1, 2... in order");
        if (expected == kTuneMaxPatterns) return Fail("a tune holds at most 256 patterns");
        // Rows and cells the text leaves out stay as they are created here, so a pattern line
        // alone makes an empty pattern.
        tune.patterns.emplace_back();
        context = Context::Pattern;
        last_row = -1;
        return true;
    }

    // Reads the three words of one cell. `event` is set as soon as one of them is not dots, so an
    // all-dots cell stays without an event.
    bool Cell(std::string_view text, int channel, TuneCell& cell) {
        // Made only for a message: a cell that reads well builds no string (a module's text has
        // 576 cells a pattern).
        const auto where = [channel] { return "channel " + std::to_string(channel + 1) + ": "; };
        std::string_view rest = text;
        const std::string_view note = NextWord(rest);
        const std::string_view instrument_word = NextWord(rest);
        const std::string_view effect = NextWord(rest);
        // A blank between two bars is an empty cell, and a channel can be skipped that way.
        if (note.empty()) return true;
        if (effect.empty() || !Trim(rest).empty())
            return Fail(where() + "'" + std::string(Trim(text)) +
                        "' is not a cell: note, instrument and effect, like C-4 01 .... or ... .. V032");
        cell = {};
        if (note != "...") {
            std::size_t n = 1;
            while (n < kNoteNames.size() && kNoteNames[n] != note.substr(0, 2)) ++n;
            // The length is tested first, so note[2] is read only when it exists. C#4 gives note
            // 2, octave 4.
            if (note.size() != 3 || n == kNoteNames.size() || note[2] < '0' || note[2] > '7')
                return Fail(where() + "'" + std::string(note) +
                            "' is not a note: C- C# D- D# E- F- F# G- G# A- A# B- and an octave 0-7, "
                            "or ...");
            cell.note = static_cast<uint8_t>(n);
            cell.octave = static_cast<uint8_t>(note[2] - '0');
            cell.event = true;
        }
        if (instrument_word != "..") {
            const std::optional<int> i = Number(instrument_word);
            // Two digits are required here, unlike on an instrument line, where 1 also reads as
            // 01.
            if (!i || instrument_word.size() != 2 || *i < 1 || *i > kTuneInstruments)
                return Fail(where() + "'" + std::string(instrument_word) +
                            "' is not an instrument: 01-26, or ..");
            if (!defined[*i - 1])
                return Fail(where() + "instrument " + std::string(instrument_word) +
                            " is not defined above");
            cell.instrument = static_cast<uint8_t>(*i);
            cell.event = true;
        }
        if (effect != "....") {
            const int number = effect.empty() ? -1 : EffectOfLetter(effect[0]);
            const std::optional<int> p = Number(effect.substr(1));
            if (effect.size() != 4 || number < 0 || !p || *p > 127)
                return Fail(where() + "'" + std::string(effect) +
                            "' is not an effect: a letter (A U D L V J B S T P X) and a parameter "
                            "000-127, or ....");
            // The letter is passed, not the number: S and T are both effect 7 but allow different
            // parameters.
            if (const std::string problem = EffectProblem(effect[0], static_cast<uint8_t>(*p));
                !problem.empty())
                return Fail(where() + std::string(effect) + ": " + problem);
            cell.effect = static_cast<uint8_t>(number);
            cell.parameter = static_cast<uint8_t>(*p);
            cell.event = true;
        }
        return true;
    }

    // Values the player would read as something other than what is written.
    static std::string EffectProblem(char letter, uint8_t p) {
        const int effect = EffectOfLetter(letter);
        if (effect == kVolumeEffect && p > 63) return "a volume is 0-63";
        if (effect == kBreakEffect && p > 63) return "a pattern breaks to a row 0-63";
        // S and T split the parameters of effect 7 between them: S006 is a speed and T125 a rate,
        // while S032 and T031 are refused because the number would mean the other one.
        if (letter == 'S' && (p < 1 || p > 31))
            return "a speed is 1-31 ticks a row (T sets the timer rate)";
        if (letter == 'T' && p >= 1 && p <= 31)
            return "a timer rate is 32-127 interrupts a second, or 0 for 18.2 (S sets the speed)";
        // The tens digit is the parameter without its last digit, so X059 passes and X060 does
        // not.
        if (effect == kExtendedEffect && p / 10 > 5)
            return "the extended effect's tens digit is 0-5 (depth bits, volume slides)";
        return "";
    }

    bool Row(std::string_view content) {
        if (context != Context::Pattern) return Fail("a row belongs under a pattern line");
        // With no bar the whole line is taken as the row number, so a bad number is reported
        // before the missing cells.
        const std::size_t bar = content.find('|');
        const std::optional<int> row = Number(Trim(content.substr(0, bar)));
        if (!row || *row >= kTuneRows)
            return Fail("'" + std::string(Trim(content.substr(0, bar))) + "' is not a row 00-63");
        if (bar == std::string_view::npos)
            return Fail("row " + TwoDigits(*row) + " has no cells: write 'NN | cell | cell ...'");
        // Rows may be skipped but not repeated or reordered.
        if (*row <= last_row)
            return Fail("row " + TwoDigits(*row) + " comes after row " + TwoDigits(last_row) +
                        ": rows go down in order, each once");
        last_row = *row;
        TuneRow& cells = tune.patterns.back()[*row];
        std::string_view rest = content.substr(bar + 1);
        // A row may stop early; the channels it does not reach stay empty.
        for (int channel = 0; !rest.empty(); ++channel) {
            const std::size_t next = rest.find('|');
            const std::string_view text = rest.substr(0, next);
            rest = next == std::string_view::npos ? std::string_view{} : rest.substr(next + 1);
            // Checked before cells[channel] is touched, so the index stays below the channel
            // count. A bar right after the ninth cell leaves nothing to read and ends the loop;
            // one more blank cell closed by a bar is let through as well.
            if (channel == kTuneChannels) {
                if (Trim(text).empty() && rest.empty()) break;
                return Fail("row " + TwoDigits(*row) + " has more than 9 channels");
            }
            if (!Cell(text, channel, cells[channel])) return false;
        }
        return true;
    }

    // Needs content that is not empty, since it looks at the first character; ParseTuneText skips
    // blank lines before calling it.
    bool Statement(std::string_view content) {
        if (IsDigit(content.front())) return Row(content);
        std::string_view rest = content;
        const std::string_view keyword = NextWord(rest);
        if (keyword == "title")
            return Heading(keyword, rest, seen_title, kTuneTitleBytes, tune.title);
        if (keyword == "composer")
            return Heading(keyword, rest, seen_composer, kTuneComposerBytes, tune.composer);
        if (keyword == "instrument") return Instrument(rest);
        // 0 and 5 are where the modulator's and the carrier's five bytes start in the registers.
        if (keyword == "modulator") return OperatorLine(keyword, rest, seen_modulator, 0);
        if (keyword == "carrier") return OperatorLine(keyword, rest, seen_carrier, 5);
        if (keyword == "channel") return ChannelLine(rest);
        if (keyword == "order") return Order(rest);
        if (keyword == "pattern") return Pattern(rest);
        return Fail("'" + std::string(keyword) +
                    "' is not a statement (title, composer, instrument, modulator, carrier, "
                    "channel, order, pattern, or a row number)");
    }

    bool Finish() {
        if (!CloseInstrument()) return false;
        // The two messages below carry no line number, because something absent from the whole
        // text has no line.
        const std::string file = std::string(file_name) + ": ";
        if (tune.patterns.empty()) {
            error = file + "the tune has no pattern";
            return false;
        }
        if (tune.order.empty()) {
            error = file + "the tune has no order list";
            return false;
        }
        // Only now is the number of patterns known, so an order line can stand above the patterns
        // it names.
        for (std::size_t k = 0; k < tune.order.size(); ++k)
            if (tune.order[k] >= tune.patterns.size())
                return FailAt(order_lines[k], "order position " + std::to_string(k) +
                                                  " names pattern " + std::to_string(tune.order[k]) +
                                                  ", but only patterns 0-" +
                                                  std::to_string(tune.patterns.size() - 1) + " exist");
        return true;
    }
};

std::string NoteText(const TuneCell& cell) {
    // A note above 12 has no name, and the test keeps it from indexing past the table.
    if (cell.note == 0 || cell.note > 12) return "...";
    return std::string(kNoteNames[cell.note]) + static_cast<char>('0' + (cell.octave & 7));
}

// With an instrument of at most two digits the result is 11 characters wide, which FormatTuneText
// relies on for its column heading.
std::string CellText(const TuneCell& cell) {
    if (!cell.event) return "... .. ....";
    std::string text = NoteText(cell) + " ";
    text += cell.instrument == 0 ? ".." : TwoDigits(cell.instrument);
    text += " ";
    // Effect 0 with parameter 0 is left as dots when a note or instrument already marks the cell.
    // An event with nothing else in it is written A000, because all dots would read back as no
    // event.
    if (cell.effect == 0 && cell.parameter == 0 && (cell.note != 0 || cell.instrument != 0)) {
        text += "....";
    } else {
        char effect[8];
        std::snprintf(effect, sizeof effect, "%c%03d", EffectLetter(cell.effect, cell.parameter),
                      cell.parameter);
        text += effect;
    }
    return text;
}

std::string OperatorText(const TuneRegisters& regs, int first) {
    std::string text;
    for (const Field& field : kOperatorFields) {
        // The shift comes before the mask: for byte 8Ah, ksl is 8Ah >> 6 & 3 = 2 and level is 8Ah
        // & 63 = 10.
        const int value = regs[first + field.register_index] >> field.shift & field.highest;
        if (field.flag) {
            if (value) text += " " + std::string(field.name);
        } else {
            text += " " + std::string(field.name) + "=" + std::to_string(value);
        }
    }
    return text;
}

// The name counts too: a record of zeros with a name is still written.
bool Empty(const TuneInstrument& instrument) {
    for (uint8_t byte : instrument.registers)
        if (byte != 0) return false;
    return instrument.name.empty();
}

// Instruments the cells name, which must be written even when their record is all zeros.
std::array<bool, kTuneInstruments> NamedInstruments(const Tune& tune) {
    // Leaving such an instrument out would make the text unreadable, since Cell refuses a number
    // that has no instrument line above it.
    std::array<bool, kTuneInstruments> named{};
    for (const TunePattern& pattern : tune.patterns)
        for (const TuneRow& row : pattern)
            for (const TuneCell& cell : row)
                if (cell.event && cell.instrument >= 1 && cell.instrument <= kTuneInstruments)
                    named[cell.instrument - 1] = true;
    return named;
}

}  // namespace

// The inverse of EffectOfLetter for effects 0-15. The parameter matters only for effect 7, where
// 1-31 gives S and the rest T.
char EffectLetter(uint8_t effect, uint8_t parameter) {
    if (effect == kSpeedEffect && (parameter == 0 || parameter > 31)) return 'T';
    if (effect < kEffectLetters.size()) return kEffectLetters[effect];
    // The remainder keeps the index within the six letters for numbers above 15 as well: 16 gives
    // a again.
    return kUnusedEffectLetters[(effect - kEffectLetters.size()) % kUnusedEffectLetters.size()];
}

int EffectOfLetter(char letter) {
    // T is not in kEffectLetters, where position 7 is S, so it needs its own test.
    if (letter == 'T') return kSpeedEffect;
    if (const std::size_t e = kEffectLetters.find(letter); e != std::string_view::npos)
        return static_cast<int>(e);
    // Continues the numbering after the used letters: c is 10 + 2 = 12.
    if (const std::size_t e = kUnusedEffectLetters.find(letter); e != std::string_view::npos)
        return static_cast<int>(kEffectLetters.size() + e);
    return -1;
}

bool ParseTuneText(std::string_view text, std::string_view file_name, Tune& tune,
                   std::string& error) {
    // Clears what the caller's tune held: lists are appended to and register bits ORed in, so
    // leftovers would mix with the new tune. After a failure the tune holds what was read so far.
    tune = {};
    Parser parser(file_name, tune, error);
    while (!text.empty()) {
        const std::string_view line = TakeLine(text);
        ++parser.line;
        const std::string_view content = Trim(line);
        // A # starts a comment only at the start of a line, so C# in a cell or a # in a title is
        // ordinary text.
        if (content.empty() || content.front() == '#') continue;
        if (!parser.Statement(content)) return false;
    }
    return parser.Finish();
}

std::string FormatTuneText(const Tune& tune) {
    std::string out = "# Tracker text of an AMD module (docs/tracker-format.md).\n";
    out += "title " + Quote(tune.title) + "\n";
    out += "composer " + Quote(tune.composer) + "\n";
    const std::array<bool, kTuneInstruments> named = NamedInstruments(tune);
    for (int i = 0; i < kTuneInstruments; ++i) {
        const TuneInstrument& instrument = tune.instruments[i];
        // Unused slots are skipped but the others keep their numbers, so the cells still name the
        // right ones.
        if (Empty(instrument) && !named[i]) continue;
        const TuneRegisters& regs = instrument.registers;
        out += "\ninstrument " + TwoDigits(i + 1) + " " + Quote(instrument.name) + "\n";
        out += "  modulator" + OperatorText(regs, 0) + "\n";
        out += "  carrier  " + OperatorText(regs, 5) + "\n";
        out += "  channel   feedback=" + std::to_string(regs[kChannelRegister] >> 1 & 7) +
               ((regs[kChannelRegister] & 1) ? " additive" : " fm") + "\n";
    }
    out += "\n";
    // Sixteen positions a line, just for reading; the parser joins the lines again.
    for (std::size_t k = 0; k < tune.order.size(); k += 16) {
        out += "order";
        for (std::size_t j = k; j < std::min(tune.order.size(), k + 16); ++j)
            out += " " + TwoDigits(tune.order[j]);
        out += "\n";
    }
    std::string heading = "#    ";
    for (int c = 1; c <= kTuneChannels; ++c) {
        std::string column = "| " + std::to_string(c);
        // 14 is the width of a cell with its bar and blanks: 2 + 11 + 1. The five characters the
        // heading starts with match the row number and its blanks.
        column.resize(14, ' ');
        heading += column;
    }
    while (heading.back() == ' ') heading.pop_back();
    for (std::size_t p = 0; p < tune.patterns.size(); ++p) {
        out += "\npattern " + std::to_string(p) + "\n" + heading + "\n";
        // Empty rows are written too, so a pattern in the text shows its full length.
        for (int r = 0; r < kTuneRows; ++r) {
            out += "  ";
            out += TwoDigits(r);
            out += ' ';
            for (const TuneCell& cell : tune.patterns[p][r]) {
                out += "| ";
                out += CellText(cell);
                out += ' ';
            }
            // Takes off the blank after the last cell, so lines do not end in one.
            out.pop_back();
            out += "\n";
        }
    }
    return out;
}
