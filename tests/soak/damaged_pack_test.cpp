// Damaged packs end to end: a pack cut short or with a member past its end ends either edition
// silently with exit code 0, the screen back in text mode and the reason on the host's standard
// error; a one-byte article, a picture whose header claims 65535 x 65535 and a module whose order
// list names missing patterns are shown or played as far as they go, and the program goes on.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <memory>

#include "soak_driver.h"
#include "tn15/article.h"
#include "tn15/gfx/pcx_viewer.h"
#include "tn15/main_loop.h"
#include "tn15/music/amd_layout.h"
#include "tn15/music/amd_module.h"
#include "tn15/state.h"
#include "tn15/tn15.h"
#include "tn15b/article_reader.h"
#include "tn15b/picture_viewer.h"
#include "tn15b/startup.h"
#include "tn15b/text_state.h"
#include "tn15b/tn15b.h"

namespace {

using namespace soak;

struct Exe {
    int exit_code = -1;
    std::string standard_error;
};

// Holds one directory and one member list per test. SetUp builds the list but writes no pack, so a
// test has to call WritePack or Replace before it starts a program on the directory.
class DamagedPackTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::path(::testing::TempDir()) /
               ("tn_damaged_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        members_ = SoakIssue(TN_PACK_FILE, std::filesystem::path(TN_SOURCE_DIR) / "fuzz/corpus/tune_text/tune_small.txt");
    }
    void TearDown() override {
        if (!HasFailure()) std::filesystem::remove_all(dir_);
    }

    void WritePack(const std::vector<uint8_t>& pack) { fixture::WriteFile(dir_ / "TN15.DAT", pack); }
    // Changes the list in place and rebuilds the whole pack from it, so successive calls add up. A
    // name that no member has changes nothing, and the pack is written all the same.
    void Replace(const std::string& name, std::vector<uint8_t> bytes) {
        for (fixture::Member& member : members_)
            if (member.name == name) member.bytes = bytes;
        WritePack(fixture::BuildPack(members_));
    }

    // The program as a user starts it, headless with a script.
    Exe RunExe(const std::string& exe, const std::string& arguments, const std::string& script) {
        fixture::WriteFile(dir_ / "script.txt", {script.begin(), script.end()});
        const std::string command = exe + " --headless --seed 5 --time-limit 60000 --dir " + dir_.string() +
                                    " --script " + (dir_ / "script.txt").string() + " " + arguments +
                                    " 2>" + (dir_ / "stderr.txt").string();
        const int status = std::system(command.c_str());
        const std::vector<uint8_t> err = fixture::ReadFile(dir_ / "stderr.txt");
        // std::system gives back a wait status, not the exit code: on Linux an exit with 1 arrives
        // as 256. WEXITSTATUS has a meaning only after WIFEXITED, and the -1 otherwise cannot pass
        // for the 0 the tests expect.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::string(err.begin(), err.end())};
    }

    MachinePtr NewMachine(bool graphics) {
        MachineConfig config;
        config.dir = dir_.string();
        config.vesa = graphics;
        config.seed_set = true;
        config.seed = 5;
        config.time_limit_ms = 600'000;
        return CreateMachine(config);
    }

    std::filesystem::path dir_;
    std::vector<fixture::Member> members_;
    Driver driver_;
};

// The callback handed to RunProgram captures nothing, so the body reaches it through a static
// pointer. That pointer refers to the caller's object, which lives until RunBody returns; a
// RunBody started inside a body would replace it.
RunOutcome RunBody(Machine& m, const std::function<void(Machine&)>& body) {
    static const std::function<void(Machine&)>* current = nullptr;
    current = &body;
    return RunProgram(m, [](Machine& machine, const std::vector<std::string>&) { (*current)(machine); }, {});
}

