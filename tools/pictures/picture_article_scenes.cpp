/*
 * Holds the table that ties the names of the article scenes to their painting functions, and hands
 * it out read-only. The entries are pixel scenes without lettering, so the true-colour function is
 * null throughout.
 */
#include "tools/pictures/article_scenes.h"
#include "tools/pictures/picture_scenes.h"

namespace {

using namespace art;

// In the order of the placements, 1.PCX to 15.PCX.
constexpr SceneEntry kArticleScenes[] = {
    {"interview", nullptr, PaintVampireInterview, false},
    {"desk", nullptr, PaintEditorsDesk, false},
    {"clubtable", nullptr, PaintClubTable, false},
    {"bonnet", nullptr, PaintBonnetAndLetter, false},
    {"illusion", nullptr, PaintIllusion, false},
    {"stalker", nullptr, PaintStalker, false},
    {"luggage", nullptr, PaintLuggage, false},
    {"pinnedmap", nullptr, PaintPinnedMap, false},
    {"planecards", nullptr, PaintPlaneCards, false},
    {"nefarite", nullptr, PaintNepharite, false},
    {"balance", nullptr, PaintBalance, false},
    {"puzzlebox", nullptr, PaintPuzzleBox, false},
    {"tram", nullptr, PaintNightTram, false},
    {"fridge", nullptr, PaintTimeFridge, false},
    {"salon", nullptr, PaintSalon, false},
};

}  // namespace

// The span points into a table with static storage, so callers may keep it.
std::span<const SceneEntry> ArticleScenes() { return kArticleScenes; }
