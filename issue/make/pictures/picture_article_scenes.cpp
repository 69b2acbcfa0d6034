/*
 * Lists the scenes an article picture can name and pairs each name with its painter. Every row
 * leaves the true-colour painter at its null default, so PaintScene runs it on the pixel canvas.
 * No row is lettered, so a recipe that gives one a title is rejected.
 */
#include "issue/make/pictures/article_scenes.h"
#include "issue/make/pictures/picture_scenes.h"

namespace {

using namespace art;

// In the order of the placements, 1.PCX to 15.PCX.
constexpr SceneEntry kArticleScenes[] = {
    {"interview", PaintVampireInterview, false},
    {"desk", PaintEditorsDesk, false},
    {"clubtable", PaintClubTable, false},
    {"bonnet", PaintBonnetAndLetter, false},
    {"illusion", PaintIllusion, false},
    {"stalker", PaintStalker, false},
    {"luggage", PaintLuggage, false},
    {"pinnedmap", PaintPinnedMap, false},
    {"planecards", PaintPlaneCards, false},
    {"nefarite", PaintNepharite, false},
    {"balance", PaintBalance, false},
    {"puzzlebox", PaintPuzzleBox, false},
    {"tram", PaintNightTram, false},
    {"fridge", PaintTimeFridge, false},
    {"salon", PaintSalon, false},
};

}  // namespace

std::span<const SceneEntry> ArticleScenes() { return kArticleScenes; }
