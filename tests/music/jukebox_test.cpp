// The jukebox inside the running reader: opened from the menu's toolbar, driven by the mouse.
#include "tn15/jukebox.h"

#include <gtest/gtest.h>

#include "music_test_support.h"
#include "host/bios_keys.h"
#include "tests/support/run_on_machine.h"
#include "tests/tn15/session.h"
#include "tn15/music/adlib.h"
#include "tn15/music/amd_module.h"
#include "tn15/music/player.h"

namespace {

using music_test::PitchWritten;
using music_test::TakeWrites;
using tn15_test::Session;
using tn15_test::ShownIndex;
using tn15_test::Snapshot;

using bios_keys::kEnter;
using bios_keys::kEsc;

std::vector<fixture::Member> IssueWithTunes() {
    auto members = fixture::IssueMembers();
    for (uint8_t t = 1; t <= tn15::kTuneCount; ++t) {
        members.push_back({std::string(tn15::TuneFiles[t].member), music_test::TuneModule(t)});
    }
    return members;
}

struct Box {
    int x, y;
};
Box ButtonOf(int tune) {
    if (tune == 0) return {220, 88};
    if (tune <= 5) return {40, 32 * tune + 120};
    return {360, 32 * (tune - 5) + 120};
}

// The fixture's crossed box has its diagonal where the empty one is plain inside.
bool ButtonOn(const Snapshot& s, int tune) {
    const Box b = ButtonOf(tune);
    return ShownIndex(s, b.x + 5, b.y + 5) == 63;
}
bool ButtonShown(const Snapshot& s, int tune) {
    const Box b = ButtonOf(tune);
    return ShownIndex(s, b.x, b.y + 13) == 63 && ShownIndex(s, b.x + 13, b.y + 5) == 10;
}
// Which of the eleven buttons are on, -1 when none or more than one.
int ButtonThatIsOn(const Snapshot& s) {
    int on = -1;
    for (int tune = 0; tune <= tn15::kTuneCount; ++tune) {
        EXPECT_TRUE(ButtonShown(s, tune)) << "button " << tune;
        if (ButtonOn(s, tune)) {
            if (on >= 0) return -1;
            on = tune;
        }
    }
    return on;
}

int InkPixels(const Snapshot& s, int x, int y, int width, uint8_t colour) {
    int n = 0;
    for (int dy = 0; dy < 16; ++dy) {
        for (int dx = 0; dx < width; ++dx) n += ShownIndex(s, x + dx, y + dy) == colour;
    }
    return n;
}

// The mouse position that puts the pointer's hot spot (3, 1) on a screen point.
void Point(Session& s, int x, int y, uint32_t after_ms = 50) { s.Mouse(x - 3, y - 1, after_ms); }
void ClickAt(Session& s, int x, int y, bool right = false) {
    Point(s, x, y, 100);
    s.At(30, [right](Machine& m) { SetHostButtons(m, !right, right); });
    s.At(120, [](Machine& m) { SetHostButtons(m, false, false); });
}
void OpenJukebox(Session& s) { ClickAt(s, 540, 360); }

struct Heard {
    int note = -1;
};
// Records the note channel 0 sounds within the next 400 ms (the tune's first row).
void Listen(Session& s, Heard& heard) {
    s.At(1, [](Machine& m) { TakeWrites(m); });
    s.At(400, [&heard](Machine& m) {
        const auto pitch = PitchWritten(TakeWrites(m), 0);
        heard.note = pitch ? (*pitch - tn15::PitchOf(1, 2)) : -1;
    });
}
int NoteOf(int tune) { return tn15::PitchOf(static_cast<uint8_t>(tune), 2) - tn15::PitchOf(1, 2); }

TEST(Jukebox, ChoosesTunesAndSilenceWithTheMouse) {
    MachineConfig config;
    config.log_calls = true;
    Session session("jukebox_choose", config);
    session.WriteIssue(IssueWithTunes());
    InterruptVector bios_vector;
    session.At(10, [&](Machine& m) { bios_vector = GetIntVec(m, 8); });
    session.PassStartUp();
    OpenJukebox(session);
    Point(session, 600, 300);
    session.Capture("open", 200);

    // Down on tune 7's button, up somewhere else: tune 7 all the same.
    Point(session, 365, 190, 100);
    session.At(30, [](Machine& m) { SetHostButtons(m, true, false); });
    Point(session, 500, 300, 30);
    Heard heard7;
    session.At(30, [](Machine& m) { SetHostButtons(m, false, false); });
    Listen(session, heard7);
    Point(session, 600, 300);
    session.Capture("tune7", 100);

    ClickAt(session, 300, 360, true);  // a right click on the toolbar rows stays
    ClickAt(session, 120, 190);        // a row text is no button
    ClickAt(session, 100, 330);        // nor is the space between the buttons
    Point(session, 600, 300);
    session.Capture("still", 200);

    ClickAt(session, 230, 100);  // silence
    Point(session, 600, 300);
    session.Capture("silence", 200);
    ClickAt(session, 230, 100);  // silence again while silent
    Point(session, 600, 300);
    session.Capture("silence_again", 200);

    session.Key(kEsc);
    session.Capture("menu", 300);
    OpenJukebox(session);
    Point(session, 600, 300);
    session.Capture("reopened", 200);
    ClickAt(session, 380, 150, true);  // a right click above the toolbar leaves
    session.Capture("left", 300);

    session.Key(kEsc);    // the main menu: to the exit screen
    session.Key(kEnter, 500);

    const RunOutcome outcome = session.Run();
    EXPECT_EQ(outcome.exit_code, 0) << outcome.reason;

    const int first = ButtonThatIsOn(session.Shot("open"));
    EXPECT_GE(first, 1);
    EXPECT_LE(first, 5);
    const Snapshot& open = session.Shot("open");
    EXPECT_GT(InkPixels(open, 8, 48, 88, 254), 0);
    EXPECT_GT(InkPixels(open, 328, 48, 184, 254), 0);
    EXPECT_GT(InkPixels(open, 260, 94, 168, 83), 0);
    EXPECT_GT(InkPixels(open, 96, 126, 144, 84), 0);
    EXPECT_GT(InkPixels(open, 80, 32 * 1 + 126, 200, 85), 0);
    EXPECT_GT(InkPixels(open, 232, 270, 80, 88), 0);
    EXPECT_GT(InkPixels(open, 400, 32 * 5 + 126, 200, 84), 0);
    EXPECT_EQ(ShownIndex(open, 201, 351), 45);  // back enabled
    EXPECT_EQ(ShownIndex(open, 514, 351), 20);  // the jukebox's own button disabled

    EXPECT_EQ(ButtonThatIsOn(session.Shot("tune7")), 7);
    EXPECT_EQ(heard7.note, NoteOf(7));
    EXPECT_EQ(ButtonThatIsOn(session.Shot("still")), 7);
    EXPECT_EQ(ButtonThatIsOn(session.Shot("silence")), 0);
    EXPECT_EQ(ButtonThatIsOn(session.Shot("silence_again")), 0);
    EXPECT_FALSE(ButtonShown(session.Shot("menu"), 0));
    EXPECT_EQ(ButtonThatIsOn(session.Shot("reopened")), 0);
    EXPECT_FALSE(ButtonShown(session.Shot("left"), 0));

    // The exit screen left the timer at the BIOS's rate with the BIOS's handler.
    Machine& m = session.machine();
    EXPECT_EQ(GetIntVec(m, 8).handler, bios_vector.handler);
    EXPECT_EQ(GetIntVec(m, 8).context, bios_vector.context);
    const auto divisors = music_test::TimerDivisors(m);
    ASSERT_FALSE(divisors.empty());
    EXPECT_EQ(divisors.back(), 0xFFFF);
    const uint32_t bios_ticks = PeekBda32(m, 0x6C);
    Delay(m, 500);
    EXPECT_GT(PeekBda32(m, 0x6C), bios_ticks);
}

TEST(Jukebox, ClickingThePlayingTuneDoesNotRestartIt) {
    MachineConfig config;
    config.log_calls = true;
    Session session("jukebox_same", config);
    session.WriteIssue(IssueWithTunes());
    session.PassStartUp();
    OpenJukebox(session);
    // A reset writes every register from 01h on; the songs never write register 01h.
    std::vector<int> resets;
    for (int click = 0; click < 2; ++click) {
        session.At(10, [](Machine& m) { ClearCallLog(m); });
        ClickAt(session, ButtonOf(3).x + 10, ButtonOf(3).y + 10);
        session.At(100, [&](Machine& m) {
            int n = 0;
            for (const ServiceCall& call : fixture::CallsNamed(m, "out/388")) n += call.a == 0x01;
            resets.push_back(n);
        });
    }
    Point(session, 600, 300);
    session.Capture("after", 200);
    session.Key(kEsc);
    session.Leave(300);
    const RunOutcome outcome = session.Run();
    EXPECT_EQ(outcome.exit_code, 0) << outcome.reason;
    ASSERT_EQ(resets.size(), 2u);
    EXPECT_EQ(resets[1], 0);  // the second click, on the playing tune, restarts nothing
    EXPECT_EQ(ButtonThatIsOn(session.Shot("after")), 3);
}

TEST(Jukebox, WithoutACardTheButtonIsDisabledAndIgnored) {
    MachineConfig config;
    config.adlib = false;
    config.log_calls = true;
    Session session("jukebox_no_card", config);
    session.WriteIssue(IssueWithTunes());
    session.PassStartUp();
    OpenJukebox(session);
    Point(session, 600, 300);
    session.Capture("menu", 300);
    session.Leave(100);
    const RunOutcome outcome = session.Run();
    EXPECT_EQ(outcome.exit_code, 0) << outcome.reason;
    const Snapshot& menu = session.Shot("menu");
    EXPECT_EQ(ShownIndex(menu, 514, 351), 20);
    EXPECT_FALSE(ButtonShown(menu, 0));
    for (const ServiceCall& call : CallLog(session.machine())) {
        EXPECT_NE(call.service, "out/40") << "the timer was reprogrammed";
    }
}

TEST(JukeboxRows, TitlePaddedThenTheCredit) {
    EXPECT_EQ(tn15::JukeboxRowText(6), "Shelter            (??????" ")");
    EXPECT_EQ(tn15::JukeboxRowText(7), "Revenge            (??????" ")");
    EXPECT_EQ(tn15::JukeboxRowText(8), "Neointro           (??????" ")");
    EXPECT_EQ(tn15::JukeboxRowText(9), "Wvglider           (??????" ")");
    EXPECT_EQ(tn15::JukeboxRowText(4), "Runnin' through the night");
    EXPECT_EQ(tn15::JukeboxCredit(4), "(" + std::string(tn15::TuneComposers[4]) + ")");
    for (uint8_t tune = 1; tune <= tn15::kTuneCount; ++tune) {
        const std::string row = tn15::JukeboxRowText(tune);
        const size_t right_edge = tune <= 5 ? 360 : 640;  // the next button, or the page's edge
        EXPECT_LE((tune <= 5 ? 80 : 400) + 8 * row.size(), right_edge) << row;
    }
}

}  // namespace
