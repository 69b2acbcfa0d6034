/*
 * Runs the script parser on text in memory and compares the commands or the error it gives back.
 * Small builders make the expected commands, and ParseOne turns a single line into the actual one.
 * Failures are checked by line number and a part of the message, since scripts are written by hand
 * and the line is what leads back to the mistake. Loading from disk is tried last, on paths that
 * cannot be read and on a real file.
 */
#include "host/headless/script.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "test_files.h"

namespace {

ScriptCommand ParseOne(std::string_view line) {
    std::vector<ScriptCommand> commands;
    ScriptError error;
    EXPECT_TRUE(ParseScript(line, commands, error)) << line << ": " << error.message;
    EXPECT_EQ(commands.size(), 1u) << line;
    // An empty result has already failed the test above; the default command avoids indexing into
    // an empty vector.
    return commands.empty() ? ScriptCommand{} : commands[0];
}

// The builders set just the fields their command uses and leave the rest at the defaults. As the
// test compares all the fields, a parser that fills in a stray one is caught.
ScriptCommand Command(ScriptOp op) {
    ScriptCommand cmd;
    cmd.op = op;
    return cmd;
}
ScriptCommand Wait(uint32_t ms) {
    ScriptCommand cmd = Command(ScriptOp::Wait);
    cmd.wait_ms = ms;
    return cmd;
}
ScriptCommand Key(uint16_t code) {
    ScriptCommand cmd = Command(ScriptOp::Key);
    cmd.key = code;
    return cmd;
}
ScriptCommand WithText(ScriptOp op, std::string text) {
    ScriptCommand cmd = Command(op);
    cmd.text = std::move(text);
    return cmd;
}
ScriptCommand Mouse(int x, int y) {
    ScriptCommand cmd = Command(ScriptOp::Mouse);
    cmd.x = x;
    cmd.y = y;
    return cmd;
}
ScriptCommand Button(ScriptOp op, bool right) {
    ScriptCommand cmd = Command(op);
    cmd.right = right;
    return cmd;
}

TEST(Script, EachCommandParses) {
    struct Case {
        std::string_view line;
        ScriptCommand expected;
    };
    // Key codes carry the scan code in the high byte and the character in the low one: Enter is 1C
    // and 0D, while Ctrl+F3 has no character and ends in 00. The text of type starts after a
    // single separating space, so further spaces belong to it, and letters are stored as code page
    // bytes: ő is 93 and ü is 81.
    const Case cases[] = {
        {"wait 250", Wait(250)},
        {"wait 0", Wait(0)},
        {"  wait 10  ", Wait(10)},
        {"key Enter", Key(0x1C0D)},
        {"key Ctrl+F3", Key(0x6000)},
        {"key Alt+F3", Key(0x6A00)},
        {"key p", Key(0x1970)},
        {"key Enter\r", Key(0x1C0D)},
        {"type hello world", WithText(ScriptOp::Type, "hello world")},
        {"type  two spaces ", WithText(ScriptOp::Type, " two spaces ")},
        {"type őrült", WithText(ScriptOp::Type, "\x93r\x81lt")},
        {"mouse 639 399", Mouse(639, 399)},
        {"mouse 0\t0", Mouse(0, 0)},
        {"press left", Button(ScriptOp::Press, false)},
        {"release right", Button(ScriptOp::Release, true)},
        {"click right", Button(ScriptOp::Click, true)},
        {"screenshot shots/menu 1.png", WithText(ScriptOp::Screenshot, "shots/menu 1.png")},
        {"textdump screen.txt", WithText(ScriptOp::TextDump, "screen.txt")},
        {"quit", Command(ScriptOp::Quit)},
    };
    for (const Case& c : cases) {
        const ScriptCommand cmd = ParseOne(c.line);
        EXPECT_EQ(cmd.op, c.expected.op) << c.line;
        EXPECT_EQ(cmd.wait_ms, c.expected.wait_ms) << c.line;
        EXPECT_EQ(cmd.key, c.expected.key) << c.line;
        EXPECT_EQ(cmd.text, c.expected.text) << c.line;
        EXPECT_EQ(cmd.x, c.expected.x) << c.line;
        EXPECT_EQ(cmd.y, c.expected.y) << c.line;
        EXPECT_EQ(cmd.right, c.expected.right) << c.line;
        EXPECT_EQ(cmd.line, 1) << c.line;
    }
}

TEST(Script, ErrorsNameTheirLine) {
    struct Case {
        std::string_view script;
        int line;
        std::string_view message_part;
    };
    const Case cases[] = {
        {"wait", 1, "wait needs"},
        {"wait -5", 1, "wait needs"},
        {"wait 5ms", 1, "wait needs"},
        {"wait 99999999999", 1, "wait needs"},
        {"# start\n\nkey Enterr", 3, "unknown key name \"Enterr\""},
        {"key", 1, "unknown key name"},
        {"type", 1, "type needs"},
        {"type 5€", 1, "not in the CWI code page"},
        {"wait 1\nmouse 10", 2, "two coordinates"},
        {"mouse -5 -5", 1, "coordinates must be 0 or more"},
        {"mouse 10 5000", 1, "coordinates must be at most 4096"},
        {"mouse 1 2 3", 1, "two coordinates"},
        {"click middle", 1, "left or right"},
        {"press", 1, "left or right"},
        {"screenshot", 1, "needs a file name"},
        {"textdump   ", 1, "needs a file name"},
        {"quit now", 1, "nothing after"},
        {"jump 3", 1, "unknown command \"jump\""},
        {"Wait 3", 1, "unknown command"},
    };
    for (const Case& c : cases) {
        std::vector<ScriptCommand> commands;
        ScriptError error;
        EXPECT_FALSE(ParseScript(c.script, commands, error)) << c.script;
        EXPECT_EQ(error.line, c.line) << c.script;
        EXPECT_NE(error.message.find(c.message_part), std::string::npos) << c.script << " -> " << error.message;
    }
}

TEST(Script, CommentsAndBlankLinesAreSkippedAndLinesCounted) {
    std::vector<ScriptCommand> commands;
    ScriptError error;
    ASSERT_TRUE(ParseScript("# a tour\n\n   \nwait 100\r\n  # indented comment\nkey Esc\nquit", commands, error));
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].line, 4);
    EXPECT_EQ(commands[1].line, 6);
    EXPECT_EQ(commands[2].line, 7);
}

TEST(Script, LoadingAMissingFileIsAnError) {
    std::vector<ScriptCommand> commands;
    ScriptError error;
    EXPECT_FALSE(LoadScript("/nonexistent/tour.txt", commands, error));
    EXPECT_EQ(error.line, 0);
    EXPECT_FALSE(LoadScript(std::filesystem::temp_directory_path().string(), commands, error));

    TempDir dir;
    WriteFile(dir.path / "tour.txt", "wait 5\nkey Up\n");
    EXPECT_TRUE(LoadScript((dir.path / "tour.txt").string(), commands, error));
    // The same vector went through two failed loads before, so a count of two also shows that
    // nothing of them remains.
    EXPECT_EQ(commands.size(), 2u);
}

}  // namespace
