/*
 * Checks how tunes are fetched from a pack file, started, swapped and stopped, and how missing
 * cards and damaged modules are handled. The fixture writes a pack into a directory of its own and
 * builds a machine on it; Session reads the pack's directory before each body, as StartTune needs
 * it. One MusicState carries the current tune, the engine and the two heap blocks from call to
 * call. The tests look at that state, the free heap, vector 8 and the writes to tell whether a
 * tune runs and whether everything was given back.
 */
#include "tn15/music/amd_module.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "music_test_support.h"
#include "tn15/music/adlib.h"

namespace {

using namespace music_test;
using tn15::MusicState;
using tn15::PitchOf;

std::vector<PackMember> AllTunes() {
    std::vector<PackMember> members;
    // Tunes are numbered from 1, so tune t ends up at members[t - 1].
    for (uint8_t t = 1; t <= tn15::kTuneCount; ++t) {
        members.push_back({std::string(tn15::TuneFiles[t].member), TuneModule(t)});
    }
    return members;
}

class TuneLoaderTest : public ::testing::Test {
protected:
    // The defaults let GoogleTest build the plain fixture; derived fixtures pass other members or
    // no card. The pack is written before the machine is made on its directory.
    explicit TuneLoaderTest(std::vector<PackMember> members = AllTunes(), bool card = true)
        : dir_(TestDirectory()) {
        WritePack(dir_, members);
        machine_ = MakeMachine(card, true, dir_);
    }
    ~TuneLoaderTest() override { std::filesystem::remove_all(dir_); }

    void Session(const std::function<void(Machine&)>& body) {
        RunOn(*machine_, [&](Machine& m) {
            ReadPackDirectory(m, pack_);
            body(m);
        });
    }
    // The note the running tune sounded on channel 0 within its first rows.
    std::optional<int> PitchAfter(Machine& m, uint32_t delay_ms) {
        // Empties the record first, so a note of the tune played before cannot be taken for this
        // one's.
        TakeWrites(m);
        Delay(m, delay_ms);
        return PitchWritten(TakeWrites(m), 0);
    }

