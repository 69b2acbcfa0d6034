// An issue that both editions can run through completely: the members given (the sample issue's,
// say) and, for every member either program names that they lack, one of the fixture issue's
// kind: pictures, fonts, the interface bitmaps, tunes, text-edition title pictures, articles long
// enough for their pictures and article pictures of their placement's size.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "pack/content_table.h"
#include "tests/support/fixture_issue.h"

namespace fixture {

// The member the article of `item` is read from (a numbered article's first part).
inline std::string ArticleMemberName(int item) {
    const MenuItem& record = kIssueContent[item];
    std::string name(AsView(record.target));
    return record.kind == ItemKind::NumberedArticle ? name + "1" : name;
}

inline bool OpensArticle(ItemKind kind) {
    return IsArticleKind(kind) || kind == ItemKind::NumberedArticle;
}

// The items whose rows open an article, in order.
inline std::vector<uint8_t> ArticleItems() {
    std::vector<uint8_t> items;
    for (int item = 1; item <= kContentItems; ++item)
        if (OpensArticle(kIssueContent[item].kind)) items.push_back(static_cast<uint8_t>(item));
    return items;
}

// "Sor 1 ..." to "Sor n ...", stored as tnpack stores articles.
inline std::vector<uint8_t> NumberedArticle(int line_count) {
    std::vector<uint8_t> bytes;
    for (int line = 1; line <= line_count; ++line) {
        const std::string stored = ScrambleText("Sor " + std::to_string(line) + " a teljes szamban");
        bytes.insert(bytes.end(), stored.begin(), stored.end());
        bytes.push_back(0x0D);
        bytes.push_back(0x0A);
    }
    return bytes;
}

inline std::vector<Member> CompleteIssue(std::vector<Member> members) {
    const auto has = [&](const std::string& name) {
        return std::any_of(members.begin(), members.end(),
                           [&](const Member& member) { return member.name == name; });
    };
    const auto add = [&](const std::string& name, std::vector<uint8_t> bytes) {
        if (!has(name)) members.push_back({name, std::move(bytes)});
    };
    IssueOptions options;
    options.title_sizes = {{{320, 200}, {640, 400}, {640, 480}, {320, 200}}};
    for (Member& member : IssueMembers(options)) add(member.name, std::move(member.bytes));
    add("AAA7.PCX", TitlePicture(320, 200, 3));
    add("C1.PCX", TitlePicture(320, 200, 4));
    for (int item = 1; item <= kContentItems; ++item) {
        if (!OpensArticle(kIssueContent[item].kind)) continue;
        int lines = 40;
        for (int n = 1; n <= kPlacementCount; ++n) {
            const PicturePlacement& p = kIssuePlacements[n];
            if (p.item == item) lines = std::max(lines, p.first_line + p.strips + 20);
        }
        add(ArticleMemberName(item), NumberedArticle(lines));
    }
    for (int n = 1; n <= kPlacementCount; ++n) {
        const int rows = 16 * std::max<int>(kIssuePlacements[n].strips, 1);
        add(std::string(PlacementPictureName(n)),
            TitlePicture(64, static_cast<uint16_t>(std::min(rows, 200)), static_cast<uint8_t>(n)));
    }
    return members;
}

}  // namespace fixture
