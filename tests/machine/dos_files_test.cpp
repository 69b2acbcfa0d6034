#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "machine_test_support.h"

namespace {

namespace fs = std::filesystem;
using fixture::RunOnMachine;

class DosFiles : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = testing::TempDir() + "machine-dos-XXXXXX";
        dir_ = mkdtemp(pattern.data());
        fs::create_directory(dir_ / "sub");
        Put(dir_.parent_path() / (dir_.filename().string() + "-outside.txt"), "outside");
        MachineConfig config;
        config.dir = dir_.string();
        m_ = CreateMachine(config);
    }
    void TearDown() override {
        m_.reset();
        fs::remove_all(dir_);
        fs::remove(dir_.parent_path() / (dir_.filename().string() + "-outside.txt"));
    }
    static void Put(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string Get(const std::string& name) const {
        std::ifstream in(dir_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::span<const uint8_t> Bytes(std::string_view text) {
        return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
    }

    fs::path dir_;
    MachinePtr m_;
};

TEST_F(DosFiles, OpenReadSeekAndSize) {
    Put(dir_ / "TN15.DAT", "0123456789");
    DosHandle h = DosOpen(*m_, "TN15.DAT");
    ASSERT_GE(h, 0);
    EXPECT_EQ(DosFileSize(*m_, h), 10);
    std::array<uint8_t, 4> buffer{};
    EXPECT_EQ(DosSeek(*m_, h, 6), 6);
    EXPECT_EQ(DosRead(*m_, h, buffer), 4);
    EXPECT_EQ(buffer, (std::array<uint8_t, 4>{'6', '7', '8', '9'}));
    EXPECT_EQ(DosRead(*m_, h, buffer), 0);
    EXPECT_EQ(DosWrite(*m_, h, Bytes("x")), -1);  // opened for reading
    EXPECT_TRUE(DosClose(*m_, h));
    EXPECT_FALSE(DosClose(*m_, h));
    EXPECT_EQ(DosRead(*m_, h, buffer), -1);
}

TEST_F(DosFiles, NamesDifferingOnlyInCaseAreTheSameFile) {
    Put(dir_ / "tn15.cfg", "old");
    DosHandle h = DosOpen(*m_, "TN15.CFG");
    ASSERT_GE(h, 0);
    DosClose(*m_, h);
    h = DosCreate(*m_, "TN15.CFG");
    ASSERT_GE(h, 0);
    DosWrite(*m_, h, Bytes("new"));
    DosClose(*m_, h);
    EXPECT_EQ(Get("tn15.cfg"), "new");
    EXPECT_EQ(Names(), (std::vector<std::string>{"sub", "tn15.cfg"}));
}

TEST_F(DosFiles, NamesWithPathsAreRefusedLikeMissingFiles) {
    Put(dir_ / "sub" / "IN.TXT", "hidden");
    std::string outside = "../" + dir_.filename().string() + "-outside.txt";
    for (std::string name : {std::string("sub/IN.TXT"), std::string("sub\\IN.TXT"), outside,
                             std::string(".."), std::string("C:IN.TXT"), std::string("..\\X"),
                             std::string(""), std::string("A..B"), (dir_ / "sub" / "IN.TXT").string()}) {
        EXPECT_EQ(DosOpen(*m_, name), -2) << name;
        EXPECT_LT(DosCreate(*m_, name), 0) << name;
    }
    EXPECT_EQ(Get("sub/IN.TXT"), "hidden");
    EXPECT_EQ(Names(), (std::vector<std::string>{"sub"}));
}

TEST_F(DosFiles, CreatedFileReplacesTheOldOneOnlyAtClose) {
    Put(dir_ / "TN15.KJL", "old bookmarks");
    DosHandle h = DosCreate(*m_, "TN15.KJL");
    ASSERT_GE(h, 0);
    EXPECT_EQ(DosWrite(*m_, h, Bytes("new")), 3);
    EXPECT_EQ(Get("TN15.KJL"), "old bookmarks");
    EXPECT_TRUE(DosClose(*m_, h));
    EXPECT_EQ(Get("TN15.KJL"), "new");
    EXPECT_EQ(Names(), (std::vector<std::string>{"TN15.KJL", "sub"}));
}

TEST_F(DosFiles, CrashBetweenCreateAndCloseKeepsTheOldFile) {
    Put(dir_ / "TN15.CFG", "old settings");
    RunOutcome outcome = RunOnMachine(*m_, [&](Machine& mm) {
        DosHandle h = DosCreate(mm, "TN15.CFG");
        ASSERT_GE(h, 0);
        DosWrite(mm, h, Bytes("half"));
        throw std::runtime_error("crash");
    });
    EXPECT_NE(outcome.exit_code, 0);
    EXPECT_FALSE(outcome.reason.empty());
    EXPECT_EQ(Get("TN15.CFG"), "old settings");
    EXPECT_EQ(Names(), (std::vector<std::string>{"TN15.CFG", "sub"}));
}

TEST_F(DosFiles, HungRunStoppedByTheTimeLimitKeepsTheOldFile) {
    Put(dir_ / "TN15.CFG", "old settings");
    MachineConfig config;
    config.dir = dir_.string();
    config.time_limit_ms = 500;
    MachinePtr m = CreateMachine(config);
    RunOutcome outcome = RunOnMachine(*m, [&](Machine& mm) {
        DosHandle h = DosCreate(mm, "TN15.CFG");
        DosWrite(mm, h, Bytes("half"));
        for (;;) ReadKey(mm);
    });
    EXPECT_TRUE(outcome.timed_out);
    EXPECT_EQ(Get("TN15.CFG"), "old settings");
}

TEST_F(DosFiles, EndingTheProgramClosesItsFilesAsDosDoes) {
    RunOutcome outcome = RunOnMachine(*m_, [&](Machine& mm) {
        DosHandle h = DosCreate(mm, "TN15#3.TXT");
        DosWrite(mm, h, Bytes("saved"));
        Halt(mm, 0);
    });
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(Get("TN15#3.TXT"), "saved");
}

TEST_F(DosFiles, MachineDestroyedWithAnOpenCreatedFileLeavesNoTrace) {
    DosHandle h = DosCreate(*m_, "NEW.TXT");
    DosWrite(*m_, h, Bytes("x"));
    m_.reset();
    EXPECT_EQ(Names(), (std::vector<std::string>{"sub"}));
}

TEST_F(DosFiles, HandlesRunOut) {
    Put(dir_ / "A", "a");
    std::vector<DosHandle> handles;
    for (;;) {
        DosHandle h = DosOpen(*m_, "A");
        if (h < 0) {
            EXPECT_EQ(h, -4);
            break;
        }
        handles.push_back(h);
    }
    EXPECT_EQ(handles.size(), 15u);
    for (DosHandle h : handles) EXPECT_TRUE(DosClose(*m_, h));
}

}  // namespace