    std::string dir_;
    MachinePtr machine_;
    PackDirectory pack_;
    MusicState music_;
};

TEST_F(TuneLoaderTest, StartTunePlaysTheTuneFromThePack) {
    Session([&](Machine& m) {
        const InterruptVector bios = GetIntVec(m, 8);
        const uint32_t heap_before = HeapMemAvail(m);
        tn15::StartTune(m, pack_, music_, 3);
        EXPECT_EQ(music_.current_tune, 3);
        EXPECT_EQ(GetIntVec(m, 8).handler, &tn15::TimerHandler);
        EXPECT_LT(HeapMemAvail(m), heap_before);
        // The tunes differ in their first note: tune t opens with note t of octave 2, so the pitch
        // tells which module was loaded.
        EXPECT_EQ(PitchAfter(m, 150), PitchOf(3, 2));

        // Starting it again changes nothing: no reset, the song goes on where it was.
        const uint8_t row = music_.engine.state->row;
        ClearCallLog(m);
        tn15::StartTune(m, pack_, music_, 3);
        for (const ServiceCall& call : CallLog(m)) EXPECT_NE(call.service, "out/389");
        EXPECT_EQ(music_.engine.state->row, row);

        tn15::StartTune(m, pack_, music_, 8);
        EXPECT_EQ(music_.current_tune, 8);
        EXPECT_EQ(PitchAfter(m, 150), PitchOf(8, 2));

        ClearCallLog(m);
        // Tune 0 means silence. It must undo the whole start: both blocks freed, the vector and
        // divisor restored, the key released. The exact heap comparison also covers the change
        // from tune 3 to 8, which would show a block left behind.
        tn15::StartTune(m, pack_, music_, 0);
        EXPECT_EQ(music_.current_tune, tn15::kSilent);
        EXPECT_EQ(HeapMemAvail(m), heap_before);
        EXPECT_EQ(music_.module_block, nullptr);
        EXPECT_EQ(music_.state_block, nullptr);
        EXPECT_EQ(music_.module_size_bytes, 0);
        EXPECT_EQ(GetIntVec(m, 8).handler, bios.handler);
        EXPECT_EQ(GetIntVec(m, 8).context, bios.context);
        EXPECT_EQ(TimerDivisors(m), (std::vector<uint16_t>{0xFFFF}));
        EXPECT_EQ(LastValue(TakeWrites(m), 0xB0), 0x00);  // keyed off

        const uint32_t bios_ticks = PeekBda32(m, 0x6C);
        Delay(m, 500);
        EXPECT_GT(PeekBda32(m, 0x6C), bios_ticks);
    });
}

TEST_F(TuneLoaderTest, SilenceWhileSilentDoesNothing) {
    Session([&](Machine& m) {
        ClearCallLog(m);
        tn15::StartTune(m, pack_, music_, 0);
        EXPECT_EQ(music_.current_tune, tn15::kSilent);
        for (const ServiceCall& call : CallLog(m)) {
            // rfind with position 0 tests for a prefix, so no port at all may be written, neither
            // the card's nor the timer's.
            EXPECT_NE(call.service.rfind("out/", 0), 0u) << call.service;
        }
    });
}

TEST_F(TuneLoaderTest, StartUpPicksOneOfTheMagazinesOwnTunes) {
    Session([&](Machine& m) {
        tn15::StartMusic(m, pack_, music_);
        // Only the range is checked, since the choice within it is left open.
        EXPECT_GE(music_.current_tune, 1);
        EXPECT_LE(music_.current_tune, tn15::kOwnTuneCount);
        tn15::StartTune(m, pack_, music_, 0);
    });
}

class NoCardTest : public TuneLoaderTest {
protected:
    NoCardTest() : TuneLoaderTest(AllTunes(), false) {}
};

TEST_F(NoCardTest, WithoutACardThereIsNoMusicForTheWholeRun) {
    Session([&](Machine& m) {
        const InterruptVector bios = GetIntVec(m, 8);
        tn15::StartMusic(m, pack_, music_);
        EXPECT_EQ(music_.current_tune, tn15::kNoCard);
        tn15::StartTune(m, pack_, music_, 0);
        // Asking for silence must not turn kNoCard into kSilent, or a later call would take the
        // card as present.
        EXPECT_EQ(music_.current_tune, tn15::kNoCard);
        EXPECT_EQ(GetIntVec(m, 8).handler, bios.handler);
    });
}

// Index i damages tune i + 1; the tunes from 5 up stay whole.
std::vector<PackMember> DamagedTunes() {
    auto members = AllTunes();
    members[0].bytes.resize(1000);  // shorter than the fixed tables
    members[1].bytes[933] = 200;    // a pattern table longer than the module
    members[2].bytes.resize(1092);  // the tables and the track count: plays, silently
    // Only the low 16 bits of a member's size count: this one reads as its first 1,142 bytes.
    members[3].bytes.resize(65536 + 1142, 0xEE);
    return members;
}

class DamagedTuneTest : public TuneLoaderTest {
protected:
    DamagedTuneTest() : TuneLoaderTest(DamagedTunes()) {}
};

TEST_F(DamagedTuneTest, AModuleShorterThanItsTablesIsRefused) {
    Session([&](Machine& m) {
        const InterruptVector bios = GetIntVec(m, 8);
        const uint32_t heap_before = HeapMemAvail(m);
        for (uint8_t tune : {1, 2}) {
            // A sound tune runs first, so a refusal is seen to stop it and free its memory, not
            // just to decline the new one.
            tn15::StartTune(m, pack_, music_, 5);
            tn15::StartTune(m, pack_, music_, tune);
            EXPECT_EQ(music_.current_tune, tn15::kSilent) << int(tune);
            EXPECT_EQ(HeapMemAvail(m), heap_before);
            EXPECT_EQ(GetIntVec(m, 8).handler, bios.handler);
        }
        tn15::StartTune(m, pack_, music_, 3);
        EXPECT_EQ(music_.current_tune, 3);
        // 300 ms is well past the time of the first row, so the missing note means an empty song
        // and not a late one.
        EXPECT_EQ(PitchAfter(m, 300), std::nullopt);

        tn15::StartTune(m, pack_, music_, 4);
        EXPECT_EQ(music_.current_tune, 4);
        EXPECT_EQ(music_.module_size_bytes, 1142);
        EXPECT_EQ(PitchAfter(m, 150), PitchOf(4, 2));
        tn15::StartTune(m, pack_, music_, 0);
        EXPECT_EQ(HeapMemAvail(m), heap_before);
    });
}

}  // namespace
