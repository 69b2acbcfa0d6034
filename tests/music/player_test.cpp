/*
 * Checks a nine-channel AdLib player by what it leaves behind: the register writes of each tick,
 * the timer divisors, interrupt vector 8 and its own state fields. Songs are written as plans of
 * rows, laid out by OneChannel or MarkedSong. Many tests step the player through a TickDriver and
 * read pitches or levels back out of the writes; a few call PlayerStart themselves and let machine
 * time pass with Delay. Tick counts follow one schedule: at the starting speed of 6, row r plays
 * on tick 6 * (r + 1), after five quiet ticks. Each run ends with PlayerStop, which hands vector 8
 * and the timer back.
 */
#include "tn15/music/player.h"

#include <gtest/gtest.h>

#include "music_test_support.h"
#include "tn15/music/adlib.h"

namespace {

using namespace music_test;
using tn15::PitchOf;

// Notes count from 1 for C to 12 for B, which leaves 0 free to mean a row without a note, as in
// Event(0, 0, 0, ...).
constexpr uint8_t kC = 1, kD = 3, kDSharp = 4, kFSharp = 7, kA = 10, kB = 12;

// A module whose channel `channel` plays `rows` (padded with a run to 64 rows by the caller),
// all other channels silent, instrument 1 sounding with both operators.
ModulePlan OneChannel(uint8_t channel, std::vector<uint8_t> rows) {
    ModulePlan plan = SilentModule();
    plan.instruments[0] = TestInstrument(1, true);
    // Instrument 2 sounds with its carrier alone, so tests can pick it to see that a channel
    // volume leaves the modulator's level as it is.
    plan.instruments[1] = TestInstrument(2, false);
    plan.tracks.push_back({1, std::move(rows)});
    // Pattern cells hold track numbers, not positions in the track list; this 1 is the number
    // given to the track pushed above.
    plan.patterns[0][channel] = 1;
    return plan;
}

// The pitch sounded on a channel after each of `count` ticks (-1: nothing written that tick).
std::vector<int> PitchPerTick(Machine& m, TickDriver& d, uint8_t channel, int count) {
    std::vector<int> pitches;
    // The lowest pitch a test expects is 0, so -1 cannot be mistaken for one.
    for (int i = 0; i < count; ++i) pitches.push_back(PitchWritten(d.Tick(m), channel).value_or(-1));
    return pitches;
}

// GoogleTest builds a new fixture for each test, so the machine and driver start fresh there, but
// they carry over between the cases that a test loops through.
class PlayerTest : public ::testing::Test {
protected:
    // Starts the plan and runs the body on the shared machine, but does not stop the player. The
    // body has to end with PlayerStop, because the next case starts on the same machine and must
    // not find vector 8 still taken.
    void Play(const ModulePlan& plan, const std::function<void(Machine&, TickDriver&)>& body) {
        RunOn(*machine_, [&](Machine& m) {
            driver_.Start(m, plan);
            body(m, driver_);
        });
    }
    MachinePtr machine_ = MakeMachine(true, true);
    TickDriver driver_;
};

// Compares the whole write list of one tick, so a changed order fails as surely as a changed
// value. It runs on all nine channels because the operator registers do not follow the channel
// number evenly, while 0xA0, 0xB0 and 0xC0 do.
TEST_F(PlayerTest, NoteOnWritesTheInstrumentThenVolumeThenKeysOffAndOn) {
    for (uint8_t channel = 0; channel < 9; ++channel) {
        const ModulePlan plan = OneChannel(channel, Rows({Event(kA, 4, 1, 0, 0), Gap(63)}));
        const auto& ins = plan.instruments[0];
        // The base already contains the 0x20 of the first operator register group: for channel 0,
        // m + 0x20 is the level register 0x40 and m + 0xC0 is the waveform register 0xE0. The
        // carrier sits three registers above the modulator.
        const uint8_t m = tn15::OperatorBase[channel];
        const uint8_t c = static_cast<uint8_t>(m + 3);
        // The pitch comes last: 577 is 0x241, so 0xA0 takes 0x41 and 0xB0 first takes 0x02, with
        // the key-on bit clear. The final write is 0x02 | 0x10 | 0x20 = 0x32, octave 4 with the
        // key on. Without the key-off in between, a note already held on the channel would not
        // start its envelope again.
        const std::vector<RegWrite> expected = {
            {m, ins[0]},
            {c, ins[5]},
            {static_cast<uint8_t>(m + 0x20), ins[1]},
            {static_cast<uint8_t>(c + 0x20), ins[6]},
            {static_cast<uint8_t>(m + 0x40), ins[2]},
            {static_cast<uint8_t>(c + 0x40), ins[7]},
            {static_cast<uint8_t>(m + 0x60), ins[3]},
            {static_cast<uint8_t>(c + 0x60), ins[8]},
            {static_cast<uint8_t>(m + 0xC0), ins[4]},
            {static_cast<uint8_t>(c + 0xC0), ins[9]},
            {static_cast<uint8_t>(m + 0x23), 0x80 | 20},  // full volume: the base levels
            {static_cast<uint8_t>(m + 0x20), 0x40 | 10},
            {static_cast<uint8_t>(0xC0 + channel), ins[10]},
            {static_cast<uint8_t>(0xA0 + channel), 577 & 0xFF},
            {static_cast<uint8_t>(0xB0 + channel), 577 >> 8},
            {static_cast<uint8_t>(0xB0 + channel), (577 >> 8) | 4 << 2 | 0x20},
        };
        TickDriver driver;
        RunOn(*machine_, [&](Machine& mach) {
            driver.Start(mach, plan);
            EXPECT_TRUE(driver.Ticks(mach, 5).empty());
            EXPECT_EQ(driver.Tick(mach), expected) << "channel " << int(channel);
            tn15::PlayerStop(mach, driver.engine);
        });
    }
}

// Runs on the timer interrupt itself, to show that the count of five quiet ticks used elsewhere
// also holds for real interrupts.
TEST_F(PlayerTest, FirstRowPlaysOnTheSixthInterrupt) {
    const ModulePlan plan = OneChannel(0, Rows({Event(kA, 4, 1, 0, 0), Gap(63)}));
    const auto module = BuildModule(plan);
    RunOn(*machine_, [&](Machine& m) {
        tn15::PlayerEngine engine;
        tn15::PlayerState state;
        tn15::PlayerStart(m, engine, {module.data(), static_cast<uint16_t>(module.size())}, state);
        // Throws away what the start wrote, so the checks below see only the writes of ticks.
        TakeWrites(m);
        // Both loops wait in steps of 1 ms, far less than the 20 ms between interrupts at 50 Hz,
        // so they cannot run past the interrupt they wait for.
        const uint32_t start = TimerInterruptCount(m);
        while (TimerInterruptCount(m) - start < 5) Delay(m, 1);
        EXPECT_TRUE(TakeWrites(m).empty());
        while (TimerInterruptCount(m) - start < 6) Delay(m, 1);
        const auto writes = TakeWrites(m);
        // Sixteen is the full note-on: ten operator bytes, two levels, the 0xC0 byte and three
        // pitch and key writes.
        EXPECT_EQ(writes.size(), 16u);
        EXPECT_EQ(PitchWritten(writes, 0), PitchOf(kA, 4));
        tn15::PlayerStop(m, engine);
    });
}

// Follows vector 8 and the divisor through a start and a stop. The context pointer is checked
// along with the handler, since the handler finds its engine through it.
TEST_F(PlayerTest, StartAndStopProgramTheTimerAndTheVector) {
    const auto module = BuildModule(SilentModule());
    RunOn(*machine_, [&](Machine& m) {
        const InterruptVector before = GetIntVec(m, 8);
        tn15::PlayerEngine engine;
        tn15::PlayerState state;
        // Clearing the log here and again before the stop lets each divisor check demand exactly
        // one timer setting.
        ClearCallLog(m);
        tn15::PlayerStart(m, engine, {module.data(), static_cast<uint16_t>(module.size())}, state);
        EXPECT_EQ(GetIntVec(m, 8).handler, &tn15::TimerHandler);
        EXPECT_EQ(GetIntVec(m, 8).context, &engine);
        // 1193182 Hz / 50 = 23863.6, cut to 23863: the start sets 50 ticks a second.
        EXPECT_EQ(TimerDivisors(m), (std::vector<uint16_t>{23863}));

        // The BIOS time of day stands still while the player owns the timer. The new divisor
        // takes over when the BIOS's running count ends (up to 55 ms on); the rate is counted
        // from there.
        const uint32_t bios_ticks = PeekBda32(m, 0x6C);
        Delay(m, 60);
        const uint32_t interrupts = TimerInterruptCount(m);
        Delay(m, 1000);
        EXPECT_EQ(PeekBda32(m, 0x6C), bios_ticks);
        // One interrupt either way is allowed, because the one-second window can open at any point
        // of a period.
        EXPECT_NEAR(TimerInterruptCount(m) - interrupts, 50, 1);

        ClearCallLog(m);
        tn15::PlayerStop(m, engine);
        // 0xFFFF gives about 18.2 interrupts a second, the pace the BIOS clock expects, so its
        // count at 0x6C must move on within the next second.
        EXPECT_EQ(TimerDivisors(m), (std::vector<uint16_t>{0xFFFF}));
        EXPECT_EQ(GetIntVec(m, 8).handler, before.handler);
        EXPECT_EQ(GetIntVec(m, 8).context, before.context);
        Delay(m, 1000);
        EXPECT_GT(PeekBda32(m, 0x6C), bios_ticks);
    });
}

// The tens of the parameter are the first step in semitones and the units the second: 47 on B3
// gives B3 + 4 = D sharp 4 and B3 + 7 = F sharp 4. The cycle is note, first step, second step, and
// five effect ticks cut it off after the second round's first step. With 120 the steps are 12 and
// 0, so only the first one leaves the note, by an octave.
TEST_F(PlayerTest, ArpeggioCyclesThroughTheNoteAndItsTwoSteps) {
    struct Case {
        uint8_t note, octave, parameter;
        std::vector<int> pitches;  // the five effect ticks after the row tick
    };
    const int b3 = PitchOf(kB, 3), ds4 = PitchOf(kDSharp, 4), fs4 = PitchOf(kFSharp, 4);
    const Case cases[] = {
        {kB, 3, 47, {b3, ds4, fs4, b3, ds4}},
        {kB, 7, 47, {2713, 2713, 2713, 2713, 2713}},  // both steps wrap past octave 7
        {kC, 2, 0, {-1, -1, -1, -1, -1}},            // arpeggio 0 is no effect
        {kA, 2, 120, {PitchOf(kA, 2), PitchOf(kA, 3), PitchOf(kA, 2), PitchOf(kA, 2),
                      PitchOf(kA, 3)}},
    };
    for (const Case& c : cases) {
        Play(OneChannel(2, Rows({Event(c.note, c.octave, 1, 0, c.parameter), Gap(63)})),
             [&](Machine& m, TickDriver& d) {
                 // Five quiet ticks, so the next one is the row tick, which must sound the plain
                 // note before the cycle begins.
                 d.Ticks(m, 5);
                 EXPECT_EQ(PitchWritten(d.Tick(m), 2), PitchOf(c.note, c.octave));
                 EXPECT_EQ(PitchPerTick(m, d, 2, 5), c.pitches) << int(c.parameter);
                 tn15::PlayerStop(m, d.engine);
             });
    }
}

// Effect 1 slides up and effect 2 down, once on the row tick and once on each of the five ticks
// after it. With parameter 10 the row tick moves the offset to 10 but still sounds A4; the next
// tick adds 10 more, hence the jump to a4 + 20. B of octave 7, pitch 2713, is the upper end and 0
// the lower.
TEST_F(PlayerTest, SlidesMoveByTheParameterAndClampAtTheEnds) {
    struct Case {
        std::vector<uint8_t> rows;
        // Twelve ticks cover two rows. The -1 entries are the second row where it lies in a run
        // and nothing is written.
        std::vector<int> pitches;  // from the first row tick on, 12 ticks
    };
    const int a4 = PitchOf(kA, 4);
    const Case cases[] = {
        // Row action then note-on: the note sounds at its pitch, the offset already moved.
        {Rows({Event(kA, 4, 1, 1, 10), Gap(63)}),
         {a4, a4 + 20, a4 + 30, a4 + 40, a4 + 50, a4 + 60, -1, -1, -1, -1, -1, -1}},
        {Rows({Event(kA, 4, 1, 2, 7), Gap(63)}),
         {a4, a4 - 14, a4 - 21, a4 - 28, a4 - 35, a4 - 42, -1, -1, -1, -1, -1, -1}},
        {Rows({Event(kB, 7, 1, 1, 5), Gap(63)}),
         {2713, 2713, 2713, 2713, 2713, 2713, -1, -1, -1, -1, -1, -1}},
        // Below C of octave 0 the pitch stays 0; one unit up from there is pitch 1.
        {Rows({Event(kC, 0, 1, 2, 10), Event(0, 0, 0, 1, 1), Gap(62)}),
         {1, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        Play(OneChannel(0, c.rows), [&](Machine& m, TickDriver& d) {
            d.Ticks(m, 5);
            EXPECT_EQ(PitchPerTick(m, d, 0, 12), c.pitches);
            tn15::PlayerStop(m, d.engine);
        });
    }
}

// Effect 8 takes the row's note as a target instead of starting it. It steps on the row tick too:
// from C4 at speed 10 towards D4, which is 42 higher, it writes 10, 20, 30, 40 and then stays at
// 42. The first case runs downwards, where a step of 50 must stop at pitch 1 and not pass it.
TEST_F(PlayerTest, PortamentoStopsAtItsTarget) {
    struct Case {
        std::vector<uint8_t> rows;
        std::vector<int> pitches;  // the second row's tick and its five effect ticks
    };
    const int c4 = PitchOf(kC, 4);
    const Case cases[] = {
        {Rows({Event(kD, 0, 1, 0, 0), Event(kC, 0, 0, 8, 50), Gap(62)}), {1, 1, 1, 1, 1, 1}},
        {Rows({Event(kC, 4, 1, 0, 0), Event(kD, 4, 0, 8, 10), Gap(62)}),
         {c4 + 10, c4 + 20, c4 + 30, c4 + 40, c4 + 42, c4 + 42}},
        // A parameter of 0 keeps the last nonzero one as the speed.
        {Rows({Event(kC, 4, 1, 1, 0), Event(0, 0, 0, 0, 15), Event(kD, 4, 0, 8, 0), Gap(61)}),
         {}},
    };
    for (const Case& c : cases) {
        Play(OneChannel(0, c.rows), [&](Machine& m, TickDriver& d) {
            // Row 0 plays on tick 6 and its effect ticks end at 11, so the next tick belongs to
            // row 1.
            d.Ticks(m, 11);
            // An empty list marks the case whose slide sits in row 2, six ticks later. Its speed
            // of 15 comes from row 1, where the same parameter belongs to effect 0: the remembered
            // value is shared between effects.
            if (c.pitches.empty()) {
                d.Ticks(m, 6);
                EXPECT_EQ(PitchPerTick(m, d, 0, 3), (std::vector<int>{c4 + 15, c4 + 30, c4 + 42}));
                EXPECT_EQ(d.state.channels[0].portamento_speed, 15);
            } else {
                EXPECT_EQ(PitchPerTick(m, d, 0, 6), c.pitches);
            }
            // The high half of the third byte is the note of row 0, so this says the channel still
            // holds its old note after the slide.
            EXPECT_EQ(d.state.channels[0].note, c.rows[2] >> 4);  // the note was not started
            tn15::PlayerStop(m, d.engine);
        });
    }
}

// The tens digit sets the carrier and the units digit the modulator, each to 63 - 7 * digit: 52
// gives 63 - 35 = 28 and 63 - 14 = 49. A digit of 0 keeps the instrument's own level, 20 or 10
// here, and 9 reaches 0, the loudest. Instrument 2 shows that both are set even when only the
// carrier sounds.
TEST_F(PlayerTest, OperatorLevelsOfEffectThree) {
    struct Case {
        uint8_t instrument, parameter;
        uint8_t carrier_level, modulator_level;
    };
    const Case cases[] = {
        {1, 52, 28, 49},
        {1, 5, 20, 28},
        {1, 0, 20, 10},
        {1, 90, 0, 10},
        {2, 52, 28, 49},
    };
    for (const Case& c : cases) {
        Play(OneChannel(1, Rows({Event(kA, 3, c.instrument, 3, c.parameter), Gap(63)})),
             [&](Machine& m, TickDriver& d) {
                 const auto writes = d.Ticks(m, 6);
                 EXPECT_EQ(d.state.carrier_level[1], c.carrier_level);
                 EXPECT_EQ(d.state.modulator_level[1], c.modulator_level);
                 const uint8_t mod = tn15::OperatorBase[1];
                 // The low six bits of a level register are the attenuation; 0x80 and 0x40 are the
                 // instrument's key scaling bits, which a level change must carry along.
                 EXPECT_EQ(LastValue(writes, mod + 0x23), 0x80 | c.carrier_level);
                 EXPECT_EQ(LastValue(writes, mod + 0x20), 0x40 | c.modulator_level);
                 tn15::PlayerStop(m, d.engine);
             });
    }
}

// Total levels written for a channel volume: the carrier always follows the volume, the modulator
// only when both operators sound.
uint8_t ScaledLevel(uint8_t volume, uint8_t base) {
    // Levels are attenuations, so a lower volume adds to the base. The sum is capped at 63 because
    // a larger value would spill into the two key scaling bits above.
    return static_cast<uint8_t>(std::min(63, 63 - tn15::VolumeCurve[volume] + base));
}

TEST_F(PlayerTest, SetVolumeScalesTheSoundingOperators) {
    for (uint8_t instrument : {1, 2}) {
        const bool both = instrument == 1;
        for (uint8_t volume : {0, 1, 30, 63, 100}) {
            Play(OneChannel(0, Rows({Event(kA, 3, instrument, 4, volume), Gap(63)})),
                 [&](Machine& m, TickDriver& d) {
                     const auto writes = d.Ticks(m, 6);
                     // The volume 100 is there for the clamp: it must be stored and scaled as 63.
                     const uint8_t v = std::min<uint8_t>(volume, 63);
                     EXPECT_EQ(d.state.channels[0].volume, v);
                     EXPECT_EQ(LastValue(writes, 0x43), 0x80 | ScaledLevel(v, 20));
                     // When the modulator only shapes the carrier's tone, scaling it would change
                     // the sound, so its base of 10 must come back unchanged.
                     EXPECT_EQ(LastValue(writes, 0x40),
                               0x40 | (both ? ScaledLevel(v, 10) : 10));
                     tn15::PlayerStop(m, d.engine);
                 });
        }
    }
}

// The tens digit of effect 9 picks the kind of slide and the units digit the amount: 2 and 3
// repeat on each tick, 4 and 5 act on the row tick alone. From 30, parameter 23 gives 33 on the
// row tick and 48 after five more. The results stop at 63 and at 0, as 60 + 9 and 5 - 9 show.
TEST_F(PlayerTest, VolumeSlidesOfTheExtendedEffect) {
    struct Case {
        uint8_t start_volume, parameter;
        std::vector<int> volumes;  // after the row tick, then after each effect tick
    };
    const Case cases[] = {
        {30, 23, {33, 36, 39, 42, 45, 48}},  // up by 3, row and ticks
        {30, 33, {27, 24, 21, 18, 15, 12}},  // down by 3, row and ticks
        {30, 44, {34, 34, 34, 34, 34, 34}},  // up by 4, row only
        {30, 55, {25, 25, 25, 25, 25, 25}},  // down by 5, row only
        {60, 29, {63, 63, 63, 63, 63, 63}},
        {5, 39, {0, 0, 0, 0, 0, 0}},
        {30, 65, {30, 30, 30, 30, 30, 30}},  // tens digit 6: nothing
        {30, 125, {30, 30, 30, 30, 30, 30}},  // tens digit 12: nothing
    };
    for (const Case& c : cases) {
        Play(OneChannel(0, Rows({Event(kA, 3, 1, 4, c.start_volume), Event(0, 0, 0, 9, c.parameter),
                                 Gap(62)})),
             [&](Machine& m, TickDriver& d) {
                 d.Ticks(m, 11);
                 std::vector<int> volumes;
                 for (int i = 0; i < 6; ++i) {
                     const auto writes = d.Tick(m);
                     volumes.push_back(d.state.channels[0].volume);
                     // A level write is asked for only on ticks that change the volume; the row
                     // tick at i = 0 has no earlier entry to compare with.
                     if (i > 0 && c.volumes[i] != c.volumes[i - 1]) {
                         EXPECT_EQ(LastValue(writes, 0x43),
                                   0x80 | ScaledLevel(static_cast<uint8_t>(c.volumes[i]), 20));
                     }
                 }
                 EXPECT_EQ(volumes, c.volumes) << int(c.parameter);
                 tn15::PlayerStop(m, d.engine);
             });
    }
}

// Both depth bits share register 0xBD, which cannot be read back, so the player must remember one
// while changing the other. Tens digit 0 sets or clears 0x80 and tens digit 1 sets 0x40. Channel 3
// acts before channel 5, giving 0x80 and then 0xC0; the next row clears 0x80 and leaves 0x40.
TEST_F(PlayerTest, DepthBitsKeepTheirShadowAcrossTunes) {
    ModulePlan plan = SilentModule();
    plan.tracks.push_back({1, Rows({Event(0, 0, 0, 9, 1), Event(0, 0, 0, 9, 0), Gap(62)})});
    plan.tracks.push_back({2, Rows({Event(0, 0, 0, 9, 11), Gap(63)})});
    plan.patterns[0][3] = 1;
    plan.patterns[0][5] = 2;
    Play(plan, [&](Machine& m, TickDriver& d) {
        EXPECT_EQ(d.Ticks(m, 6), (std::vector<RegWrite>{{0xBD, 0x80}, {0xBD, 0xC0}}));
        EXPECT_EQ(d.Ticks(m, 6), (std::vector<RegWrite>{{0xBD, 0x40}}));
        tn15::PlayerStop(m, d.engine);

        ModulePlan second = SilentModule();
        second.tracks.push_back({1, Rows({Event(0, 0, 0, 9, 7), Gap(63)})});
        second.patterns[0][0] = 1;
        d.Start(m, second);
        // The second tune sets only 0x80, and any nonzero units digit such as 7 will do. The 0x40
        // in the result was left by the first tune, across the stop and the new start.
        EXPECT_EQ(d.Ticks(m, 6), (std::vector<RegWrite>{{0xBD, 0xC0}}));
        tn15::PlayerStop(m, d.engine);
    });
}

TEST_F(PlayerTest, AChannelInsideAnEmptyRunRunsNoTickAction) {
    Play(OneChannel(0, Rows({Event(kA, 4, 1, 1, 10), Gap(2), Event(0, 0, 0, 1, 0), Gap(60)})),
         [&](Machine& m, TickDriver& d) {
             d.Ticks(m, 6);
             // A slide tick writes the pitch as a pair, 0xA0 and 0xB0.
             EXPECT_EQ(d.Ticks(m, 5).size(), 10u);  // five slides of two writes
             EXPECT_TRUE(d.Ticks(m, 12).empty());   // rows 1 and 2: inside the run
             // Row 3: an event again (no instrument: the volume is refreshed, then a slide by 0).
             EXPECT_EQ(d.Tick(m).size(), 4u);
             EXPECT_EQ(d.Ticks(m, 5).size(), 10u);
             tn15::PlayerStop(m, d.engine);
         });
}

// Without an instrument nothing may reach the chip, yet the note is still stored in the channel's
// state. Twelve ticks take in the row ticks of rows 0 and 1.
TEST_F(PlayerTest, ANoteWithoutAnInstrumentStaysSilent) {
    Play(OneChannel(6, Rows({Event(kA, 4, 0, 0, 0), Event(kC, 5, 0, 0, 0), Gap(62)})),
         [&](Machine& m, TickDriver& d) {
             EXPECT_TRUE(d.Ticks(m, 12).empty());
             EXPECT_EQ(d.state.channels[6].note, kC);  // taken, but never sounded
             tn15::PlayerStop(m, d.engine);
         });
}

// Two channels tell which order position and row a row tick played: channel 0 sounds a note
// per row, channel 1 a note per pattern.
constexpr uint8_t kPatterns = 4;

// Row r carries note r % 12 + 1 of octave r / 12, so the 64 rows have 64 different pitches; row 63
// is D sharp of octave 5. PlayedAt searches with the same formula, and the two must change
// together.
std::vector<uint8_t> RowMarkerTrack() {
    std::vector<uint8_t> rows;
    for (uint8_t r = 0; r < 64; ++r) {
        const auto e = Event(static_cast<uint8_t>(r % 12 + 1), static_cast<uint8_t>(r / 12), 1, 0, 0);
        rows.insert(rows.end(), e.begin(), e.end());
    }
    return rows;
}

// The four patterns are always present, and a smaller song_length just ends the order early. That
// lets a test place a jump target that exists in the module but lies outside the song. Pattern p
// is marked by note p + 1 of octave 7 in its row 0.
ModulePlan MarkedSong(uint8_t song_length) {
    ModulePlan plan = SilentModule();
    plan.instruments[0] = TestInstrument(1, true);
    plan.song_length = song_length;
    plan.order = {0, 1, 2, 3};
    plan.patterns.assign(kPatterns, {});
    plan.tracks.push_back({1, RowMarkerTrack()});
    for (uint8_t p = 0; p < kPatterns; ++p) {
        plan.tracks.push_back({static_cast<uint16_t>(10 + p),
                               Rows({Event(static_cast<uint8_t>(p + 1), 7, 1, 0, 0), Gap(63)})});
        plan.patterns[p][0] = 1;
        plan.patterns[p][1] = static_cast<uint16_t>(10 + p);
    }
    return plan;
}

struct Place {
    int pattern, row;
    bool operator==(const Place&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Place& p) {
    return os << "(" << p.pattern << ", " << p.row << ")";
}

// Where a row tick's notes say it is; the pattern is known only at its row 0.
Place PlayedAt(const std::vector<RegWrite>& writes) {
    // -1000 matches no pitch, so a tick without a note on channel 0 comes back as row -1.
    const int row_pitch = PitchWritten(writes, 0).value_or(-1000);
    const auto pattern_pitch = PitchWritten(writes, 1);
    int row = -1;
    for (int r = 0; r < 64; ++r) {
        if (PitchOf(static_cast<uint8_t>(r % 12 + 1), static_cast<uint8_t>(r / 12)) == row_pitch) row = r;
    }
    int pattern = -1;
    for (int p = 0; p < kPatterns; ++p) {
        if (pattern_pitch && PitchOf(static_cast<uint8_t>(p + 1), 7) == *pattern_pitch) pattern = p;
    }
    return {pattern, row};
}

// Adds a track that is empty but for one effect at the given row and hangs it into one channel of
// one pattern. The gaps before and after make up the 64 rows and are left out when they would be
// empty, at row 0 and row 63.
void PutJump(ModulePlan& plan, uint8_t pattern, uint8_t channel, uint8_t row, uint8_t effect,
             uint8_t parameter) {
    // Counting up from 100 keeps these numbers apart from 1 and 10 to 13, which MarkedSong uses.
    const uint16_t number = static_cast<uint16_t>(100 + plan.tracks.size());
    std::vector<uint8_t> rows;
    if (row > 0) rows = Gap(row);
    const auto e = Event(0, 0, 0, effect, parameter);
    rows.insert(rows.end(), e.begin(), e.end());
    const auto rest = Gap(static_cast<uint8_t>(63 - row));
    if (row < 63) rows.insert(rows.end(), rest.begin(), rest.end());
    plan.tracks.push_back({number, rows});
    plan.patterns[pattern][channel] = number;
}

// Effect 5 jumps to an order position, and one at or beyond the song length leads to position 0.
// Effect 6 goes to the next position at the row in the low six bits: 70 & 63 = 6. Past the last
// position that row is dropped and the song starts at (0, 0). A pattern of -1 means the landing
// row is not 0, where no pattern marker sounds.
TEST_F(PlayerTest, JumpsAndBreaks) {
    struct Case {
        const char* what;
        uint8_t song_length;
        uint8_t pattern, row;  // where the jump sits
        std::vector<std::pair<uint8_t, uint8_t>> effects;  // (effect, parameter) on channels 2, 3..
        Place next;
    };
    const Case cases[] = {
        {"jump", 4, 0, 2, {{5, 2}}, {2, 0}},
        {"jump to the last position", 4, 0, 2, {{5, 3}}, {3, 0}},
        {"jump beyond the song", 3, 0, 2, {{5, 3}}, {0, 0}},
        {"jump far beyond", 4, 1, 5, {{5, 127}}, {0, 0}},
        {"break", 4, 0, 2, {{6, 70}}, {-1, 6}},
        {"break keeps the row below 64", 4, 0, 2, {{6, 127}}, {-1, 63}},
        {"break at the last position", 3, 2, 9, {{6, 70}}, {0, 0}},
        {"break to row 0", 4, 1, 9, {{6, 0}}, {2, 0}},
        {"the highest channel wins", 4, 0, 2, {{5, 3}, {5, 1}}, {1, 0}},
        {"a break after a jump", 4, 0, 2, {{5, 3}, {6, 4}}, {-1, 4}},
    };
    for (const Case& c : cases) {
        ModulePlan plan = MarkedSong(c.song_length);
        for (size_t i = 0; i < c.effects.size(); ++i) {
            // Effects go on channels 2, 3 and up, in list order, since the channels are handled
            // from low to high and a later effect overrides an earlier one.
            PutJump(plan, c.pattern, static_cast<uint8_t>(2 + i), c.row, c.effects[i].first,
                    c.effects[i].second);
        }
        Play(plan, [&](Machine& m, TickDriver& d) {
            d.Ticks(m, 5);
            // A whole pattern lasts 6 * 64 = 384 ticks, so these waits stop just before the jump's
            // row tick.
            for (uint8_t p = 0; p < c.pattern; ++p) d.Ticks(m, 6 * 64);
            d.Ticks(m, 6 * c.row);
            const Place jump_row = PlayedAt(d.Tick(m));
            EXPECT_EQ(jump_row.row, c.row) << c.what;
            d.Ticks(m, 5);
            EXPECT_EQ(PlayedAt(d.Tick(m)), c.next) << c.what;
            tn15::PlayerStop(m, d.engine);
        });
    }
}

// Starting a pattern in the middle means reading past earlier rows without playing them. Channel 4
// has a run over rows 0 to 2, so entering at row 2 must leave one empty row of it before the note
// in row 3.
TEST_F(PlayerTest, ABreakToARowSkipsRunsAndStopsTickActionsForTheRestOfTheRow) {
    ModulePlan plan = MarkedSong(4);
    PutJump(plan, 0, 2, 1, 6, 2);
    // Channel 3 slides on in the jump's row; channel 4 of the next pattern starts inside a run.
    plan.tracks.push_back({50, Rows({Gap(1), Event(kA, 4, 1, 1, 20), Gap(62)})});
    plan.tracks.push_back({51, Rows({Gap(3), Event(kC, 2, 1, 0, 0), Gap(60)})});
    plan.patterns[0][3] = 50;
    plan.patterns[1][4] = 51;
    Play(plan, [&](Machine& m, TickDriver& d) {
        d.Ticks(m, 11);
        EXPECT_EQ(PlayedAt(d.Tick(m)).row, 1);
        // Channel 3 would write two registers on each of these ticks if its slide went on, so
        // silence shows that the break ended the row's effects.
        EXPECT_TRUE(d.Ticks(m, 5).empty());
        EXPECT_FALSE(PitchWritten(d.Tick(m), 4).has_value());  // row 2: inside the run
        d.Ticks(m, 5);
        EXPECT_EQ(PitchWritten(d.Tick(m), 4), PitchOf(kC, 2));  // row 3
        EXPECT_EQ(d.state.order_position, 1);
        tn15::PlayerStop(m, d.engine);
    });
}

// A song length of 0 behaves like 1: pattern 0 repeats.
TEST_F(PlayerTest, SongLoopsAfterItsLastPosition) {
    for (uint8_t length : {0, 1, 2}) {
        Play(MarkedSong(length), [&](Machine& m, TickDriver& d) {
            d.Ticks(m, 5);
            std::vector<int> patterns;
            for (int p = 0; p < 3; ++p) {
                patterns.push_back(PlayedAt(d.Tick(m)).pattern);
                // The row tick above was the first of the pattern's 384 ticks; the other 383 lead
                // up to the next pattern's first row.
                d.Ticks(m, 6 * 64 - 1);
            }
            const std::vector<int> expected =
                length == 2 ? std::vector<int>{0, 1, 0} : std::vector<int>{0, 0, 0};
            EXPECT_EQ(patterns, expected) << "song length " << int(length);
            tn15::PlayerStop(m, d.engine);
        });
    }
}

// Parameters from 32 up set the tempo in ticks a second, with the divisor cut to a whole number:
// 1193182 / 32 gives 37286. Values 1 to 31 set the ticks per row and leave the timer alone, and 0
// sets the divisor 0xFFFF with the speed unchanged.
TEST_F(PlayerTest, SpeedAndTempo) {
    struct Case {
        uint8_t parameter;
        std::vector<uint16_t> divisors;
        uint8_t speed;
    };
    const Case cases[] = {
        {50, {23863}, 6}, {0, {0xFFFF}, 6}, {100, {11931}, 6}, {32, {37286}, 6},
        {127, {9395}, 6}, {3, {}, 3},       {31, {}, 31},      {1, {}, 1},
    };
    for (const Case& c : cases) {
        Play(OneChannel(0, Rows({Event(kA, 2, 1, 7, c.parameter), Event(kC, 3, 1, 0, 0), Gap(62)})),
             [&](Machine& m, TickDriver& d) {
                 // Drops the divisor set at the start, so only the effect's own shows up.
                 ClearCallLog(m);
                 d.Ticks(m, 6);
                 EXPECT_EQ(TimerDivisors(m), c.divisors) << int(c.parameter);
                 // The row of the speed change already lasts the new number of ticks.
                 int ticks = 1;
                 while (!PitchWritten(d.Tick(m), 0).has_value()) ++ticks;
                 EXPECT_EQ(ticks, c.speed) << int(c.parameter);
                 EXPECT_EQ(d.state.speed, c.speed);
                 tn15::PlayerStop(m, d.engine);
             });
    }
}

// The 200 ms cover the up to 55 ms of the old timer count and the five further 20 ms ticks before
// row 0 sets the tempo, about 155 ms in all.
TEST_F(PlayerTest, TempoChangesTheInterruptRate) {
    const ModulePlan plan = OneChannel(0, Rows({Event(0, 0, 0, 7, 100), Gap(63)}));
    const auto module = BuildModule(plan);
    RunOn(*machine_, [&](Machine& m) {
        tn15::PlayerEngine engine;
        tn15::PlayerState state;
        tn15::PlayerStart(m, engine, {module.data(), static_cast<uint16_t>(module.size())}, state);
        Delay(m, 200);
        const uint32_t before = TimerInterruptCount(m);
        Delay(m, 1000);
        EXPECT_NEAR(TimerInterruptCount(m) - before, 100, 1);
        tn15::PlayerStop(m, engine);
    });
}

// The timer and handler are still installed without a chip, but a tick must neither write to the
// data port 0x389 nor move the song on.
TEST_F(PlayerTest, WithoutAChipEveryTickReturnsAtOnce) {
    auto machine = MakeMachine(false, true);
    const auto module = BuildModule(OneChannel(0, Rows({Event(kA, 4, 1, 1, 1), Gap(63)})));
    RunOn(*machine, [&](Machine& m) {
        tn15::PlayerEngine engine;
        tn15::PlayerState state;
        tn15::PlayerStart(m, engine, {module.data(), static_cast<uint16_t>(module.size())}, state);
        ClearCallLog(m);
        const uint32_t before = TimerInterruptCount(m);
        Delay(m, 500);
        EXPECT_GE(TimerInterruptCount(m) - before, 20u);  // the new rate starts at the next reload
        for (const ServiceCall& call : CallLog(m)) EXPECT_NE(call.service, "out/389");
        // At 50 Hz and speed 6, twenty ticks would have carried a playing song past row 0.
        EXPECT_EQ(state.row, 0);
        tn15::PlayerStop(m, engine);
    });
}

}  // namespace
