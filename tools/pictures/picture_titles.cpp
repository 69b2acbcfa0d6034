#include "tools/pictures/picture_scenes.h"
#include "tools/pictures/title_scenes.h"

namespace {

using namespace art;

// All of them pixel scenes; the lettered ones need the recipe's title.
constexpr SceneEntry kTitleScenes[] = {
    {"dusk", nullptr, PaintDusk, true},
    {"dungeon", nullptr, PaintCorridor, true},
    {"moonlit", nullptr, PaintMoonlit, true},
    {"dice", nullptr, PaintDice, true},
    {"dragon", nullptr, PaintDragon, true},
    {"map", nullptr, PaintTreasureMap, true},
    {"scroll", nullptr, PaintWrittenScroll, false},
    {"plan", nullptr, PaintDungeonPlan, false},
};

}  // namespace

std::span<const SceneEntry> TitleScenes() { return kTitleScenes; }
