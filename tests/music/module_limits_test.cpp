// Modules that break the format's limits play what they hold, treat what is missing as empty,
// and never read outside the module block.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "music_test_support.h"
#include "tn15/music/adlib.h"
#include "tn15/music/amd_layout.h"
#include "tn15/music/player.h"

namespace {

using namespace music_test;
using tn15::PitchOf;

constexpr uint8_t kC = 1, kD = 3, kA = 10;

// Slot 0 of the plan is what an event calls instrument 1; instrument 0 in an event names none.
ModulePlan WithInstrument() {
    ModulePlan plan = SilentModule();
    plan.instruments[0] = TestInstrument(1, true);
    return plan;
}

// Plays a module copied into a block of exactly its size, so a read past its end is caught.
class LimitTest : public ::testing::Test {
protected:
    // Interrupts go off right after the start, so from then on ticks come only from Ticks, and the
    // start's own register writes are thrown away before the body looks. A test may call Play
    // several times: the machine, engine and state are reused, while the module block is replaced.
    void Play(const std::vector<uint8_t>& bytes,
              const std::function<void(Machine&, tn15::PlayerEngine&, tn15::PlayerState&)>& body) {
        exact_ = std::make_unique<uint8_t[]>(bytes.size());
        std::copy(bytes.begin(), bytes.end(), exact_.get());
        RunOn(*machine_, [&](Machine& m) {
            tn15::PlayerStart(m, engine_, {exact_.get(), static_cast<uint16_t>(bytes.size())},
                              state_);
            DisableInterrupts(m);
            TakeWrites(m);
            body(m, engine_, state_);
            // The player has to be stopped before the next Play, which frees the block it reads
            // from.
            tn15::PlayerStop(m, engine_);
        });
    }
    // Calls the timer handler directly. At the starting speed a row lasts six ticks and the first
    // row falls on the sixth, so Ticks(m, 6) after a start plays exactly row 0, and row n falls on
    // tick 6 + 6 * n.
    std::vector<RegWrite> Ticks(Machine& m, int count) {
        for (int i = 0; i < count; ++i) tn15::TimerHandler(&engine_);
        return TakeWrites(m);
    }
    MachinePtr machine_ = MakeMachine();
    std::unique_ptr<uint8_t[]> exact_;
    tn15::PlayerEngine engine_;
    tn15::PlayerState state_;
};

TEST_F(LimitTest, TracksTheModuleDoesNotHoldAreEmpty) {
    struct Case {
        const char* what;
        uint16_t named_track;
    };
    const Case cases[] = {{"a track number above 575", 600}, {"a track not in the file", 7}};
    for (const Case& c : cases) {
        ModulePlan plan = WithInstrument();
        // Track 600 is really in the file and holds a note, so a player that accepted its number
        // would be heard on channel 0 in the first case.
        plan.tracks.push_back({600, Rows({Event(kA, 4, 1, 0, 0), Gap(63)})});
        plan.tracks.push_back({1, Rows({Event(kC, 3, 1, 0, 0), Gap(63)})});
        plan.patterns[0][0] = c.named_track;
        plan.patterns[0][1] = 1;
        Play(BuildModule(plan), [&](Machine& m, tn15::PlayerEngine&, tn15::PlayerState& s) {
            const auto writes = Ticks(m, 6);
            EXPECT_FALSE(PitchWritten(writes, 0).has_value()) << c.what;
            // Channel 1 must still sound, which shows that the bad name costs only its own
            // channel.
            EXPECT_EQ(PitchWritten(writes, 1), PitchOf(kC, 3)) << c.what;
            // A zero entry in the track table marks a track the module does not hold.
            EXPECT_EQ(s.track_table[7], 0);
        });
    }
}

TEST_F(LimitTest, ATrackCountOfZeroPlaysSilence) {
    ModulePlan plan = WithInstrument();
    plan.song_length = 2;
    plan.order = {0, 0};
    plan.tracks.push_back({1, Rows({Event(kC, 3, 1, 0, 0), Gap(63)})});
    plan.patterns[0][0] = 1;
    // The track's bytes stay in the module, but the count says there are none, so its note must
    // not sound.
    plan.track_count = 0;
    Play(BuildModule(plan), [&](Machine& m, tn15::PlayerEngine&, tn15::PlayerState& s) {
        // Row 0 of the second position falls on tick 6 + 6 * 64 = 390, the last one played here,
        // so the position has just become 1.
        EXPECT_TRUE(Ticks(m, 5 + 6 * 64 + 1).empty());
        EXPECT_EQ(s.order_position, 1);
    });
}

TEST_F(LimitTest, ARunByteOf80hCountsAsOneRow) {
    ModulePlan plan = WithInstrument();
    // Bit 7 marks a run and the low seven bits give its length. Here the length is 0 but takes up
    // row 0, so the note lands on row 1 and the track still fills 1 + 1 + 62 = 64 rows.
    plan.tracks.push_back({1, Rows({{0x80}, Event(kC, 3, 1, 1, 5), Gap(62)})});
    // Track 3 is stored behind this one. If 80h counted as no rows, the search for the end of
    // track 2 would run on into track 3 and miss its start.
    plan.tracks.push_back({2, std::vector<uint8_t>(64, 0x80)});
    plan.tracks.push_back({3, Rows({Event(kD, 3, 1, 0, 0), Gap(63)})});
    plan.patterns[0][0] = 1;
    plan.patterns[0][1] = 2;
    plan.patterns[0][2] = 3;
    Play(BuildModule(plan), [&](Machine& m, tn15::PlayerEngine&, tn15::PlayerState&) {
        const auto row0 = Ticks(m, 6);
        EXPECT_FALSE(PitchWritten(row0, 0).has_value());
        EXPECT_EQ(PitchWritten(row0, 2), PitchOf(kD, 3));  // found after 64 one-row runs
        EXPECT_TRUE(Ticks(m, 5).empty());                   // a run: no tick actions
        EXPECT_EQ(PitchWritten(Ticks(m, 1), 0), PitchOf(kC, 3));
        // The event's effect 1 with parameter 5 has raised the pitch by 10 one tick after the row.
        EXPECT_EQ(PitchWritten(Ticks(m, 1), 0), PitchOf(kC, 3) + 10);
    });
}

TEST_F(LimitTest, ATrackWhoseLastRunOvershootsEndsAfterThatRun) {
    ModulePlan plan = WithInstrument();
    // The runs add up to 70 rows, so the count passes 64 without ever equalling it. The track must
    // end after the second run, or track 2 behind it would not be found.
    plan.tracks.push_back({1, Rows({Gap(60), Gap(10)})});
    plan.tracks.push_back({2, Rows({Event(kD, 3, 1, 0, 0), Gap(63)})});
    plan.patterns[0][0] = 1;
    plan.patterns[0][1] = 2;
    Play(BuildModule(plan), [&](Machine& m, tn15::PlayerEngine&, tn15::PlayerState&) {
        EXPECT_EQ(PitchWritten(Ticks(m, 6), 1), PitchOf(kD, 3));
    });
}

TEST_F(LimitTest, ALaterTrackWithTheSameNumberWins) {
    ModulePlan plan = WithInstrument();
    // The table has one place for each track number, so the entry made last replaces the earlier
    // one.
    plan.tracks.push_back({1, Rows({Event(kC, 3, 1, 0, 0), Gap(63)})});
    plan.tracks.push_back({1, Rows({Event(kD, 3, 1, 0, 0), Gap(63)})});
    plan.patterns[0][0] = 1;
    Play(BuildModule(plan), [&](Machine& m, tn15::PlayerEngine&, tn15::PlayerState&) {
        EXPECT_EQ(PitchWritten(Ticks(m, 6), 0), PitchOf(kD, 3));
    });
}

TEST_F(LimitTest, AnOrderEntryBeyondThePatternTablePlaysAnEmptyPattern) {
    ModulePlan plan = WithInstrument();
    plan.song_length = 2;
    // The plan has only pattern 0, so entry 9 points past the pattern table.
    plan.order = {0, 9};
    plan.tracks.push_back({1, Rows({Event(kC, 3, 1, 0, 0), Gap(63)})});
    plan.patterns[0][0] = 1;
    Play(BuildModule(plan), [&](Machine& m, tn15::PlayerEngine&, tn15::PlayerState& s) {
        EXPECT_EQ(PitchWritten(Ticks(m, 6), 0), PitchOf(kC, 3));
        // These 384 ticks cover rows 1 to 63 of the first position and row 0 of the second; the
        // next 384 end on row 0 of the first position again, as the song wraps after two.
        EXPECT_TRUE(Ticks(m, 6 * 64).empty());
        EXPECT_EQ(s.order_position, 1);
        EXPECT_EQ(PitchWritten(Ticks(m, 6 * 64), 0), PitchOf(kC, 3));
        EXPECT_EQ(s.order_position, 0);
    });
}

TEST_F(LimitTest, ASongLengthAbove138PlaysTheOrderListItHas) {
    ModulePlan plan = WithInstrument();
    plan.song_length = 200;
    // The list has places 0 to 137 only, although the song length claims 200. The last place gets
    // pattern 1, whose channel 2 holds the break used below.
    plan.order.assign(138, 0);
    plan.order[137] = 1;
    plan.patterns.resize(2);
    plan.tracks.push_back({1, Rows({Event(0, 0, 0, 6, 5), Gap(63)})});
    plan.patterns[1][2] = 1;
    Play(BuildModule(plan), [&](Machine& m, tn15::PlayerEngine&, tn15::PlayerState& s) {
        Ticks(m, 6);
        // Setting the state by hand puts the last row of the last position on the next tick.
        // Getting there by playing would take 138 * 64 * 6 = 52,992 ticks.
        s.order_position = 137;
        s.row = 63;
        s.tick_countdown = 1;
        Ticks(m, 1);
        EXPECT_EQ(s.order_position, 0);
        EXPECT_EQ(s.row, 0);

        // A break at the last position asks for position 138, which does not exist.
        s.order_position = 137;
        s.row = 0;
        s.tick_countdown = 1;
        Ticks(m, 1);
        // The break wraps to the start of the song, and the row is 0 although the effect's
        // parameter is 5.
        EXPECT_EQ(s.order_position, 0);
        EXPECT_EQ(s.row, 0);
    });
}

TEST_F(LimitTest, InstrumentsAbove26AndNotesAbove12NameNothing) {
    struct Case {
        uint8_t note, instrument;
        size_t writes;
    };
    // Without a note the named instrument only has its volume applied (two level writes).
    const Case cases[] = {{kC, 27, 0}, {kC, 31, 0}, {13, 1, 2}, {15, 1, 2}};
    for (const Case& c : cases) {
        ModulePlan plan = WithInstrument();
        plan.tracks.push_back({1, Rows({Event(c.note, 3, c.instrument, 0, 0), Gap(63)})});
        plan.patterns[0][0] = 1;
        Play(BuildModule(plan), [&](Machine& m, tn15::PlayerEngine&, tn15::PlayerState& s) {
            const auto writes = Ticks(m, 6);
            EXPECT_EQ(writes.size(), c.writes) << int(c.note) << " " << int(c.instrument);
            EXPECT_FALSE(PitchWritten(writes, 0).has_value());
            // A note with an unknown instrument is still remembered by the channel, though nothing
            // is written; a note above 12 is stored as 0, that is, as no note.
            EXPECT_EQ(s.channels[0].note, c.note > 12 ? 0 : c.note);
        });
    }
}

TEST(ModuleFit, NeedsItsTablesAndTheTrackCount) {
    ModulePlan plan = SilentModule();
    // The module stores its highest pattern, here 200, so the table holds 201 patterns of nine
    // two-byte track numbers.
    plan.patterns.resize(201);
    // With no tracks left, the module ends right after its two-byte track count: 1072 + 3618 + 2 =
    // 4692 bytes.
    plan.tracks.clear();
    const auto bytes = BuildModule(plan);
    ASSERT_EQ(bytes.size(), 1072u + 18 * 201 + 2);
    const auto fits = [&](size_t size) {
        return tn15::AmdModuleFits({bytes.data(), static_cast<uint16_t>(size)});
    };
    EXPECT_TRUE(fits(bytes.size()));
    // One byte less cuts the track count in half; the two sizes below lose the pattern table and
    // then the header as well.
    EXPECT_FALSE(fits(bytes.size() - 1));
    EXPECT_FALSE(fits(1072));
    EXPECT_FALSE(fits(0));
}

TEST_F(LimitTest, ATrackCutByTheEndOfTheModuleEndsThere) {
    // The cuts take one to three bytes off the second event and leave the first whole, so C must
    // sound and D must not.
    for (size_t cut = 1; cut <= 3; ++cut) {
        ModulePlan plan = WithInstrument();
        plan.tracks.push_back({1, Rows({Event(kC, 3, 1, 1, 3), Event(kD, 3, 1, 0, 0)})});
        plan.patterns[0][0] = 1;
        auto bytes = BuildModule(plan);
        bytes.resize(bytes.size() - cut);
        Play(bytes, [&](Machine& m, tn15::PlayerEngine&, tn15::PlayerState&) {
            EXPECT_EQ(PitchWritten(Ticks(m, 6), 0), PitchOf(kC, 3));
            // The first event's effect writes two registers on each of the five ticks between
            // rows.
            EXPECT_EQ(Ticks(m, 5).size(), 10u);
            // One tick reaches row 1 and 6 * 62 more reach row 63. A single row further would
            // replay row 0 and its note.
            EXPECT_TRUE(Ticks(m, 1 + 6 * 62).empty()) << cut;  // rows 1-63
        });
    }
}

TEST_F(LimitTest, GarbageModulesNeverReadOutsideTheBlock) {
    // The fixed seed gives the same modules on every run, so a failure can be repeated.
    std::mt19937 random(15);
    for (int round = 0; round < 24; ++round) {
        const size_t size = 1092 + random() % 3000;
        std::vector<uint8_t> bytes(size);
        for (auto& b : bytes) b = static_cast<uint8_t>(random());
        bytes[933] = static_cast<uint8_t>(random() % 8);
        bytes[1072 + 18 * (bytes[933] + 1)] = static_cast<uint8_t>(random() % 40);
        bytes[1072 + 18 * (bytes[933] + 1) + 1] = 0;
        // Patterns name tracks 0-15, which the garbage track numbers may or may not hold.
        for (size_t i = 1072; i < 1072 + 18u * (bytes[933] + 1u); i += 2) {
            bytes[i] = static_cast<uint8_t>(random() % 16);
            bytes[i + 1] = 0;
        }
        Play(bytes, [&](Machine& m, tn15::PlayerEngine&, tn15::PlayerState& s) {
            Ticks(m, 300);
            EXPECT_LT(s.row, 64);
            EXPECT_LE(s.order_position, 138);
        });
    }
}

}  // namespace
