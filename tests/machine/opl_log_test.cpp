// The register log's text: written and read back write for write, and what is no write refused
// with its line.
#include "machine/opl/opl_log.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(OplLog, ReadsBackWhatItWrites) {
    // The second and third writes fall in the same microsecond, 6630, and differ only in their
    // nanoseconds, so both times have to survive the trip. The last write's nanoseconds need more
    // than 32 bits.
    const std::vector<OplRegWrite> writes = {
        {0, 0, 0x01, 0x20}, {6630, 6630123, 0xB0, 0x2A}, {6630, 6630999, 0x40, 0xFF},
        {3599999999, 3599999999999, 0xBD, 0x00}};
    std::ostringstream out;
    WriteOplLog(out, writes);
    // The first line's ten characters and eleven of the second, cut just before its nanoseconds.
    // This pins the field order (microseconds, register, value, nanoseconds) and the two-digit
    // upper-case hex.
    EXPECT_EQ(out.str().substr(0, 21), "0 01 20 0\n6630 B0 2A ");
    std::istringstream in(out.str());
    std::vector<OplRegWrite> back;
    std::string error;
    ASSERT_TRUE(ReadOplLog(in, back, error)) << error;
    ASSERT_EQ(back.size(), writes.size());
    for (size_t i = 0; i < writes.size(); ++i) {
        EXPECT_EQ(back[i].time_us, writes[i].time_us) << i;
        EXPECT_EQ(back[i].time_ns, writes[i].time_ns) << i;
        EXPECT_EQ(back[i].reg, writes[i].reg) << i;
        EXPECT_EQ(back[i].value, writes[i].value) << i;
    }
}

TEST(OplLog, TakesCommentsBlankLinesAndLinesWithoutNanoseconds) {
    std::istringstream in("# a hand-made log\n\n10 a0 98\r\n  10  B0 31  10500\n2000 b0 11\n");
    std::vector<OplRegWrite> writes;
    std::string error;
    ASSERT_TRUE(ReadOplLog(in, writes, error)) << error;
    ASSERT_EQ(writes.size(), 3u);
    // Without a fourth field the nanoseconds follow from the microseconds: 10 * 1000 = 10000.
    EXPECT_EQ(writes[0].time_ns, 10'000u);
    EXPECT_EQ(writes[0].reg, 0xA0);
    EXPECT_EQ(writes[1].time_ns, 10'500u);
    EXPECT_EQ(writes[2].time_ns, 2'000'000u);
    EXPECT_EQ(writes[2].value, 0x11);
}

TEST(OplLog, RefusesWhatIsNoWriteWithItsLine) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"10 B0\n", "line 1: the value is not a hex byte"},
        {"10 B0 2A\nten B0 2A\n", "line 2: the time in microseconds is not a number"},
        {"-5 B0 2A\n", "line 1: the time in microseconds is not a number"},
        {"10 1B0 2A\n", "line 1: the register is not a hex byte"},
        {"10 B0 G1\n", "line 1: the value is not a hex byte"},
        {"10 B0 2A 10999 7\n", "line 1: more than four fields"},
        {"10 B0 2A 11000\n", "line 1: the times in microseconds and nanoseconds disagree"},
        {"10 B0 2A 10x\n", "line 1: the time in nanoseconds is not a number"},
        {"20 B0 2A\n# back\n10 B0 2A\n", "line 3: the time goes back"},
        {"99999999999999999999 B0 2A\n", "line 1: the time in microseconds is not a number"},
        {"99999999999999999 B0 2A\n", "line 1: the time is too large"},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.text);
        std::vector<OplRegWrite> writes;
        std::string error;
        EXPECT_FALSE(ReadOplLog(in, writes, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

}  // namespace
