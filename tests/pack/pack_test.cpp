/*
 * Checks the text scrambling, the reading of the pack's directory and the opening of its members,
 * mostly by building a small pack, damaging it where needed, and reading it on an emulated
 * machine. The fixture gives each test its own directory, and every machine it creates works on
 * that directory, so a PackDirectory read on one machine can be used on the next. A pack that
 * cannot be used ends the emulated program, so tests learn of it from the run's outcome and from
 * flags set after the call. The last test decodes damaged bytes directly, without a machine.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>

#include "machine/host_api.h"
#include "pack/pack.h"
#include "tests/support/fixture_issue.h"
#include "tests/support/run_on_machine.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

class PackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number and the test name together keep tests that run at the same time out
        // of each other's directory.
        dir_ = fs::temp_directory_path() /
               ("pack_test_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same process number may have left, since
        // TearDown did not run there.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    void WritePack(const std::vector<uint8_t>& bytes) { fixture::WriteFile(dir_ / "TN15.DAT", bytes); }

    // Inside the fixture this method hides the type of the same name, which is why the lambdas
    // write ::Machine.
    MachinePtr Machine() {
        MachineConfig config;
        config.dir = dir_.string();
        config.time_limit_ms = 10'000;
        return CreateMachine(config);
    }

    // Reads the directory on a fresh machine; the outcome tells whether the program went on.
    RunOutcome ReadDirectory(PackDirectory& dir) {
        MachinePtr m = Machine();
        bool went_on = false;
        RunOutcome outcome = fixture::RunOnMachine(*m, [&](::Machine& machine) {
            ReadPackDirectory(machine, dir);
            went_on = true;
        });
        // Callers take an empty reason as success, so a halt that gave none gets one here.
        if (!went_on && outcome.reason.empty()) outcome.reason = "halted without a reason";
        return outcome;
    }

    fs::path dir_;
};

TEST(ScrambleTableTest, IsAPermutationKeepingLineEndsInPlace) {
    // A set drops duplicates, so 256 distinct values prove that no two bytes map to the same one
    // and that an inverse table can exist.
    std::set<uint8_t> values(ScrambleTable.begin(), ScrambleTable.end());
    EXPECT_EQ(values.size(), 256u);
    EXPECT_EQ(ScrambleTable[0x0D], 0x0D);
    EXPECT_EQ(ScrambleTable[0x0A], 0x0A);
    for (int v = 0; v < 256; ++v) EXPECT_EQ(UnscrambleTable[ScrambleTable[v]], v);
}

TEST(DescrambleTextTest, EmptyAndOneByte) {
    EXPECT_EQ(DescrambleText("").length, 0);
    for (int b = 0; b < 256; ++b) {
        // Reversing a single byte changes nothing, so this shows the substitution alone; building
        // the string from a count and a character lets byte 0 through as well.
        const ShortString<80> plain = DescrambleText(std::string(1, static_cast<char>(b)));
        ASSERT_EQ(plain.length, 1);
        EXPECT_EQ(plain.chars[0], ScrambleTable[b]);
    }
}

TEST(DescrambleTextTest, ReversesSubstitutesAndKeepsEighty) {
    std::string plain;
    for (int i = 0; i < 100; ++i) plain.push_back(static_cast<char>('A' + i % 26));
    const std::string stored = ScrambleText(plain);
    EXPECT_NE(stored, plain);
    // Stored text runs backwards, so the first 80 plain characters come from stored positions 99
    // down to 20, and the first 20 stored bytes are dropped.
    EXPECT_EQ(AsView(DescrambleText(stored)), plain.substr(0, 80));
    EXPECT_EQ(AsView(DescrambleText(ScrambleText("TNTHINGS.DAT"))), "TNTHINGS.DAT");
    // The first stored byte is the last plain one.
    EXPECT_EQ(static_cast<uint8_t>(ScrambleText("AB")[0]), UnscrambleTable['B']);
}

TEST_F(PackTest, WrittenPackReadsBackByteExact) {
    // Covers the edges of an entry: a member without bytes and a name of twelve characters, the
    // longest the directory accepts.
    const std::vector<fixture::Member> members = {
        {"TNTHINGS.DAT", Bytes("things")}, {"EMPTY.DAT", {}}, {"1.PCX", Bytes("picture one")},
        {"ABCDEFGHIJKL", Bytes("twelve")}};
    WritePack(fixture::BuildPack(members));
    PackDirectory dir;
    const RunOutcome read = ReadDirectory(dir);
    ASSERT_TRUE(read.reason.empty()) << read.reason;
    ASSERT_EQ(dir.count, members.size());
    MachinePtr m = Machine();
    const RunOutcome run = fixture::RunOnMachine(*m, [&](::Machine& machine) {
        for (const fixture::Member& member : members) {
            DosHandle file = -1;
            const uint16_t entry = OpenPackMember(machine, dir, file, member.name);
            // The handle starts at -1, so an open that leaves it untouched fails here before
            // anything is read.
            ASSERT_GE(file, 0);
            EXPECT_EQ(AsView(dir.entries[entry].name), member.name);
            std::vector<uint8_t> bytes(dir.entries[entry].size_bytes);
            EXPECT_EQ(DosRead(machine, file, bytes), static_cast<int32_t>(bytes.size()));
            EXPECT_EQ(bytes, member.bytes) << member.name;
            DosClose(machine, file);
        }
    });
    EXPECT_TRUE(run.reason.empty()) << run.reason;
}

TEST_F(PackTest, SizeZeroMemberOpensAtItsOffset) {
    WritePack(fixture::BuildPack({{"EMPTY.DAT", {}}, {"NEXT.DAT", Bytes("N")}}));
    PackDirectory dir;
    ASSERT_TRUE(ReadDirectory(dir).reason.empty());
    MachinePtr m = Machine();
    fixture::RunOnMachine(*m, [&](::Machine& machine) {
        DosHandle file = -1;
        const uint16_t entry = OpenPackMember(machine, dir, file, "EMPTY.DAT");
        EXPECT_EQ(entry, 1);
        EXPECT_EQ(dir.entries[entry].size_bytes, 0u);
        // Positioned on the member: what follows is the next member's first byte.
        std::array<uint8_t, 1> next{};
        EXPECT_EQ(DosRead(machine, file, next), 1);
        EXPECT_EQ(next[0], 'N');
        DosClose(machine, file);
    });
}

TEST_F(PackTest, SearchIsExactAndTheLaterEntryWins) {
    WritePack(fixture::BuildPack({{"TWICE.DAT", Bytes("first")},
                                  {"ABCDEFGHIJKL", Bytes("12")},
                                  {"TWICE.DAT", Bytes("second")}}));
    PackDirectory dir;
    ASSERT_TRUE(ReadDirectory(dir).reason.empty());
    struct Case {
        std::string_view name;
        uint16_t entry;
    };
    // Entry 0 stands for not found, as entries count from 1. Case and trailing spaces matter, and
    // the 13-character name must not match by being cut to twelve.
    const Case cases[] = {
        {"TWICE.DAT", 3},       {"twice.dat", 0},     {"Twice.DAT", 0}, {"TWICE.DA", 0},
        {"TWICE.DAT ", 0},      {"ABCDEFGHIJKL", 2},  {"ABCDEFGHIJKLM", 0}, {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(FindPackMember(dir, c.name), c.entry) << c.name;
    MachinePtr m = Machine();
    fixture::RunOnMachine(*m, [&](::Machine& machine) {
        DosHandle file = -1;
        // Opening has to follow the same rule as the search: entry 3 is the one read, not entry 1
        // of the same name.
        OpenPackMember(machine, dir, file, "TWICE.DAT");
        std::array<uint8_t, 6> bytes{};
        DosRead(machine, file, bytes);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "second");
        DosClose(machine, file);
    });
}

TEST_F(PackTest, MissingMemberReturnsToTextModeAndEnds) {
    WritePack(fixture::BuildPack({{"A.DAT", Bytes("a")}}));
    PackDirectory dir;
    ASSERT_TRUE(ReadDirectory(dir).reason.empty());
    MachinePtr m = Machine();
    bool went_on = false;
    const RunOutcome outcome = fixture::RunOnMachine(*m, [&](::Machine& machine) {
        // Starts from a graphics mode, so that mode 3 at the end can only come from the failing
        // open.
        SetVideoMode(machine, 0x13);
        DosHandle file = -1;
        OpenPackMember(machine, dir, file, "a.dat");
        went_on = true;
    });
    EXPECT_FALSE(went_on);
    // The exit code is 0 even for this failure, so only the reason tells it from a normal end.
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_NE(outcome.reason.find("missing pack member a.dat"), std::string::npos) << outcome.reason;
    EXPECT_EQ(CurrentVideoMode(*m), 3);
}

std::vector<uint8_t> PackWithCount(uint16_t count) {
    std::vector<uint8_t> pack = fixture::BuildPack({{"A.DAT", Bytes("a")}});
    // The low byte of the count is stored XORed with the mask and the high byte as it is. Only the
    // count changes: the pack still holds one entry.
    pack[15] = static_cast<uint8_t>((count ^ CountMask) & 0xFF);
    pack[16] = static_cast<uint8_t>(count >> 8);
    return pack;
}

TEST_F(PackTest, UnusablePacksAreRefusedWithAReason) {
    const std::vector<uint8_t> good = fixture::BuildPack({{"A.DAT", Bytes("abc")}});
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool write = true;
    };
    std::vector<Case> cases;
    cases.push_back({"no pack at all", {}, false});
    cases.push_back({"empty file", {}});
    cases.push_back({"shorter than the header", {good.begin(), good.begin() + 10}});
    std::vector<uint8_t> wrong_signature = good;
    wrong_signature[14] = '!';
    cases.push_back({"wrong signature", wrong_signature});
    std::vector<uint8_t> lower_case = good;
    lower_case[0] = 't';
    cases.push_back({"signature in other case", lower_case});
    std::vector<uint8_t> many = PackWithCount(101);
    // Makes the file long enough for 101 entries, so that it is the count that breaks the limit
    // and not a directory running past the end.
    many.resize(kPackHeaderBytes + kPackEntryBytes * 101 + 10, 0);
    cases.push_back({"101 entries", many});
    cases.push_back({"directory past the end", PackWithCount(2)});
    std::vector<uint8_t> beyond = good;
    beyond[kPackHeaderBytes + 17] = 4;  // size 4 of a 3-byte member at the end
    cases.push_back({"member beyond the end", beyond});
    std::vector<uint8_t> far_offset = good;
    // This is the top byte of a little-endian offset, so 0x80 adds 0x80000000, which is 2 GB.
    far_offset[kPackHeaderBytes + 16] = 0x80;  // offset above 2 GB
    cases.push_back({"offset beyond the end", far_offset});
    std::vector<uint8_t> long_name = good;
    long_name[kPackHeaderBytes] = 13;
    cases.push_back({"name longer than 12", long_name});

    for (const Case& c : cases) {
        // Removes the previous case's file; otherwise the case that writes none would read that
        // one.
        fs::remove(dir_ / "TN15.DAT");
        if (c.write) WritePack(c.bytes);
        PackDirectory dir;
        const RunOutcome outcome = ReadDirectory(dir);
        EXPECT_EQ(outcome.exit_code, 0) << c.what;
        EXPECT_FALSE(outcome.reason.empty()) << c.what;
        EXPECT_NE(outcome.reason.find("TN15.DAT"), std::string::npos) << c.what << ": " << outcome.reason;
    }
}

TEST_F(PackTest, HundredEntriesAndAnExactFitAreAccepted) {
    std::vector<fixture::Member> members;
    for (int i = 0; i < 100; ++i) members.push_back({std::to_string(i) + ".DAT", Bytes("x")});
    WritePack(fixture::BuildPack(members));
    PackDirectory dir;
    ASSERT_TRUE(ReadDirectory(dir).reason.empty());
    EXPECT_EQ(dir.count, 100);
    // Names start at 0 and entries at 1, so 99.DAT is entry 100.
    EXPECT_EQ(FindPackMember(dir, "99.DAT"), 100);

    WritePack(fixture::BuildPack({}));
    // The same directory object is read again, so its count must fall from 100 to 0.
    ASSERT_TRUE(ReadDirectory(dir).reason.empty());
    EXPECT_EQ(dir.count, 0);
}

}  // namespace

namespace {

TEST(DecodePackDirectoryTest, DamagedDirectoriesNeverPointOutsideTheFile) {
    std::vector<fixture::Member> members;
    for (int i = 0; i < 5; ++i) members.push_back({"M" + std::to_string(i) + ".DAT", std::vector<uint8_t>(30, 7)});
    const std::vector<uint8_t> good = fixture::BuildPack(members);
    // The fixed seed gives the same damage on every run, so a failing round can be repeated.
    std::mt19937 random(11);
    for (int round = 0; round < 2000; ++round) {
        std::vector<uint8_t> bytes = good;
        // The five members alone hold 150 bytes, so an index below 140 is always inside the pack.
        for (int k = 0; k < 3; ++k) bytes[random() % 140] = static_cast<uint8_t>(random());
        // About half the rounds also cut the file, to anything from empty to one byte short.
        bytes.resize(random() % 2 ? bytes.size() : random() % bytes.size());
        PackDirectory dir;
        std::string why;
        if (!DecodePackDirectory(bytes, static_cast<int64_t>(bytes.size()), dir, why)) {
            EXPECT_FALSE(why.empty());
            EXPECT_EQ(dir.count, 0);
            continue;
        }
        for (uint16_t i = 1; i <= dir.count; ++i) {
            EXPECT_LE(dir.entries[i].name.length, 12);
            // The sum is taken in 64 bits because a 32-bit one could wrap: 0xFFFFFFF0 + 0x20 would
            // give 0x10 and seem to fit.
            EXPECT_LE(uint64_t{dir.entries[i].offset} + dir.entries[i].size_bytes, bytes.size());
        }
    }
}

}  // namespace
