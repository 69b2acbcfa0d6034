/*
 * Drives the menu, the actions behind its items and the toolbar from inside the running program.
 * Most session tests queue their input first and then pass a body to RunAfterStartUp, which gets
 * the live Machine and Tn15State; the body calls program functions directly, and the queued keys
 * and captures take effect while those calls run. The toolbar test needs no session: it builds a
 * state by hand and compares video memory after each call. Video mode calls are counted from the
 * machine's call log.
 */
#include <gtest/gtest.h>

#include "tests/support/run_on_machine.h"
#include "tests/tn15/session.h"
#include "tn15/menu_screen.h"
#include "tn15/toolbar.h"

namespace tn15_test {
namespace {

using tn15::Tn15State;

// Rewrites one content entry in place, so a test can give an item the kind and target it needs
// whatever the fixture issue holds there.
void MakeItem(Tn15State& state, uint8_t item, ItemKind kind, std::string_view target) {
    state.content[item].kind = kind;
    Assign(state.content[item].target, target);
}

// One picture item together with the mode changes it should cause, counted from the call log: VBE
// sets as int10/4F02, BIOS sets as int10/00.
struct PictureCase {
    const char* name;
    ItemKind kind;
    const char* target;
    int pictures;  // keys needed
    int vbe_mode_sets;  // the interface's own included
    int mode_13h_sets;
};

class PictureItemTest : public ::testing::TestWithParam<PictureCase> {};

// Showing pictures takes over the screen, so afterwards the mode, palette, both pages, toolbar and
// pointer must be as before, and the menu must not have changed.
TEST_P(PictureItemTest, ShowsThePicturesAndRebuildsTheInterface) {
    const PictureCase& c = GetParam();
    Session session = StartedSession(std::string("picture_") + c.name);
    session.Mouse(100, 120);
    // Queued ahead of the run: each picture is captured and then dismissed with Space. ActOnItem
    // in the body below returns only after the last of them.
    for (int i = 0; i < c.pictures; ++i) {
        session.Capture("picture" + std::to_string(i), 250);
        session.Key(bios::kSpace, 50);
    }
    session.Capture("after", 300);
    int16_t pointer_x = 0, pointer_y = 0, pointer_after_x = 0, pointer_after_y = 0;
    // Starts at 1 because the expected value is 0, so it must really have been set.
    uint16_t origin_after = 1;
    std::vector<ServiceCall> mode_sets, bios_mode_sets;
    session.RunAfterStartUp([&](Machine& m, Tn15State& state) {
        // Gives the queued mouse movement time to arrive before the position is noted.
        Delay(m, 200);
        tn15::ShowPointer(m, state.display);
        pointer_x = state.display.pointer.pointer_x;
        pointer_y = state.display.pointer.pointer_y;
        MakeItem(state, 5, c.kind, c.target);
        // Drops the mode set of the start-up from the log, so the counts cover ActOnItem alone.
        ClearCallLog(m);
        tn15::ActOnItem(m, state, 5);
        pointer_after_x = state.display.pointer.pointer_x;
        pointer_after_y = state.display.pointer.pointer_y;
        origin_after = state.display.vesa.draw_origin_y;
        EXPECT_TRUE(state.display.pointer.visible);
        EXPECT_EQ(state.current_menu, 1);
        mode_sets = fixture::CallsNamed(m, "int10/4F02");
        bios_mode_sets = fixture::CallsNamed(m, "int10/00");
        // Keeps the program running long enough for the "after" capture to be taken.
        Delay(m, 1000);
    });
    EXPECT_EQ(pointer_x, 100);
    EXPECT_EQ(pointer_y, 120);
    EXPECT_EQ(pointer_after_x, 100);
    EXPECT_EQ(pointer_after_y, 120);
    EXPECT_EQ(origin_after, 0);
    EXPECT_EQ(static_cast<int>(mode_sets.size()), c.vbe_mode_sets);
    EXPECT_EQ(static_cast<int>(bios_mode_sets.size()), c.mode_13h_sets);
    EXPECT_EQ(session.Shot("picture0").frame.width, 640);
    const Snapshot& rebuilt = session.Shot("after");
    EXPECT_EQ(rebuilt.mode, 0x100);
    EXPECT_EQ(ShownPage(rebuilt), 0);
    EXPECT_TRUE(ShowsButton(rebuilt, 12, 422));
    EXPECT_TRUE(ShowsButton(rebuilt, 15, 199));
    const auto palette = fixture::ThingsPalette();
    EXPECT_EQ(DacEntry(rebuilt, 100), (Colour{palette[300], palette[301], palette[302]}));
    // Both pages carry the frame again.
    for (int page = 0; page < 2; ++page) {
        // A page is 640 * 400 = 256000 bytes, one byte a pixel. On the second page the point in
        // the bottom strip is at 256000 + 398 * 640 + 5 = 510725.
        EXPECT_EQ(rebuilt.memory[page * 256000 + 2 * 640 + 5], 100) << page;    // top strip
        EXPECT_EQ(rebuilt.memory[page * 256000 + 398 * 640 + 5], 88) << page;   // bottom strip
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PictureItemTest,
    ::testing::Values(PictureCase{"Single", ItemKind::Picture, "TN15.PCX", 1, 2, 0},
                      // TN15 and SCROLL2 share mode 100h; SCROLL3 needs 13h; then the interface.
                      PictureCase{"Series", ItemKind::PictureSeries, "TN15.PCX", 3, 2, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// One state runs through the whole list, so a target that is refused must leave the menu of the
// case before it.
TEST(MainLoop, SubmenuKindsChangeTheMenu) {
    struct Case {
        ItemKind kind;
        const char* target;
        uint8_t menu;
    };
    Session session = StartedSession("submenu_kinds");
    std::vector<uint8_t> menus;
    session.RunAfterStartUp([&](Machine& m, Tn15State& state) {
        // Menu10 goes to menu 10 whatever its target says. The bad targets come right after it:
        // "x7", "0" and "300" must all leave 10 in place, where 300 cut to a byte would give 44.
        // The last case shows that a valid number still works after them.
        for (const Case& c : {Case{ItemKind::Submenu, "7", 7}, Case{ItemKind::Menu10, "3", 10},
                              Case{ItemKind::Submenu, "x7", 10}, Case{ItemKind::Submenu, "0", 10},
                              Case{ItemKind::Submenu, "300", 10}, Case{ItemKind::Empty, "2", 10},
                              Case{ItemKind::NumberedArticle, "2", 10}, Case{ItemKind::Submenu, "12", 12}}) {
            MakeItem(state, 60, c.kind, c.target);
            tn15::ActOnItem(m, state, 60);
            EXPECT_EQ(state.current_menu, c.menu) << c.target;
        }
        // Item 0 does nothing at all, while item 100 asks the program to quit. Checking the flag
        // between the two calls tells them apart.
        tn15::ActOnItem(m, state, 0);
        EXPECT_EQ(state.current_menu, 12);
        EXPECT_FALSE(state.quit_requested);
        tn15::ActOnItem(m, state, 100);
        EXPECT_TRUE(state.quit_requested);
    });
}

// Down and Up come before the capture, so moving through a menu with no rows must neither draw
// anything nor end the menu.
TEST(MainLoop, AMenuWithoutRowsShowsAnEmptyMiddleAndReturnsItemZero) {
    Session session = StartedSession("empty_menu");
    session.Key(bios::kDown);
    session.Key(bios::kUp);
    session.Capture("empty");
    session.Key(bios::kEnter);
    int32_t result = -1;
    session.RunAfterStartUp([&](Machine& m, Tn15State& state) {
        state.current_menu = 10;
        result = tn15::RunMenuScreen(m, state, 10);
    });
    // Enter still returns a result, 26000, with nothing added on top for an item.
    EXPECT_EQ(result, 13 * 2000);
    const Snapshot& empty = session.Shot("empty");
    // Every third pixel in both directions is enough to catch text or a selection bar left in the
    // middle area.
    for (int y = 71; y <= 328; y += 3) {
        for (int x = 0; x < 640; x += 3) {
            // The pointer covers 16 by 16 pixels from the centre of the screen, and its pixels are
            // not background.
            if (x >= 320 && x < 336 && y >= 200 && y < 216) continue;  // the pointer
            ASSERT_EQ(ShownIndex(empty, x, y), 0) << x << "," << y;
        }
    }
}

TEST(MainLoop, JukeboxButtonFollowsTheCard) {
    MachineConfig config;
    config.adlib = true;
    Session session("jukebox_enabled", config);
    session.WriteIssue();  // its tunes are too short to play: the card stays silent
    session.PassStartUp();
    session.Capture("menu");
    session.Leave();
    session.Run();
    EXPECT_TRUE(ShowsButton(session.Shot("menu"), 22, 512));
}

// Toolbar slots are drawn only where the page does not show their state yet.
TEST(Toolbar, RedrawsOnlyChangedSlotsOfThePage) {
    auto m = fixture::MakeMachine();
    auto state = std::make_unique<Tn15State>();
    const auto things = fixture::ThingsMember();
    std::vector<std::vector<uint8_t>> images(tn15::kButtonCount + 1);
    for (int n = 1; n <= tn15::kButtonCount; ++n) {
        // The images follow the 768 palette bytes: twenty of 1093 bytes, then larger ones of 2215.
        // Image 20 ends at 768 + 20 * 1093 = 22628, exactly where image 21 begins.
        const size_t at = n <= 20 ? 768 + static_cast<size_t>(n - 1) * 1093 : 22628 + static_cast<size_t>(n - 21) * 2215;
        images[n].assign(things.begin() + static_cast<long>(at),
                         things.begin() + static_cast<long>(at + (n <= 20 ? 1093 : 2215)));
        // The state gets a bare pointer, so the vectors must keep their contents and outlive it.
        // It is taken after assign, which may allocate anew.
        state->button_images[n] = images[n].data();
    }
    // Copies the 33 toolbar rows, 349 to 381, of the first page. Index 422 in the copy is
    // therefore the pixel at x 422 of row 349.
    const auto page0 = [&](Machine& mm) {
        const auto memory = VideoMemory(mm);
        return std::vector<uint8_t>(memory.begin() + 349 * 640, memory.begin() + 382 * 640);
    };
    fixture::RunOnMachine(*m, [&](Machine& mm) {
        ASSERT_EQ(tn15::SetVesaMode(mm, state->display.vesa, 0x100, true), 0);
        state->current_menu = 1;
        tn15::SetMenuToolbar(mm, *state);
        const auto drawn = page0(mm);
        // If the first call had drawn nothing, the comparisons with a blank toolbar below would
        // prove nothing.
        EXPECT_NE(drawn, std::vector<uint8_t>(drawn.size(), 0));
        // Wipes the toolbar without telling the cache. A slot that comes back was redrawn; one
        // that stays blank was taken as up to date.
        tn15::FillBox(mm, state->display.vesa, 0, 349, 639, 381, 0);
        tn15::SetMenuToolbar(mm, *state);  // nothing changed: nothing drawn
        EXPECT_EQ(page0(mm), std::vector<uint8_t>(drawn.size(), 0));
        state->current_menu = 2;
        tn15::SetMenuToolbar(mm, *state);  // only the back button
        auto after = page0(mm);
        // The first pixel of an image follows four leading bytes, hence index 4. The back button
        // at x 199 appears, while the slot at x 422 stays wiped.
        EXPECT_EQ(after[0 * 640 + 199], images[16][4]);
        EXPECT_EQ(after[0 * 640 + 422], 0);
        // Moves drawing to the second page, whose toolbar is remembered separately, so button 12
        // is drawn there although the first page skipped it.
        state->display.vesa.draw_origin_y = 400;
        tn15::SetMenuToolbar(mm, *state);  // the other page knows nothing yet
        EXPECT_EQ(VideoMemory(mm)[(400 + 349) * 640 + 422], images[12][4]);
        // With the cache cleared, the first page no longer counts as up to date, and the slot
        // wiped earlier is filled again.
        tn15::ClearToolbarCache(*state);
        state->display.vesa.draw_origin_y = 0;
        tn15::SetMenuToolbar(mm, *state);
        EXPECT_EQ(page0(mm)[422], images[12][4]);
    });
}

}  // namespace
}  // namespace tn15_test
