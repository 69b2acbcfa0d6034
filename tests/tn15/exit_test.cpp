/*
 * Runs whole sessions of the program and checks how it ends: the farewell screen in text mode, the
 * input that ends its wait, and the TN15.CFG it reads at the start and writes on the way out. A
 * test first queues keys, clicks, captures and callbacks on a Session, and Run then plays them;
 * whatever the callbacks and captures collected is examined afterwards. Tests of stored settings
 * put an encoded file into the session's directory before Run, then look at the palette of the
 * captured menu or at the file left behind.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "host/text_dump.h"
#include "machine/bios/rom_font.h"
#include "tests/support/run_on_machine.h"
#include "tests/tn15/session.h"
#include "tn15/config.h"

namespace tn15_test {
namespace {

// Reads the text screen as it stands after the run. The contact lines are compared as code page
// 437 bytes, hence the escapes for the accented letters. Row 21 with the closing message is left
// to the callers.
void ExpectFarewellScreen(Session& session) {
    const auto rows = session.TextRows();
    EXPECT_TRUE(rows[0].empty());
    // Two words in block letters, seven rows high each (1 to 7 and 9 to 15), with row 8 blank
    // between them. DBh is the full block character.
    for (int row = 1; row <= 15; ++row) {
        if (row == 8) {
            EXPECT_TRUE(rows[row].empty());
            continue;
        }
        // An ASSERT in a helper returns from the helper only, so the calling test goes on. It also
        // keeps an empty row from reaching the column searches further down.
        ASSERT_FALSE(rows[row].empty()) << row;
        EXPECT_LE(rows[row].size(), 79u) << row;
        for (char c : rows[row]) EXPECT_TRUE(c == ' ' || c == '\xDB') << row;
    }
    EXPECT_TRUE(rows[16].empty());
    EXPECT_EQ(rows[17], "                            C\xA1m\x81nk / Contact us at :");
    EXPECT_FALSE(rows[18].empty());
    EXPECT_EQ(rows[19].rfind("      H\xA0l\xA2zaton / in e-mail : ", 0), 0u);
    EXPECT_NE(rows[19].find(" (address of Dervo)"), std::string::npos);
    // Colours: yellow block letters, white ones, light cyan and light green contact lines.
    const auto text = SegmentMemory(session.machine(), 0xB800);
    // A text cell is two bytes, character then attribute, and the low four bits of the attribute
    // are the foreground colour. Row 17, column 28 is read at 2 * (17 * 80 + 28) + 1 = 2777.
    const auto attribute = [&](int row, int column) { return text[2 * (row * 80 + column) + 1] & 0x0F; };
    const auto first_block = [&](int row) {
        return static_cast<int>(rows[row].find('\xDB'));
    };
    EXPECT_EQ(attribute(1, first_block(1)), 14);
    EXPECT_EQ(attribute(9, first_block(9)), 15);
    EXPECT_EQ(attribute(17, 28), 11);
    EXPECT_EQ(attribute(18, static_cast<int>(rows[18].find_first_not_of(' '))), 10);
    EXPECT_EQ(attribute(19, 6), 11);
    // The label checked above is 30 characters long, so column 31 lies in the address behind it
    // and has its own colour.
    EXPECT_EQ(attribute(19, 31), 10);
}

// Each way out must lead to one and the same ending: settings saved, text mode set, farewell
// shown, exit code 0. A fresh session per way keeps a file saved by one from counting for the
// next.
TEST(ExitScreen, EveryWayOutShowsTheSameScreenAndSaves) {
    struct Way {
        const char* name;
        std::function<void(Session&)> leave;
    };
    const std::vector<Way> ways = {
        {"EscFromMainMenu", [](Session& s) { s.Key(bios::kEsc); }},
        {"GameOverRow", [](Session& s) {
             s.Key(bios::kEnd);
             s.Key(bios::kEnter);
         }},
        {"ExitButton", [](Session& s) { s.Click(600, 360); }},
        {"ExitButtonInSubmenu", [](Session& s) {
             // These keys go from the main menu into a submenu, where a click at the same point
             // must leave the program too.
             s.Key(bios::kDown);
             s.Key(bios::kDown);
             s.Key(bios::kEnter);
             s.Click(600, 360);
         }},
    };
    for (const Way& way : ways) {
        Session session = StartedSession(std::string("exit_") + way.name);
        way.leave(session);
        // Filled in while the farewell screen still waits for a key. It proves that the settings
        // are written before the wait, not after it.
        bool cfg_before_wait = false;
        session.At(300, [&](Machine& m) {
            cfg_before_wait = std::filesystem::exists(session.dir() / "TN15.CFG");
            EXPECT_EQ(CurrentVideoMode(m), 3);
        });
        session.Key(bios::kQ);  // does not end the wait
        session.At(200, [&](Machine& m) { EXPECT_EQ(CurrentVideoMode(m), 3); });
        session.Key(bios::kEnter);
        const RunOutcome outcome = session.Run();
        EXPECT_EQ(outcome.exit_code, 0) << way.name;
        EXPECT_TRUE(outcome.reason.empty()) << way.name;
        EXPECT_FALSE(outcome.timed_out) << way.name;
        EXPECT_TRUE(cfg_before_wait) << way.name;
        ExpectFarewellScreen(session);
        EXPECT_EQ(session.TextRows()[21], "Exiting...") << way.name;
        EXPECT_EQ(std::filesystem::file_size(session.dir() / "TN15.CFG"), tn15::kConfigFileBytes);
        // Function 14h of the mouse interrupt exchanges the event handler. Earlier calls may have
        // registered one, so only the last call counts, and it has to pass 0. The ASSERT guards
        // back(), which must not be used on an empty list.
        const auto exchange = fixture::CallsNamed(session.machine(), "int33/14");
        ASSERT_FALSE(exchange.empty());
        EXPECT_EQ(exchange.back().b, 0u) << "the pointer's handler is still registered";
    }
}

// The farewell screen's "Szerkesztőség": the adapter carries the Hungarian letters, so the screen
// shows ő where the text dump says ő; on the plain code page 437 font both show ô.
TEST(ExitScreen, TheHungarianLettersShowOnTheScreenAsInTheTextDump) {
    struct Case {
        CodePage font;
        const char* word;
    };
    for (const Case c : {Case{CodePage::Cwi, "Szerkesztőség"}, Case{CodePage::Cp437, "Szerkesztôség"}}) {
        MachineConfig config;
        config.adlib = false;
        config.adapter_font = c.font;
        Session session(c.font == CodePage::Cwi ? "farewell_cwi" : "farewell_437", config);
        session.WriteIssue();
        session.PassStartUp();
        session.Key(bios::kEsc);
        // Taken before Enter is sent, while the farewell screen is still waiting.
        session.Capture("farewell", 300);
        session.Key(bios::kEnter);
        session.Run();
        const Frame& frame = session.Shot("farewell").frame;
        const std::string dump = FormatTextDump(frame);
        EXPECT_NE(dump.find(c.word), std::string::npos) << dump;
        // 93h is ő in the one font and ô in the other, so its first occurrence marks the cell
        // whose pixels are compared.
        const auto at = std::find(frame.chars.begin(), frame.chars.end(), uint8_t{0x93});
        ASSERT_NE(at, frame.chars.end());
        const int cell = static_cast<int>(at - frame.chars.begin());
        // Cells are 9 by 16 pixels on a screen 720 wide. A cell 1450, for example, would be row
        // 18, column 10, with its corner at x 90, y 288.
        const int left = cell % 80 * 9, top = cell / 80 * 16;
        const uint32_t ink = 0x55FF55, paper = 0;  // light green on black
        const auto& glyphs = pc::RomFont(c.font);
        for (int y = 0; y < 16; ++y) {
            // The font stores eight pixels a row, the leftmost in bit 7. The ninth column of the
            // cell is not in the font data and is not compared.
            for (int x = 0; x < 8; ++x) {
                const bool on = (glyphs[0x93 * 16 + y] >> (7 - x)) & 1;
                ASSERT_EQ(frame.rgb[(top + y) * 720 + left + x], on ? ink : paper) << x << "," << y;
            }
        }
    }
    EXPECT_NE(pc::RomFont(CodePage::Cwi), pc::RomFont(CodePage::Cp437));
    // Were the glyphs of a letter alike in both fonts, the pixel comparison above could not tell
    // which font was in use. Each glyph is 16 bytes, starting at its code times 16.
    for (const uint8_t letter : {0x93, 0x96, 0xA7, 0x98})
        EXPECT_FALSE(std::equal(&pc::RomFont(CodePage::Cwi)[letter * 16], &pc::RomFont(CodePage::Cwi)[letter * 16 + 16],
                                &pc::RomFont(CodePage::Cp437)[letter * 16]))
            << int{letter};
}

// The three keys sent after the first Esc must be ignored; the check then finds the program still
// waiting, and only after that comes the input under test.
TEST(ExitScreen, WaitEndsOnSpaceEscAndALeftClickButNotOtherKeys) {
    struct Way {
        const char* name;
        std::function<void(Session&)> end;
    };
    const std::vector<Way> ways = {
        {"Space", [](Session& s) { s.Key(bios::kSpace); }},
        {"Esc", [](Session& s) { s.Key(bios::kEsc); }},
        {"LeftButton", [](Session& s) { s.At(50, [](Machine& m) { SetHostButtons(m, true, false); }); }},
    };
    for (const Way& way : ways) {
        Session session = StartedSession(std::string("exit_wait_") + way.name);
        session.Key(bios::kEsc);
        session.Key(bios::kQ);
        session.Key(bios::AltF(4));  // an extended key whose scan code is no answer either
        session.Key(0x2000);         // Alt-D: scan code 20h, the code of a space
        // Starts as false, so a check that never ran fails the test as well.
        bool still_waiting = false;
        session.At(200, [&still_waiting](Machine& m) {
            // The first cell of row 21 receives the E of "Exiting..." once the wait is over, so
            // any other character there means that it still lasts.
            still_waiting = SegmentMemory(m, 0xB800)[2 * 21 * 80] != 'E';
        });
        way.end(session);
        const RunOutcome outcome = session.Run();
        EXPECT_EQ(outcome.exit_code, 0) << way.name;
        EXPECT_FALSE(outcome.timed_out) << way.name;
        EXPECT_TRUE(still_waiting) << way.name;
        EXPECT_EQ(session.TextRows()[21], "Exiting...") << way.name;
    }
}

// Every stored value differs from its neighbours, so a mixed-up field shows. Menu colour 1 ends up
// in palette entries 0 and 232, menu colour 2 in 231, and the two inks in 254 and 255.
TEST(ExitScreen, SecondStartReadsTheSettingsBack) {
    tn15::Settings written;
    tn15::ApplyDefaultSettings(written);
    written.font_number = 3;
    written.menu_colours[0] = {5, 10, 15};
    written.menu_colours[1] = {20, 30, 40};
    written.menu_colours[4] = {1, 2, 3};
    written.ink_colours = {tn15::Rgb{61, 62, 63}, tn15::Rgb{33, 34, 35}};
    written.bookmarks[2] = {38, 140};
    written.bookmarks[9] = {5, -1};
    const auto bytes = tn15::EncodeSettings(written);

    Session session = StartedSession("second_start");
    fixture::WriteFile(session.dir() / "TN15.CFG", {bytes.begin(), bytes.end()});
    session.Capture("menu");
    session.Key(bios::kEsc);
    session.Key(bios::kEnter, 300);
    session.Run();
    const Snapshot& menu = session.Shot("menu");
    EXPECT_EQ(DacEntry(menu, 0), (Colour{5, 10, 15}));
    EXPECT_EQ(DacEntry(menu, 231), (Colour{20, 30, 40}));
    EXPECT_EQ(DacEntry(menu, 232), (Colour{5, 10, 15}));
    EXPECT_EQ(DacEntry(menu, 254), (Colour{61, 62, 63}));
    EXPECT_EQ(DacEntry(menu, 255), (Colour{33, 34, 35}));
    EXPECT_TRUE(ShowsButton(menu, 14, 467));  // a bookmark is set
    // Font 3 of the fixture underlines every cell: row 15 of the first row's title is ink.
    const Geometry g = MenuGeometry(1);
    const int length = kIssueContent[1].title.length;
    // The title is centred on x 325 with eight pixels a character, so it reaches 4 * length to
    // either side. A title of 10 characters would cover x 285 to 364.
    for (int x = 325 - 4 * length; x < 325 + 4 * length; ++x) {
        ASSERT_EQ(ShownIndex(menu, x, g.RowTop(1) + 15), 255) << x;
    }
    // Nothing was changed during the session, so reading and saving must give back the same bytes,
    // including the negative bookmark line and menu colour 5, which the palette checks pass over.
    const auto saved = fixture::ReadFile(session.dir() / "TN15.CFG");
    EXPECT_EQ(saved, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

// With no TN15.CFG to read, the program runs on the defaults and still saves a full file on
// leaving.
TEST(ExitScreen, FirstRunLeavesTheDefaults) {
    Session session = StartedSession("first_run");
    session.Key(bios::kEsc);
    session.Key(bios::kEnter, 300);
    session.Run();
    tn15::Settings defaults;
    tn15::ApplyDefaultSettings(defaults);
    const auto expected = tn15::EncodeSettings(defaults);
    EXPECT_EQ(fixture::ReadFile(session.dir() / "TN15.CFG"),
              std::vector<uint8_t>(expected.begin(), expected.end()));
}

// One byte is missing, so the stored background {1, 1, 1} must not reach the palette, not even in
// part. Leaving then replaces the short file with one of full length.
TEST(ExitScreen, AShortSettingsFileCountsAsMissing) {
    tn15::Settings settings;
    tn15::ApplyDefaultSettings(settings);
    settings.menu_colours[0] = {1, 1, 1};
    auto bytes = tn15::EncodeSettings(settings);
    Session session = StartedSession("short_cfg");
    fixture::WriteFile(session.dir() / "TN15.CFG", {bytes.begin(), bytes.end() - 1});
    session.Capture("menu");
    session.Key(bios::kEsc);
    session.Key(bios::kEnter, 300);
    session.Run();
    EXPECT_EQ(DacEntry(session.Shot("menu"), 0), kDefaultBackground);
    EXPECT_EQ(std::filesystem::file_size(session.dir() / "TN15.CFG"), tn15::kConfigFileBytes);
}

// Each order byte names, counted from 1, the stored component that feeds red, green or blue. Order
// {3, 2, 1} turns {5, 10, 15} into {15, 10, 5}; {0, 7, 200} is read as {1, 3, 3} and gives {5, 15,
// 15}.
TEST(ExitScreen, ChannelOrderMapsEveryColour) {
    struct Case {
        std::array<uint8_t, 3> order;
        Colour background;
    };
    // Out-of-range bytes are taken as the nearest of 1 and 3.
    for (const Case& c : {Case{{3, 2, 1}, {15, 10, 5}}, Case{{2, 1, 3}, {10, 5, 15}},
                          Case{{3, 3, 3}, {15, 15, 15}}, Case{{0, 7, 200}, {5, 15, 15}}}) {
        tn15::Settings settings;
        tn15::ApplyDefaultSettings(settings);
        settings.channel_order = c.order;
        settings.menu_colours[0] = {5, 10, 15};
        const auto bytes = tn15::EncodeSettings(settings);
        Session session = StartedSession("channel_order");
        fixture::WriteFile(session.dir() / "TN15.CFG", {bytes.begin(), bytes.end()});
        session.Capture("menu");
        session.Leave();
        session.Run();
        EXPECT_EQ(DacEntry(session.Shot("menu"), 0), c.background);
        // Every palette entry takes the same path.
        const auto& things = fixture::ThingsPalette();
        const Colour stored{things[3 * 100], things[3 * 100 + 1], things[3 * 100 + 2]};
        // Repeats the rule independently of the program: clamp to 1 to 3, then subtract 1 for the
        // array index. An order byte of 200 becomes 3 and picks index 2.
        const auto pick = [&](uint8_t order) {
            return stored[std::min<uint8_t>(std::max<uint8_t>(order, 1), 3) - 1];
        };
        EXPECT_EQ(DacEntry(session.Shot("menu"), 100),
                  (Colour{pick(c.order[0]), pick(c.order[1]), pick(c.order[2])}));
    }
}

// A request to leave, without any key or click, must save like the ordinary ways out. The bookmark
// makes the file differ from the defaults, so writing plain defaults would fail.
TEST(ExitScreen, AskingTheProgramToLeaveSavesTheSettings) {
    tn15::Settings settings;
    tn15::ApplyDefaultSettings(settings);
    settings.bookmarks[0] = {2, 7};
    const auto bytes = tn15::EncodeSettings(settings);
    Session session = StartedSession("leave_saves");
    fixture::WriteFile(session.dir() / "TN15.CFG", {bytes.begin(), bytes.end()});
    session.Leave();
    const RunOutcome outcome = session.Run();
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(CurrentVideoMode(session.machine()), 3);
    EXPECT_EQ(fixture::ReadFile(session.dir() / "TN15.CFG"), std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

// The start-up is not passed here, so the request arrives while the program holds no settings from
// the file yet. Saving at that point would put values in the file that were never loaded.
TEST(ExitScreen, LeavingBeforeTheSettingsAreReadWritesNothing) {
    Session session("leave_at_question");
    session.WriteIssue();
    session.Leave(50);
    const RunOutcome outcome = session.Run();
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_FALSE(std::filesystem::exists(session.dir() / "TN15.CFG"));
}

}  // namespace
}  // namespace tn15_test
