/*
 * Checks how the shared reader turns a stored article member into a linked list of text lines.
 * Each test builds the member's bytes, and the fixture writes them to A.DAT, reads them back
 * through a buffer of a chosen size and returns the plain texts. Small buffers push line ends and
 * texts across block borders, where the result must stay the same. Every read also checks the line
 * count and that the heap ends as full as it began.
 */
#include <gtest/gtest.h>

#include "machine/host_api.h"
#include "pack/article_member.h"
#include "tests/tn15b/fixture.h"

namespace tn15b_test {
namespace {

// Hands the reader the machine's own heap, which is what lets Lines compare HeapMemAvail before
// and after.
void* Allocate(Machine& m, uint32_t size_bytes) { return HeapAlloc(m, size_bytes); }

// The lines of a member read through the shared reader in blocks of `block_bytes`.
class ArticleMemberTest : public ::testing::Test {
protected:
    ArticleMemberTest() : dir_("member", false) {
        MachineConfig config;
        config.dir = dir_.path().string();
        machine_ = CreateMachine(config);
    }
    std::vector<std::string> Lines(const std::string& member, size_t block_bytes) {
        dir_.Write("A.DAT", member);
        Machine& m = *machine_;
        const uint32_t free_before = HeapMemAvail(m);
        const DosHandle file = DosOpen(m, "A.DAT");
        std::vector<uint8_t> buffer(block_bytes);
        ArticleLines lines = ReadArticleLines(m, file, static_cast<uint32_t>(member.size()), buffer, Allocate);
        DosClose(m, file);
        std::vector<std::string> texts;
        // The texts are copied out here because FreeArticleLines below releases the nodes that
        // hold them.
        for (const LineNode* node = lines.first; node; node = node->next) texts.emplace_back(AsView(node->text));
        EXPECT_EQ(lines.count, static_cast<int16_t>(texts.size()));
        FreeArticleLines(m, lines);
        EXPECT_EQ(HeapMemAvail(m), free_before) << "every node is freed";
        return texts;
    }
    // Declared before machine_ and so destroyed after it: the machine works in this directory for
    // its whole life.
    TestDir dir_;
    MachinePtr machine_;
};

std::string Stored(const std::string& plain) { return ScrambleText(plain); }

TEST_F(ArticleMemberTest, LineEndsOfEveryKindGiveTheSameLines) {
    const std::vector<std::string> expected = {"első", "második", "harmadik"};
    for (const std::string& end : {std::string("\r\n"), std::string("\r"), std::string("\r\n\n\n")}) {
        for (size_t block : {size_t{8096}, size_t{4096}, size_t{3}, size_t{1}}) {
            EXPECT_EQ(Lines(ArticleMember(expected, end), block), expected) << block;
        }
    }
}

TEST_F(ArticleMemberTest, LastLineWithoutCarriageReturnAndEmptyLines) {
    const std::string member = Stored("egy") + "\r\r" + Stored("kettő") + "\r\n" + Stored("három");
    // The two carriage returns in a row enclose an empty line, which must be kept, and the last
    // text counts as a line although nothing ends it.
    for (size_t block : {size_t{8096}, size_t{2}, size_t{1}}) {
        EXPECT_EQ(Lines(member, block), (std::vector<std::string>{"egy", "", "kettő", "három"})) << block;
    }
}

TEST_F(ArticleMemberTest, CarriageReturnAtABlockEndWithLineFeedsInTheNextBlock) {
    const std::string first = Stored("abcd");
    const std::string member = first + "\r\n\n" + Stored("efgh") + "\r\n";
    // The block is one byte longer than the first stored text, so its last byte is the carriage
    // return and the next block opens with two line feeds. The reader has to remember the carriage
    // return across the read, or extra lines would appear.
    EXPECT_EQ(Lines(member, first.size() + 1), (std::vector<std::string>{"abcd", "efgh"}));
}

TEST_F(ArticleMemberTest, LongLinesKeepTheirFirst80Characters) {
    std::string plain;
    for (int i = 0; i < 300; ++i) plain += static_cast<char>('a' + i % 26);
    // The stored bytes are reversed, so the 80 characters kept are the last to be read. The cut to
    // 80 must therefore come after the text is restored.
    const std::vector<std::string> lines = Lines(Stored(plain.substr(0, 100)) + "\r\n", 16);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], plain.substr(0, 80));
    // Of a stored line only the first 255 bytes count; stored bytes are reversed, so the line
    // keeps the text's last 255 characters, of which the first 80 remain.
    const std::vector<std::string> long_line = Lines(Stored(plain) + "\r\n", 64);
    ASSERT_EQ(long_line.size(), 1u);
    EXPECT_EQ(long_line[0], plain.substr(300 - 255, 80));
}

TEST_F(ArticleMemberTest, AnEmptyMemberIsOneEmptyLine) {
    EXPECT_EQ(Lines("", 8096), std::vector<std::string>{""});
    // A line end after an empty text closes that line and does not start a second one.
    EXPECT_EQ(Lines("\r\n", 8096), std::vector<std::string>{""});
}

}  // namespace
}  // namespace tn15b_test
