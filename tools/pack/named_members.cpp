/*
 * Finds which members the programs open, and under which role, by searching the content, placement
 * and tune tables and a few fixed name lists. The lookups compare whole names exactly. Items,
 * placements and tunes count from 1, which leaves 0 free to mean none; fonts count from 0, so
 * their lookup answers -1 instead. MembersTheProgramsName walks all the sources in a fixed order
 * and passes each name through Add, which drops repeats.
 */
#include "tools/pack/named_members.h"

#include <algorithm>
#include <array>

#include "pack/content_table.h"
#include "tn15/music/amd_module.h"

namespace {

// As the editions' start-ups pick them.
constexpr std::array<std::string_view, 4> kGraphicsTitles = {"AAA6.PCX", "TN15.PCX", "TN15_3.PCX",
                                                             "PROBA3.PCX"};
constexpr std::array<std::string_view, 3> kTextTitles = {"AAA7.PCX", "C1.PCX", "PROBA3.PCX"};
constexpr std::array<std::string_view, 2> kScrollPictures = {"SCROLL2.PCX", "SCROLL3.PCX"};
// The text edition's own table of article pictures.
constexpr std::array<std::string_view, 6> kTextArticlePictures = {"1.PCX", "2.PCX",  "4.PCX",
                                                                  "5.PCX", "8.PCX", "14.PCX"};

template <typename Range>
bool Contains(const Range& range, std::string_view name) {
    return std::find(std::begin(range), std::end(range), name) != std::end(range);
}

// The first mention wins and keeps its explanation. PROBA3.PCX stands in both title lists, so the
// tn15b entry never replaces the one already there.
void Add(std::vector<NamedMember>& out, std::string name, std::string named_by) {
    for (const NamedMember& m : out)
        if (m.name == name) return;
    out.push_back({std::move(name), std::move(named_by)});
}

}  // namespace

std::string FontMemberName(int number) { return "TNCHARS" + std::to_string(number) + ".DAT"; }

int FontNumberOf(std::string_view member) {
    // Compares with the complete built name, so TNCHARS6.DAT and TNCHARS00.DAT both give -1.
    for (int n = 0; n < kFontCount; ++n)
        if (member == FontMemberName(n)) return n;
    return -1;
}

std::vector<NamedMember> MembersTheProgramsName() {
    std::vector<NamedMember> out;
    // Remembers whether any item opens a picture series; the text for the scroll pictures further
    // down depends on it.
    bool series = false;
    for (int item = 1; item <= kContentItems; ++item) {
        const MenuItem& record = kIssueContent[item];
        const std::string target(AsView(record.target));
        const std::string of_item = " of item " + std::to_string(item);
        switch (record.kind) {
            case ItemKind::Article:
            case ItemKind::Story: Add(out, target, "article" + of_item); break;
            // For this kind the target is only the beginning of a name, and the member listed is
            // the target with 1 appended.
            case ItemKind::NumberedArticle: Add(out, target + "1", "article" + of_item); break;
            case ItemKind::Picture: Add(out, target, "picture" + of_item); break;
            case ItemKind::PictureSeries:
                Add(out, target, "picture" + of_item);
                series = true;
                break;
            default: break;
        }
    }
    for (int n = 1; n <= kPlacementCount; ++n)
        Add(out, std::string(PlacementPictureName(n)), "picture of placement " + std::to_string(n));
    for (int tune = 1; tune <= tn15::kTuneCount; ++tune)
        Add(out, std::string(tn15::TuneFiles[tune].member), "tune " + std::to_string(tune));
    for (std::string_view name : kGraphicsTitles) Add(out, std::string(name), "title picture of tn15");
    for (std::string_view name : kTextTitles) Add(out, std::string(name), "title picture of tn15b");
    // Both editions name the two scroll pictures in their picture series, used or not.
    for (std::string_view name : kScrollPictures)
        Add(out, std::string(name), series ? "picture series" : "picture series (unused by this issue)");
    for (int n = 0; n < kFontCount; ++n) Add(out, FontMemberName(n), "font " + std::to_string(n));
    Add(out, std::string(kThingsMember), "interface bitmaps of tn15");
    return out;
}

std::vector<int> ArticleItemsOf(std::string_view member) {
    std::vector<int> items;
    for (int item = 1; item <= kContentItems; ++item) {
        const MenuItem& record = kIssueContent[item];
        if (IsArticleKind(record.kind) && AsView(record.target) == member) items.push_back(item);
    }
    return items;
}

std::vector<int> PlacementsOfArticle(std::string_view member) {
    // Goes from member to items to placements, because a placement records its item, not the
    // article's name. Several items may share one member; an unknown member gives an empty list.
    const std::vector<int> items = ArticleItemsOf(member);
    std::vector<int> placements;
    for (int n = 1; n <= kPlacementCount; ++n)
        if (std::find(items.begin(), items.end(), kIssuePlacements[n].item) != items.end())
            placements.push_back(n);
    return placements;
}

int PlacementOfPicture(std::string_view member) {
    for (int n = 1; n <= kPlacementCount; ++n)
        if (PlacementPictureName(n) == member) return n;
    return 0;
}

int TuneNumberOf(std::string_view member) {
    for (int tune = 1; tune <= tn15::kTuneCount; ++tune)
        if (tn15::TuneFiles[tune].member == member) return tune;
    return 0;
}

bool ShownByTextEdition(std::string_view member) {
    // Both lists are fixed in this code and do not follow the content table, so a change to the
    // text edition's pictures has to be entered here. The picture limits in member_checks.cpp rest
    // on this answer.
    return Contains(kTextTitles, member) || Contains(kTextArticlePictures, member);
}

bool IsTitlePicture(std::string_view member) {
    // The scroll pictures count as title pictures too.
    return Contains(kGraphicsTitles, member) || Contains(kTextTitles, member) ||
           Contains(kScrollPictures, member);
}
