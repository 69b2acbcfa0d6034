/*
 * Checks how picture descriptions travel from manifest text to a pack member and back.
 * ParseManifest splits the text into members and descriptions, AddDescriptionsMember turns the
 * descriptions into one more member, and DecodeDescriptions reads that member's bytes into a map
 * from picture name to text. The tests cover the round trip, manifests that must be refused, and
 * damaged bytes, which cost single lines and not the whole map.
 */
#include <gtest/gtest.h>

#include "tools/pack/manifest.h"
#include "tools/pack/picture_descriptions.h"

namespace {

// The three blanks inside the first description must survive parsing. The # line also marks where
// the first test cuts this text to get a manifest without descriptions.
constexpr std::string_view kManifest =
    "1.PCX    article-picture  pictures/1.png\n"
    "AAA6.PCX picture          pictures/title.png\n"
    "# a description may stand anywhere, its text is the rest of the line\n"
    "1.PCX    description      Sápadt férfi ül egy asztalnál, mögötte   holdfényes ablak.\n"
    "AAA6.PCX description      Címkép: vár a tóparton\n";

TEST(PictureDescriptions, ManifestLinesBecomeOneMemberTheExportReadsBack) {
    Manifest manifest;
    std::string error;
    ASSERT_TRUE(ParseManifest(kManifest, "issue", "manifest.txt", manifest, error)) << error;
    ASSERT_EQ(manifest.entries.size(), 2u) << "a description is no member";
    ASSERT_EQ(manifest.descriptions.size(), 2u);
    EXPECT_EQ(manifest.descriptions[0].name, "1.PCX");
    EXPECT_EQ(manifest.descriptions[0].text, "Sápadt férfi ül egy asztalnál, mögötte   holdfényes ablak.");
    // Line numbers count the comment line too: two member lines, the # line, then this description
    // make 4.
    EXPECT_EQ(manifest.descriptions[0].line, 4u);

    std::vector<PackMember> members = {{"1.PCX", {}}, {"AAA6.PCX", {}}};
    ASSERT_TRUE(AddDescriptionsMember(manifest, members, error)) << error;
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members.back().name, kDescriptionsMember);
    const std::map<std::string, std::string> read = DecodeDescriptions(members.back().bytes);
    EXPECT_EQ(read.at("1.PCX"), manifest.descriptions[0].text);
    EXPECT_EQ(read.at("AAA6.PCX"), "Címkép: vár a tóparton");

    // Without descriptions the pack is as it always was.
    Manifest plain;
    ASSERT_TRUE(ParseManifest(kManifest.substr(0, kManifest.find('#')), "issue", "manifest.txt", plain, error));
    std::vector<PackMember> unchanged = {{"1.PCX", {}}};
    ASSERT_TRUE(AddDescriptionsMember(plain, unchanged, error));
    EXPECT_EQ(unchanged.size(), 1u);
}

TEST(PictureDescriptions, DescriptionsTheBuildRefuses) {
    struct Case {
        const char* what;
        std::string manifest;
        const char* error;
    } cases[] = {
        {"no text", "1.PCX article-picture a.png\n1.PCX description\n", "manifest.txt:2: no text given"},
        {"not a picture", "A.DAT article a.txt\nA.DAT description words\n", "line 2, A.DAT: a description for a member that is no picture"},
        {"no such member", "1.PCX article-picture a.png\n2.PCX description words\n", "line 2, 2.PCX: a description for a member that is no picture"},
        {"twice", "1.PCX article-picture a.png\n1.PCX description one\n1.PCX description two\n", "described on lines 2 and 3"},
        {"not UTF-8", "1.PCX article-picture a.png\n1.PCX description \xE9kes\n", "not UTF-8"},
        {"the member's name taken", "1.PCX article-picture a.png\nPICTURES.TXT raw p.txt\n1.PCX description words\n",
         "manifest line 2: the member PICTURES.TXT carries the pictures' descriptions"},
    };
    for (const Case& c : cases) {
        Manifest manifest;
        std::string error;
        std::vector<PackMember> members;
        // Either step may refuse a case, so the second runs only after a successful parse, and the
        // message is looked for whichever step set it.
        const bool parsed = ParseManifest(c.manifest, "issue", "manifest.txt", manifest, error);
        if (parsed) {
            EXPECT_FALSE(AddDescriptionsMember(manifest, members, error)) << c.what;
        }
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    }
}

TEST(PictureDescriptions, ADamagedMemberGivesWhatItCan) {
    // One line per outcome: the first loses its carriage return, the second has no tab, the third
    // no name, the fourth text that is not UTF-8, and the last is kept although no line break ends
    // it.
    const std::string bytes = "1.PCX\tjó\r\nno tab here\n\tno name\n2.PCX\t\xFF\xFE\n3.PCX\tutolsó";
    const std::map<std::string, std::string> read =
        DecodeDescriptions(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    EXPECT_EQ(read, (std::map<std::string, std::string>{{"1.PCX", "jó"}, {"3.PCX", "utolsó"}}));
}

}  // namespace
