// The scenes the picture painter knows: each fills a picture of the recipe's size, deterministic
// for a seed. Title scenes letter the magazine's name with the recipe's fonts.
#pragma once

#include <cstdint>
#include <string>

#include "tools/art/art_lettering.h"
#include "tools/pictures/picture_canvas.h"

struct SceneRecipe {
    std::string scene;
    int width = 0, height = 0;
    uint32_t seed = 1;
    std::string title, subtitle;  // lettered by the title scenes
    art::Lettering title_font, subtitle_font;
};

using PaintSceneFunction = void (*)(art::Picture& picture, const SceneRecipe& recipe);

struct SceneEntry {
    const char* name;
    PaintSceneFunction paint;
    bool lettered;  // needs title, subtitle and their fonts
};

// Title pictures (picture_titles.cpp) and article pictures (picture_article_scenes.cpp).
std::span<const SceneEntry> TitleScenes();
std::span<const SceneEntry> ArticleScenes();
