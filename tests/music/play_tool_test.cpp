#include "tools/tunes/play.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "machine/opl_synth.h"
#include "music_test_support.h"

namespace {

using namespace music_test;

std::vector<uint8_t> OneNote() {
    ModulePlan plan = SilentModule();
    plan.instruments[0] = {0x01, 0x10, 0xF2, 0x24, 0x00, 0x01, 0x00, 0xF2, 0x24, 0x00, 0x06};
    plan.tracks.push_back({1, Rows({Event(10, 4, 1, 0, 0), Gap(63)})});
    plan.patterns[0][0] = 1;
    return BuildModule(plan);
}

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
    EXPECT_FALSE(RenderModule(std::vector<uint8_t>(1000, 0), 1, samples, error));
    EXPECT_NE(error.find("shorter than its own tables"), std::string::npos);
}

TEST(PlayTool, TakesAModuleFromAFileOrAPack) {
    const std::string dir = TestDirectory();
    const auto module = OneNote();
    std::ofstream(dir + "/ONE.AMD", std::ios::binary)
        .write(reinterpret_cast<const char*>(module.data()), static_cast<std::streamsize>(module.size()));
    WritePack(dir, {{"OTHER.AMD", {1, 2, 3}}, {"ONE.AMD", module}});

    std::vector<uint8_t> loaded;
    std::string error;
    ASSERT_TRUE(LoadPlayModule({dir + "/ONE.AMD", "", "", 1}, loaded, error)) << error;
    EXPECT_EQ(loaded, module);
    loaded.clear();
    ASSERT_TRUE(LoadPlayModule({dir + "/TN15.DAT", "ONE.AMD", "", 1}, loaded, error)) << error;
    EXPECT_EQ(loaded, module);

    EXPECT_FALSE(LoadPlayModule({dir + "/TN15.DAT", "NONE.AMD", "", 1}, loaded, error));
    EXPECT_NE(error.find("NONE.AMD"), std::string::npos);
    EXPECT_FALSE(LoadPlayModule({dir + "/ONE.AMD", "ONE.AMD", "", 1}, loaded, error));
    EXPECT_FALSE(LoadPlayModule({dir + "/MISSING.AMD", "", "", 1}, loaded, error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);

    std::vector<int16_t> samples(1000, 5);
    ASSERT_TRUE(WriteWav(dir + "/out.wav", samples, error)) << error;
    EXPECT_EQ(std::filesystem::file_size(dir + "/out.wav"), 44u + 2000u);
    std::filesystem::remove_all(dir);
}

}  // namespace
