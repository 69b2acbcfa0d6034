#include "issue/make/pictures/picture_scenes.h"
#include "issue/make/pictures/title_scenes.h"

namespace {

using namespace art;

// Pixel scenes and true-colour ones; the lettered ones need the recipe's title.
constexpr SceneEntry kTitleScenes[] = {
    {"dusk", nullptr, true, PaintDusk},
    {"dungeon", nullptr, true, PaintCorridor},
    {"stones", nullptr, true, PaintStones},
    {"dice", nullptr, true, PaintDice},
    {"dragon", nullptr, true, PaintDragon},
    {"map", nullptr, true, PaintTreasureMap},
    {"scroll", nullptr, false, PaintWrittenScroll},
    {"plan", nullptr, false, PaintDungeonPlan},
};

}  // namespace

std::span<const SceneEntry> TitleScenes() { return kTitleScenes; }
