#include "issue/make/pictures/picture_scenes.h"
#include "issue/make/pictures/title_scenes.h"

namespace {

using namespace art;

// All of them pixel scenes; the lettered ones need the recipe's title.
constexpr SceneEntry kTitleScenes[] = {
    {"dusk", PaintDusk, true},
    {"dungeon", PaintCorridor, true},
    {"moonlit", PaintMoonlit, true},
    {"dice", PaintDice, true},
    {"dragon", PaintDragon, true},
    {"map", PaintTreasureMap, true},
    {"scroll", PaintWrittenScroll, false},
    {"plan", PaintDungeonPlan, false},
};

}  // namespace

std::span<const SceneEntry> TitleScenes() { return kTitleScenes; }
