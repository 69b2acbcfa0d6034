/*
 * Feeds byte strings to the terminal key decoder and checks the events that come out: BIOS key
 * codes, mouse actions, and requests to leave or suspend. One table pairs inputs with their
 * expected events; it is run with the bytes in one piece and again with them cut at every possible
 * place. The other tests keep one decoder across calls, because a waiting Esc, a prefix or a
 * half-read sequence is state that lives in it. Decoding adds events to a vector, and a flush
 * stands for the moment when nothing more followed in time.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/terminal/terminal_keys.h"

namespace {

// Leaves the kind at its default, so Describe prints the code only as long as that default is Key.
// The high byte is the scan code and the low byte the character: 0x1E61 is scan code 1Eh with 'a'
// (61h).
TerminalEvent Key(uint16_t code) {
    TerminalEvent e;
    e.bios_code = code;
    return e;
}

// Column and row count from 0 here while the mouse sequences count from 1, so ESC [<0;10;5M is
// expected as column 9, row 4.
TerminalEvent Mouse(MouseAction action, uint8_t button, int column, int row) {
    TerminalEvent e;
    e.kind = TerminalEventKind::Mouse;
    e.action = action;
    e.button = button;
    e.column = column;
    e.row = row;
    return e;
}

TerminalEvent Of(TerminalEventKind kind) {
    TerminalEvent e;
    e.kind = kind;
    return e;
}

// Both sides of a comparison go through this text, so one EXPECT_EQ covers number, order and
// content of the events, and a failure prints readable lists. Only the fields that matter for a
// kind are written; an empty list gives an empty string.
std::string Describe(const std::vector<TerminalEvent>& events) {
    std::string text;
    for (const TerminalEvent& e : events) {
        char line[64];
        if (e.kind == TerminalEventKind::Key) {
            std::snprintf(line, sizeof line, "key %04X; ", e.bios_code);
        } else if (e.kind == TerminalEventKind::Mouse) {
            std::snprintf(line, sizeof line, "mouse %d b%d %d,%d; ", static_cast<int>(e.action), e.button, e.column, e.row);
        } else {
            std::snprintf(line, sizeof line, "event %d; ", static_cast<int>(e.kind));
        }
        text += line;
    }
    return text;
}

// Decodes bytes that arrive in one piece and stay alone long enough for a waiting Esc to count.
std::vector<TerminalEvent> DecodeBurst(const std::string& bytes) {
    KeyDecoder decoder;
    std::vector<TerminalEvent> events;
    DecodeTerminalBytes(decoder, bytes, events);
    // Without this a lone Esc would stay in the decoder and give no event.
    FlushTerminalBytes(decoder, events);
    EXPECT_FALSE(DecoderWaiting(decoder));
    return events;
}

// The bytes are a std::string rather than a C string so that they can hold a NUL. An empty event
// list means that the input has to be swallowed.
struct KeyCase {
    const char* what;
    std::string bytes;
    std::vector<TerminalEvent> events;
};

// A std::string of its own lets the table join it to literals with +. It also ends the hex escape:
// in a single literal, \x1b followed by 1 would be read as one longer hex number.
const std::string kEsc = "\x1b";

// Keys without a character have 0 in the low byte, such as F1 with 0x3B00. The modifier parameter
// is 1 plus Shift 1, Alt 2, Ctrl 4, so 5 is Ctrl and 6 Ctrl+Shift. Two Esc before a function key
// mean Alt, but before a cursor key the first one is a key press. In mouse reports 32 marks
// motion, so 35 is motion with no button (3). The classic form adds 32 to each value and counts
// cells from 1: 33 + 9 is column 9.
const KeyCase kKeyCases[] = {
    {"letter", "a", {Key(0x1E61)}},
    {"capital", "A", {Key(0x1E41)}},
    {"digit", "1", {Key(0x0231)}},
    {"space", " ", {Key(0x3920)}},
    {"punctuation", "?", {Key(0x353F)}},
    {"Enter as CR", "\r", {Key(0x1C0D)}},
    {"Enter as LF", "\n", {Key(0x1C0D)}},
    {"Tab", "\t", {Key(0x0F09)}},
    {"Backspace as DEL", "\x7f", {Key(0x0E08)}},
    {"Backspace as BS", "\x08", {Key(0x0E08)}},
    {"Ctrl+A", "\x01", {Key(0x1E01)}},
    {"Ctrl+C leaves", "\x03", {Of(TerminalEventKind::Leave)}},
    {"Ctrl+Z suspends", "\x1a", {Of(TerminalEventKind::Suspend)}},
    {"NUL is nothing", std::string(1, '\0'), {}},
    {"Up", kEsc + "[A", {Key(0x4800)}},
    {"Down", kEsc + "[B", {Key(0x5000)}},
    {"Right", kEsc + "[C", {Key(0x4D00)}},
    {"Left", kEsc + "[D", {Key(0x4B00)}},
    {"Up in application mode", kEsc + "OA", {Key(0x4800)}},
    {"Home", kEsc + "[H", {Key(0x4700)}},
    {"Home in application mode", kEsc + "OH", {Key(0x4700)}},
    {"Home as VT220", kEsc + "[1~", {Key(0x4700)}},
    {"Home as rxvt", kEsc + "[7~", {Key(0x4700)}},
    {"End", kEsc + "[F", {Key(0x4F00)}},
    {"End as VT220", kEsc + "[4~", {Key(0x4F00)}},
    {"End as rxvt", kEsc + "[8~", {Key(0x4F00)}},
    {"Ins", kEsc + "[2~", {Key(0x5200)}},
    {"Del", kEsc + "[3~", {Key(0x5300)}},
    {"PgUp", kEsc + "[5~", {Key(0x4900)}},
    {"PgDn", kEsc + "[6~", {Key(0x5100)}},
    {"Shift+Tab", kEsc + "[Z", {Key(0x0F00)}},
    {"F1", kEsc + "OP", {Key(0x3B00)}},
    {"F2", kEsc + "OQ", {Key(0x3C00)}},
    {"F3", kEsc + "OR", {Key(0x3D00)}},
    {"F4", kEsc + "OS", {Key(0x3E00)}},
    {"F5", kEsc + "[15~", {Key(0x3F00)}},
    {"F6", kEsc + "[17~", {Key(0x4000)}},
    {"F7", kEsc + "[18~", {Key(0x4100)}},
    {"F8", kEsc + "[19~", {Key(0x4200)}},
    {"F9", kEsc + "[20~", {Key(0x4300)}},
    {"F10", kEsc + "[21~", {Key(0x4400)}},
    {"F1 as rxvt", kEsc + "[11~", {Key(0x3B00)}},
    {"F1 on the Linux console", kEsc + "[[A", {Key(0x3B00)}},
    {"F5 on the Linux console", kEsc + "[[E", {Key(0x3F00)}},
    {"Ctrl+F1", kEsc + "[1;5P", {Key(0x5E00)}},
    {"Ctrl+F4", kEsc + "[1;5S", {Key(0x6100)}},
    {"Ctrl+F5", kEsc + "[15;5~", {Key(0x6200)}},
    {"Ctrl+F10", kEsc + "[21;5~", {Key(0x6700)}},
    {"Ctrl+Shift+F2 counts as Ctrl+F2", kEsc + "[1;6Q", {Key(0x5F00)}},
    {"Ctrl+F1 as rxvt", kEsc + "[11^", {Key(0x5E00)}},
    {"Ctrl+F1 in application mode of old xterms", kEsc + "O5P", {Key(0x5E00)}},
    {"Alt+F1", kEsc + "[1;3P", {Key(0x6800)}},
    {"Alt+F6", kEsc + "[17;3~", {Key(0x6D00)}},
    {"Alt+F10", kEsc + "[21;3~", {Key(0x7100)}},
    {"Alt+F1 as rxvt", kEsc + kEsc + "[11~", {Key(0x6800)}},
    {"Alt+F2 as rxvt in application mode", kEsc + kEsc + "OQ", {Key(0x6900)}},
    {"Esc quickly before a cursor key", kEsc + kEsc + "[B", {Key(0x011B), Key(0x5000)}},
    {"Shift+F1", kEsc + "[1;2P", {Key(0x5400)}},
    {"Shift+F1 as rxvt", kEsc + "[11$", {Key(0x5400)}},
    {"Ctrl+Left", kEsc + "[1;5D", {Key(0x7300)}},
    {"Ctrl+Right", kEsc + "[1;5C", {Key(0x7400)}},
    {"Ctrl+PgUp", kEsc + "[5;5~", {Key(0x8400)}},
    {"Ctrl+End", kEsc + "[1;5F", {Key(0x7500)}},
    {"Alt+Up is Up", kEsc + "[1;3A", {Key(0x4800)}},
    {"Shift+Down is Down", kEsc + "[1;2B", {Key(0x5000)}},
    {"F11 is not a key of the programs", kEsc + "[23~", {}},
    {"focus reports are nothing", kEsc + "[I" + kEsc + "[O", {}},
    {"keypad Enter in application mode", kEsc + "OM", {Key(0x1C0D)}},
    {"keypad 5 in application mode", kEsc + "Ou", {Key(0x0635)}},
    {"Alt+1 is Alt+F1", kEsc + "1", {Key(0x6800)}},
    {"Alt+0 is Alt+F10", kEsc + "0", {Key(0x7100)}},
    {"Alt+letter", kEsc + "x", {Key(0x2D00)}},
    {"Esc alone", kEsc, {Key(0x011B)}},
    {"two Esc", kEsc + kEsc, {Key(0x011B), Key(0x011B)}},
    {"Esc then Enter", kEsc + "\r", {Key(0x011B), Key(0x1C0D)}},
    {"an unfinished sequence is Esc and what was typed", kEsc + "[", {Key(0x011B), Key(0x1A5B)}},
    {"a broken sequence gives way to the byte that broke it", kEsc + "[1\x03", {Of(TerminalEventKind::Leave)}},
    {"Ctrl+F prefix with a digit", "\x06" "3", {Key(0x6000)}},
    {"Ctrl+F prefix with 0", "\x06" "0", {Key(0x6700)}},
    {"Ctrl+G prefix with a digit", "\x07" "1", {Key(0x6800)}},
    {"Ctrl+G prefix with 0", "\x07" "0", {Key(0x7100)}},
    {"a prefix before another key lets it through", "\x06x", {Key(0x2D78)}},
    {"Esc takes a prefix back", "\x07" + kEsc, {}},
    {"CWI letter", "\xC5\x91", {Key(0x0093)}},
    {"accented letter", "\xC3\xA9", {Key(0x0082)}},
    {"capital CWI letter", "\xC5\xB0", {Key(0x0098)}},
    {"code page 437 character", "\xC2\xBD", {Key(0x00AB)}},
    {"a character neither code page holds", "\xE2\x82\xAC", {}},
    {"a malformed character", "\xC5" "a", {Key(0x1E61)}},
    {"several keys at once", "ab" + kEsc + "[Ac", {Key(0x1E61), Key(0x3062), Key(0x4800), Key(0x2E63)}},
    {"SGR left press", kEsc + "[<0;10;5M", {Mouse(MouseAction::Press, 0, 9, 4)}},
    {"SGR left release", kEsc + "[<0;10;5m", {Mouse(MouseAction::Release, 0, 9, 4)}},
    {"SGR right press", kEsc + "[<2;1;1M", {Mouse(MouseAction::Press, 2, 0, 0)}},
    {"SGR motion with a button", kEsc + "[<32;3;4M", {Mouse(MouseAction::Move, 0, 2, 3)}},
    {"SGR motion without one", kEsc + "[<35;80;25M", {Mouse(MouseAction::Move, 3, 79, 24)}},
    {"SGR with modifiers", kEsc + "[<16;2;2M", {Mouse(MouseAction::Press, 0, 1, 1)}},
    {"SGR wheel up", kEsc + "[<64;1;1M", {Key(0x4800)}},
    {"SGR wheel down", kEsc + "[<65;1;1M", {Key(0x5000)}},
    {"classic press", kEsc + "[M" + std::string{32, 33 + 9, 33 + 4}, {Mouse(MouseAction::Press, 0, 9, 4)}},
    {"classic release", kEsc + "[M" + std::string{32 + 3, 33, 33}, {Mouse(MouseAction::Release, 3, 0, 0)}},
    {"classic motion", kEsc + "[M" + std::string{32 + 35, 40, 50}, {Mouse(MouseAction::Move, 3, 7, 17)}},
};

TEST(KeyDecoder, SequencesGiveTheirKeys) {
    for (const KeyCase& c : kKeyCases) {
        EXPECT_EQ(Describe(DecodeBurst(c.bytes)), Describe(c.events)) << c.what;
    }
}

TEST(KeyDecoder, EverySequenceMayArriveInPieces) {
    // A sequence cut anywhere (a slow line) gives the same keys once the rest arrives in time.
    for (const KeyCase& c : kKeyCases) {
        // Neither piece is ever empty, so inputs of one byte are not cut at all. A three-byte
        // cursor key is cut after 1 and after 2 bytes, and UTF-8 characters are cut between their
        // bytes too.
        for (size_t cut = 1; cut < c.bytes.size(); ++cut) {
            KeyDecoder decoder;
            std::vector<TerminalEvent> events;
            DecodeTerminalBytes(decoder, c.bytes.substr(0, cut), events);
            // No flush comes between the two pieces: it would end the wait and turn a leading Esc
            // into a key of its own.
            DecodeTerminalBytes(decoder, c.bytes.substr(cut), events);
            FlushTerminalBytes(decoder, events);
            EXPECT_EQ(Describe(events), Describe(c.events)) << c.what << ", cut after " << cut;
        }
    }
}

TEST(KeyDecoder, EscWaitsForWhatMayFollow) {
    KeyDecoder decoder;
    std::vector<TerminalEvent> events;
    DecodeTerminalBytes(decoder, kEsc, events);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(DecoderWaiting(decoder));
    FlushTerminalBytes(decoder, events);
    EXPECT_EQ(Describe(events), Describe({Key(0x011B)}));
    EXPECT_FALSE(DecoderWaiting(decoder));

    // Esc, then a cursor key quickly after: the first Esc is the Esc key.
    events.clear();
    DecodeTerminalBytes(decoder, kEsc + kEsc + "[B", events);
    EXPECT_EQ(Describe(events), Describe({Key(0x011B), Key(0x5000)}));
    EXPECT_FALSE(DecoderWaiting(decoder));
}

TEST(KeyDecoder, APrefixWaitsForItsDigitAsLongAsItTakes) {
    KeyDecoder decoder;
    std::vector<TerminalEvent> events;
    DecodeTerminalBytes(decoder, "\x06", events);
    // Unlike a waiting Esc, the prefix outlives the flush: it gives no event and still applies to
    // the digit that comes later.
    FlushTerminalBytes(decoder, events);
    EXPECT_TRUE(events.empty());
    DecodeTerminalBytes(decoder, "7", events);
    EXPECT_EQ(Describe(events), Describe({Key(0x6400)})) << "Ctrl+F7";
    events.clear();
    DecodeTerminalBytes(decoder, "7", events);
    EXPECT_EQ(Describe(events), Describe({Key(0x0837)})) << "the prefix counts once";
}

TEST(KeyDecoder, NoiseIsDroppedAndDecodingGoesOn) {
    KeyDecoder decoder;
    std::vector<TerminalEvent> events;
    DecodeTerminalBytes(decoder, kEsc + "[" + std::string(200, '1'), events);
    EXPECT_TRUE(events.empty());
    // 202 bytes went in, but the decoder has to hold fewer than 100, so an overlong sequence is
    // not simply collected.
    EXPECT_LT(decoder.pending.size(), 100u);
    DecodeTerminalBytes(decoder, "~a", events);
    FlushTerminalBytes(decoder, events);
    // Stops here on an empty vector, because back() below would then be undefined. Only the last
    // event is compared: what the tail of the noise itself produces is left open, as long as the a
    // after it is read as a key.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), Key(0x1E61));
}

}  // namespace
