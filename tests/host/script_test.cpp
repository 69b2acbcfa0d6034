#include "host/script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

ScriptCommand ParseOne(std::string_view line) {
    std::vector<ScriptCommand> commands;
    ScriptError error;
    EXPECT_TRUE(ParseScript(line, commands, error)) << line << ": " << error.message;
    EXPECT_EQ(commands.size(), 1u) << line;
    return commands.empty() ? ScriptCommand{} : commands[0];
}

TEST(Script, EachCommandParses) {
    struct Case {
        std::string_view line;
        ScriptOp op;
        uint32_t wait_ms = 0;
        uint16_t key = 0;
        std::string text;
        int x = 0, y = 0;
        bool right = false;
    };
    const Case cases[] = {
        {"wait 250", ScriptOp::Wait, 250},
        {"wait 0", ScriptOp::Wait, 0},
        {"  wait 10  ", ScriptOp::Wait, 10},
        {"key Enter", ScriptOp::Key, 0, 0x1C0D},
        {"key Ctrl+F3", ScriptOp::Key, 0, 0x6000},
        {"key Alt+F3", ScriptOp::Key, 0, 0x6A00},
        {"key p", ScriptOp::Key, 0, 0x1970},
        {"key Enter\r", ScriptOp::Key, 0, 0x1C0D},
        {"type hello world", ScriptOp::Type, 0, 0, "hello world"},
        {"type  two spaces ", ScriptOp::Type, 0, 0, " two spaces "},
        {"type őrült", ScriptOp::Type, 0, 0, "\x93r\x81lt"},
        {"mouse 639 399", ScriptOp::Mouse, 0, 0, "", 639, 399},
        {"mouse 0\t0", ScriptOp::Mouse, 0, 0, "", 0, 0},
        {"press left", ScriptOp::Press},
        {"release right", ScriptOp::Release, 0, 0, "", 0, 0, true},
        {"click right", ScriptOp::Click, 0, 0, "", 0, 0, true},
        {"screenshot shots/menu 1.png", ScriptOp::Screenshot, 0, 0, "shots/menu 1.png"},
        {"textdump screen.txt", ScriptOp::TextDump, 0, 0, "screen.txt"},
        {"quit", ScriptOp::Quit},
    };
    for (const Case& c : cases) {
        const ScriptCommand cmd = ParseOne(c.line);
        EXPECT_EQ(cmd.op, c.op) << c.line;
        EXPECT_EQ(cmd.wait_ms, c.wait_ms) << c.line;
        EXPECT_EQ(cmd.key, c.key) << c.line;
        EXPECT_EQ(cmd.text, c.text) << c.line;
        EXPECT_EQ(cmd.x, c.x) << c.line;
        EXPECT_EQ(cmd.y, c.y) << c.line;
        EXPECT_EQ(cmd.right, c.right) << c.line;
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
        {"mouse -1 4", 1, "two coordinates"},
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

    const auto path = std::filesystem::temp_directory_path() / "tn_script_test.txt";
    std::ofstream(path) << "wait 5\nkey Up\n";
    EXPECT_TRUE(LoadScript(path.string(), commands, error));
    EXPECT_EQ(commands.size(), 2u);
    std::filesystem::remove(path);
}

}  // namespace