// Stores the low byte first: 0x1234 at 8 puts 0x34 at 8 and 0x12 at 9. Nothing checks the range,
// so at + 1 must lie inside the vector.
void PutWord(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

// A PCX whose header claims Xmax = Ymax = 65535, with a little image data and a palette.
std::vector<uint8_t> HugePicture() {
    // The data stays that of a 64 x 32 picture; just the header words for Xmax (8), Ymax (10) and
    // bytes per line (66) change, so the data ends long before the claimed picture does.
    std::vector<uint8_t> bytes = fixture::TitlePicture(64, 32, 2);
    PutWord(bytes, 8, 0xFFFF);
    PutWord(bytes, 10, 0xFFFF);
    PutWord(bytes, 66, 0xFFFF);
    return bytes;
}

std::vector<uint8_t> Member(const std::vector<fixture::Member>& members, const std::string& name) {
    for (const fixture::Member& member : members)
        if (member.name == name) return member.bytes;
    return {};
}

// Key-on bits written to B0h-B8h: a module that plays notes sets them.
int KeyOns(const std::vector<OplRegWrite>& writes) {
    int count = 0;
    // Counts writes, not notes: 0x31 to B3h adds one, and so does writing it again, while 0x11
    // adds none because bit 0x20 is clear.
    for (const OplRegWrite& w : writes)
        if (w.reg >= 0xB0 && w.reg <= 0xB8 && (w.value & 0x20) != 0) ++count;
    return count;
}

// Puts four packs through four starts: both main functions on a machine in this process, where the
// reason comes back in the outcome, then both executables, where it has to reach standard error.
// The exit code is 0 throughout, so the reason is what tells the kinds of damage apart.
TEST_F(DamagedPackTest, CutOrOverrunningPacksEndSilentlyWithTheReasonOnStandardError) {
    const std::vector<uint8_t> whole = fixture::BuildPack(members_);
    std::vector<uint8_t> overrun = whole;
    // The last entry's size word made a byte longer than the file holds.
    const size_t last_entry = kPackHeaderBytes + kPackEntryBytes * (members_.size() - 1);
    overrun[last_entry + 17] = static_cast<uint8_t>(overrun[last_entry + 17] + 1);
    struct Case {
        const char* what;
        std::vector<uint8_t> pack;
        const char* reason;
    };
    // The cuts end at different depths, so different checks stop the reader: nine bytes are too
    // few for the signature, 100 end inside the directory, and half the file keeps the directory
    // but loses members it points to.
    const Case cases[] = {
        {"cut inside the directory", {whole.begin(), whole.begin() + 100}, "directory runs past the end"},
        {"cut inside the members", {whole.begin(), whole.begin() + whole.size() / 2}, "beyond the end of the file"},
        {"a member running past the end", overrun, "beyond the end of the file"},
        {"cut inside the signature", {whole.begin(), whole.begin() + 9}, "wrong signature"},
    };
    for (const Case& c : cases) {
        WritePack(c.pack);
        for (bool graphics : {true, false}) {
            MachinePtr m = NewMachine(graphics);
            driver_.Attach(*m);
            const RunOutcome outcome = RunProgram(*m, graphics ? tn15::Tn15Main : tn15b::Tn15bMain, {"S", "N"});
            EXPECT_EQ(outcome.exit_code, 0) << c.what;
            EXPECT_NE(outcome.reason.find(c.reason), std::string::npos) << c.what << ": " << outcome.reason;
            EXPECT_EQ(CurrentVideoMode(*m), 3) << c.what;
        }
        const Exe tn15 = RunExe(TN15_EXE, "", "wait 500\nkey Enter\nwait 500\nquit\n");
        EXPECT_EQ(tn15.exit_code, 0) << c.what;
        EXPECT_NE(tn15.standard_error.find(c.reason), std::string::npos) << c.what << ": " << tn15.standard_error;
        const Exe tn15b = RunExe(TN15B_EXE, "S N", "wait 500\nquit\n");
        EXPECT_EQ(tn15b.exit_code, 0) << c.what;
        EXPECT_NE(tn15b.standard_error.find(c.reason), std::string::npos) << c.what << ": " << tn15b.standard_error;
    }
}

TEST_F(DamagedPackTest, AOneByteArticleReadsAsOneLineInBothEditions) {
    const uint8_t item = fixture::ArticleItems().front();
    const std::string member = fixture::ArticleMemberName(item);
    // Articles are stored scrambled, so the byte written is the table's entry for 'X' and not 'X'
    // itself. The text edition has to turn it back, since its screen is read below for a plain X.
    Replace(member, {UnscrambleTable['X']});

    MachinePtr m = NewMachine(true);
    driver_.Attach(*m);
    driver_.Keys({key::kEnter, key::kSpace});
    Frame reading;
    int16_t lines = 0;
    const RunOutcome outcome = RunBody(*m, [&](Machine& machine) {
        auto state = std::make_unique<tn15::Tn15State>();
        bool settings_ready = false;
        tn15::StartUp(machine, *state, settings_ready);
        // Taken after StartUp, so that its lasting allocations do not count and the comparison
        // below covers the reader alone.
        const uint32_t heap = HeapMemAvail(machine);
        driver_.Keys({key::kPgDn, key::kEnd, key::kDown, key::kUp, key::kHome});
        driver_.Pause(200);
        // The driver leaves at least 40 ms between keys, so the five keys and the 200 ms pause
        // need about 400 ms when the reader takes them promptly. The frame is captured at 2 s,
        // before the Esc that ends LoadArticle; no queued key would end it.
        ScheduleHostWork(machine, MachineTimeUs(machine) + 2'000'000, [&](Machine& mm) {
            reading = CaptureFrame(mm);
            PushKey(mm, key::kEsc);
        });
        tn15::LoadArticle(machine, *state, member, item, true, 1);
        EXPECT_EQ(HeapMemAvail(machine), heap);
        EXPECT_EQ(CurrentVideoMode(machine), 0x100);
        lines = state->article.count;
    });
    EXPECT_TRUE(outcome.reason.empty()) << outcome.reason;
    EXPECT_EQ(reading.width, 640);
    EXPECT_EQ(reading.height, 400);

    MachinePtr text = NewMachine(false);
    // A driver of its own: driver_ keeps the time of its next step by the first machine's clock,
    // which could hold keys back on a machine whose clock is behind that.
    Driver text_driver;
    text_driver.Attach(*text);
    std::string first_line;
    const RunOutcome text_outcome = RunBody(*text, [&](Machine& machine) {
        auto state = std::make_unique<tn15b::Tn15bState>(machine);
        ReadPackDirectory(machine, state->pack);
        tn15b::StartUp(*state, {"S", "N", "1"});
        const uint32_t heap = HeapMemAvail(machine);
        text_driver.Keys({key::kPgDn, key::kEnd, key::kDown, key::kUp});
        ScheduleHostWork(machine, MachineTimeUs(machine) + 2'000'000, [&](Machine& mm) {
            const std::span<uint8_t> screen = SegmentMemory(mm, 0xB800);
            // Text memory has two bytes per cell, the character first, and 80 cells per row. Cells
            // 80 to 82, at offsets 160, 162 and 164, are the start of the second row; the two
            // blanks expected after the X show that nothing follows it.
            for (int column = 0; column < 3; ++column) first_line += static_cast<char>(screen[2 * (80 + column)]);
            PushKey(mm, key::kEsc);
        });
        tn15b::OpenArticle(*state, member, item, true, 1);
        EXPECT_EQ(HeapMemAvail(machine), heap);
    });
    EXPECT_TRUE(text_outcome.reason.empty()) << text_outcome.reason;
    EXPECT_EQ(first_line, "X  ");
}

TEST_F(DamagedPackTest, APictureClaiming65535By65535IsCutToTheScreen) {
    const PicturePlacement& placement = kIssuePlacements[1];
    Replace(std::string(PlacementPictureName(1)), HugePicture());
    Replace("SCROLL2.PCX", HugePicture());
    Replace("AAA7.PCX", HugePicture());

    MachinePtr m = NewMachine(true);
    driver_.Attach(*m);
    driver_.Keys({key::kEnter, key::kSpace});
    Frame shown;
    const RunOutcome outcome = RunBody(*m, [&](Machine& machine) {
        auto state = std::make_unique<tn15::Tn15State>();
        bool settings_ready = false;
        tn15::StartUp(machine, *state, settings_ready);
        const uint32_t heap = HeapMemAvail(machine);
        uint8_t mode = tn15::kPictureModeNone;
        ScheduleHostWork(machine, MachineTimeUs(machine) + 1'000'000, [&](Machine& mm) {
            shown = CaptureFrame(mm);
            PushKey(mm, key::kSpace);
        });
        tn15::ShowPicture(machine, state->display, state->pack, "SCROLL2.PCX", true, mode);
        EXPECT_EQ(mode, tn15::kPictureMode101h);

        tn15::LoadArticlePicture(machine, *state, 1);
        EXPECT_EQ(state->loaded_picture.strip_count, 0) << "a picture larger than 320 x 208 shows nothing";
        tn15::FreeLoadedPicture(machine, *state);
        EXPECT_EQ(HeapMemAvail(machine), heap);
        driver_.Keys({key::kDown, key::kPgDn, key::kUp, key::kEsc});
        tn15::LoadArticle(machine, *state, fixture::ArticleMemberName(placement.item), placement.item, true,
                          std::max(1, placement.first_line - 1));
        EXPECT_TRUE(driver_.Done());
        EXPECT_EQ(HeapMemAvail(machine), heap);
    });
    EXPECT_TRUE(outcome.reason.empty()) << outcome.reason;
    EXPECT_EQ(shown.width, 640);
    EXPECT_EQ(shown.height, 480);

    MachinePtr text = NewMachine(false);
    Driver text_driver;
    text_driver.Attach(*text);
    const RunOutcome text_outcome = RunBody(*text, [&](Machine& machine) {
        auto state = std::make_unique<tn15b::Tn15bState>(machine);
        ReadPackDirectory(machine, state->pack);
        text_driver.Keys({key::kSpace});
        tn15b::ShowPicture(*state, "AAA7.PCX", true);
        EXPECT_TRUE(text_driver.Done());
        EXPECT_EQ(CurrentVideoMode(machine), 3);
    });
    EXPECT_TRUE(text_outcome.reason.empty()) << text_outcome.reason;
}

TEST_F(DamagedPackTest, AModuleNamingMissingPatternsPlaysSilence) {
    std::vector<uint8_t> module = Member(members_, "KAKUKK2.AMD");
    // Member returns an empty vector for a missing name; stopping here keeps the order list writes
    // below inside the module.
    ASSERT_GT(module.size(), size_t{tn15::kOrderListOffset + 4});
    const uint8_t highest = module[tn15::kHighestPatternOffset];
    // With a highest pattern of 5 the three orders become 6, 7 and 8, and the song length of 3
    // limits the song to them.
    module[tn15::kSongLengthOffset] = 3;
    for (int i = 0; i < 3; ++i) module[tn15::kOrderListOffset + i] = static_cast<uint8_t>(highest + 1 + i);
    // Start-up chooses the tune, so the module goes in under every tune's name.
    for (int tune = 1; tune <= tn15::kTuneCount; ++tune) Replace(std::string(tn15::TuneFiles[tune].member), module);

    MachinePtr m = NewMachine(true);
    // Otherwise the driver's tick would drain the writes into its own buffer every 20 ms, and the
    // count at the end would miss them.
    driver_.KeepOplWrites();
    driver_.Attach(*m);
    driver_.Keys({key::kEnter, key::kSpace});
    std::vector<OplRegWrite> writes;
    const RunOutcome outcome = RunBody(*m, [&](Machine& machine) {
        auto state = std::make_unique<tn15::Tn15State>();
        bool settings_ready = false;
        tn15::StartUp(machine, *state, settings_ready);
        EXPECT_GE(state->music.current_tune, 1);
        EXPECT_LE(state->music.current_tune, tn15::kOwnTuneCount);
        DrainOplWrites(machine, writes);
        writes.clear();
        for (int step = 0; step < 100; ++step) {
            Delay(machine, 50);
            DrainOplWrites(machine, writes);
        }
        tn15::StartTune(machine, state->pack, state->music, 7);
        for (int step = 0; step < 100; ++step) {
            Delay(machine, 50);
            DrainOplWrites(machine, writes);
        }
        // Silence alone would also pass if no player ran. The two loops last 10 s, which at the
        // BIOS rate of 18.2 interrupts a second gives about 182, so more than 400 points to a
        // timer sped up for the music.
        EXPECT_GT(TimerInterruptCount(machine), 400u) << "the player runs from the timer";
    });
    EXPECT_TRUE(outcome.reason.empty()) << outcome.reason;
    EXPECT_EQ(KeyOns(writes), 0);
}

}  // namespace
