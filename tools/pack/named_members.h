// The members the two programs ask the pack for, and what the tables say about them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct NamedMember {
    std::string name;
    std::string named_by;  // "article of item 1", "tune 3", "title picture of tn15", ...
};

// Every name either program opens: content-table targets, placement pictures, the tunes, the
// title pictures, SCROLL2/3.PCX, fonts 0-5 and TNTHINGS.DAT; each once, in that order.
std::vector<NamedMember> MembersTheProgramsName();

inline constexpr std::string_view kThingsMember = "TNTHINGS.DAT";
inline constexpr std::size_t kThingsBytes = 125312;
inline constexpr int kFontCount = 6;
std::string FontMemberName(int number);
// 0-5 for "TNCHARS0.DAT" ... "TNCHARS5.DAT", -1 otherwise.
int FontNumberOf(std::string_view member);

// Article items (kinds 1 and 12) whose target is this member, in item order.
std::vector<int> ArticleItemsOf(std::string_view member);
// Placements of the article's items, in placement order.
std::vector<int> PlacementsOfArticle(std::string_view member);
// The placement whose picture this member is, 0 if none.
int PlacementOfPicture(std::string_view member);
// 1-10 for a member of the tune table, 0 otherwise.
int TuneNumberOf(std::string_view member);
// Pictures the text edition shows in 320 x 200 (its title pictures and article pictures).
bool ShownByTextEdition(std::string_view member);
bool IsTitlePicture(std::string_view member);
