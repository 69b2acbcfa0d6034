/*
 * Checks the tune player tool from module bytes to WAV file, first through its functions and then
 * through the built program. A small module with a single note is rendered to samples while its
 * register writes are logged; the log is then rendered on its own and must give identical samples.
 * Loading from a plain file or a pack, and the refusals with their messages, are checked along the
 * way. Tests that need files work in a directory of their own and remove it at the end.
 */
#include "tools/tunes/play.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "machine/opl/opl_log.h"
#include "machine/opl/opl_synth.h"
#include "music_test_support.h"
#include "tools/tunes/render_log.h"

namespace {

using namespace music_test;

std::vector<uint8_t> OneNote() {
    ModulePlan plan = SilentModule();
    plan.instruments[0] = {0x01, 0x10, 0xF2, 0x24, 0x00, 0x01, 0x00, 0xF2, 0x24, 0x00, 0x06};
    plan.tracks.push_back({1, Rows({Event(10, 4, 1, 0, 0), Gap(63)})});
    plan.patterns[0][0] = 1;
    return BuildModule(plan);
}

// Samples are widened to int before the absolute value is taken, so -32768 gives 32768 without
// overflow. An empty list has peak 0.
int PeakOf(const std::vector<int16_t>& samples) {
    int peak = 0;
    for (int16_t s : samples) peak = std::max(peak, std::abs(int{s}));
    return peak;
}

TEST(PlayTool, RendersTheTuneForTheGivenTime) {
    std::vector<int16_t> samples;
    std::string error;
    ASSERT_TRUE(RenderModule(OneNote(), 1.5, samples, error)) << error;
    EXPECT_NEAR(static_cast<double>(samples.size()), 1.5 * kOplSampleRateHz, 2);
    // Silent until the first row (the sixth tick, 120 ms in), then the note sounds.
    const std::vector<int16_t> before(samples.begin(), samples.begin() + kOplSampleRateHz / 10);
    // The stretch from 100 to 200 ms is left out of both halves, because the note starts inside
    // it, at 120 ms.
    const std::vector<int16_t> after(samples.begin() + kOplSampleRateHz / 5, samples.end());
    EXPECT_LT(PeakOf(before), 16);
    EXPECT_GT(PeakOf(after), 1000);

    samples.clear();
    ASSERT_TRUE(RenderModule(BuildModule(SilentModule()), 0.5, samples, error)) << error;
    EXPECT_LT(PeakOf(samples), 16);
}

TEST(PlayTool, RefusesWhatIsNoModule) {
    std::vector<int16_t> samples;
    std::string error;
    // A thousand bytes cannot even hold the 1072 bytes that come before the pattern table.
    EXPECT_FALSE(RenderModule(std::vector<uint8_t>(1000, 0), 1, samples, error));
    EXPECT_NE(error.find("shorter than its own tables"), std::string::npos);
}

TEST(PlayTool, TakesAModuleFromAFileOrAPack) {
    const std::string dir = TestDirectory();
    const auto module = OneNote();
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before it is loaded.
    std::ofstream(dir + "/ONE.AMD", std::ios::binary)
        .write(reinterpret_cast<const char*>(module.data()), static_cast<std::streamsize>(module.size()));
    // The wanted member comes second, so taking the first one in the pack would fail.
    WritePack(dir, {{"OTHER.AMD", {1, 2, 3}}, {"ONE.AMD", module}});

    std::vector<uint8_t> loaded;
    std::string error;
    ASSERT_TRUE(LoadPlayModule({dir + "/ONE.AMD", "", "", 1}, loaded, error)) << error;
    EXPECT_EQ(loaded, module);
    // Without this the second load could pass on the bytes left by the first.
    loaded.clear();
    ASSERT_TRUE(LoadPlayModule({dir + "/TN15.DAT", "ONE.AMD", "", 1}, loaded, error)) << error;
    EXPECT_EQ(loaded, module);

    EXPECT_FALSE(LoadPlayModule({dir + "/TN15.DAT", "NONE.AMD", "", 1}, loaded, error));
    EXPECT_NE(error.find("NONE.AMD"), std::string::npos);
    // A member name only makes sense with a pack, so asking for one in a plain module file is
    // refused.
    EXPECT_FALSE(LoadPlayModule({dir + "/ONE.AMD", "ONE.AMD", "", 1}, loaded, error));
    EXPECT_FALSE(LoadPlayModule({dir + "/MISSING.AMD", "", "", 1}, loaded, error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);

    std::vector<int16_t> samples(1000, 5);
    ASSERT_TRUE(WriteWav(dir + "/out.wav", samples, error)) << error;
    // A 44-byte header, then 1000 samples of two bytes each.
    EXPECT_EQ(std::filesystem::file_size(dir + "/out.wav"), 44u + 2000u);
    std::filesystem::remove_all(dir);
}

// A file that cannot be opened reads as an empty string.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PlayTool, ItsLogRendersToTheSameSamples) {
    std::vector<int16_t> played;
    std::vector<OplRegWrite> log;
    std::string error;
    ASSERT_TRUE(RenderModule(OneNote(), 1.5, played, error, &log)) << error;
    ASSERT_GT(log.size(), 255u);  // the chip's reset, then the note
    // The WAV and the log share machine time from the start: the reset is the first thing.
    EXPECT_LT(log.front().time_ns, 100'000u);
    // The times are in nanoseconds: no write may come after the 1.5 seconds rendered.
    EXPECT_LE(log.back().time_ns, 1'500'000'000u);

    // Through the text and back.
    std::stringstream text;
    WriteOplLog(text, log);
    std::vector<OplRegWrite> read;
    ASSERT_TRUE(ReadOplLog(text, read, error)) << error;
    std::vector<int16_t> rendered;
    ASSERT_TRUE(RenderOplLog(read, 1.5, 3600, rendered, error)) << error;
    EXPECT_TRUE(rendered == played);

    // Without a length: a second past the last write.
    ASSERT_TRUE(RenderOplLog(read, std::nullopt, 3600, rendered, error)) << error;
    EXPECT_NEAR(static_cast<double>(rendered.size()),
                (static_cast<double>(log.back().time_ns) / 1e9 + 1) * kOplSampleRateHz, 1);
    // One second can be compared without running off the end, since the rendering goes on for a
    // second after the last write.
    EXPECT_TRUE(std::equal(played.begin(), played.begin() + kOplSampleRateHz, rendered.begin()));
    // This write lies 4000 seconds in, so the default length of 4001 would pass the limit of 3600
    // and is refused. A given length of 2 seconds works even though the write comes after it.
    std::vector<OplRegWrite> late = {{4'000'000'000, 4'000'000'000'000, 0xB0, 0x20}};
    EXPECT_FALSE(RenderOplLog(late, std::nullopt, 3600, rendered, error));
    EXPECT_NE(error.find("--seconds"), std::string::npos) << error;
    ASSERT_TRUE(RenderOplLog(late, 2, 3600, rendered, error)) << error;
    EXPECT_EQ(rendered.size(), 2u * kOplSampleRateHz);
}

// The tool as a tune author runs it: play with a log, render the log, the same WAV.
TEST(PlayTool, PlayThenRenderGivesTheSameWav) {
    const std::string dir = TestDirectory();
    const auto module = OneNote();
    std::ofstream(dir + "/ONE.AMD", std::ios::binary)
        .write(reinterpret_cast<const char*>(module.data()), static_cast<std::streamsize>(module.size()));
    // The path of the built program comes from a macro that must be defined when this test is
    // compiled.
    const std::string exe = TNPACK_EXE;
    const auto run = [&](const std::string& args) { return std::system((exe + " " + args).c_str()); };
    ASSERT_EQ(run("play " + dir + "/ONE.AMD --seconds 1 --wav " + dir + "/played.wav --opl-log " + dir +
                  "/one.log"),
              0);
    ASSERT_EQ(run("render " + dir + "/one.log --seconds 1 --wav " + dir + "/rendered.wav"), 0);
    const std::string played = ReadBytes(dir + "/played.wav");
    // The exact size also rules out two missing files, which would compare equal below.
    EXPECT_EQ(played.size(), 44u + 2u * kOplSampleRateHz);
    EXPECT_TRUE(played == ReadBytes(dir + "/rendered.wav"));

    std::ofstream(dir + "/bad.log") << "10 B0 2A\n5 B0 2A\n";
    EXPECT_NE(run("render " + dir + "/bad.log --wav " + dir + "/bad.wav 2> " + dir + "/err.txt"), 0);
    EXPECT_EQ(ReadBytes(dir + "/err.txt"),
              "tnpack render: " + dir + "/bad.log: line 2: the time goes back\n");
    // A refused log must not leave an output file behind.
    EXPECT_FALSE(std::filesystem::exists(dir + "/bad.wav"));
    std::filesystem::remove_all(dir);
}

}  // namespace
