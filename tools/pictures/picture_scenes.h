// The scenes the picture painter knows: each fills a picture of the recipe's size, deterministic
// for a seed. Title scenes letter the recipe's title in the magazine's own hand. A scene paints
// either pixels of its own palette (the pixel canvas, stored as painted) or true colour (the
// blending canvas, quantized afterwards).
#pragma once

#include <cstdint>
#include <string>

#include "tools/pictures/picture_canvas.h"
#include "tools/pictures/pixel_canvas.h"

struct SceneRecipe {
    std::string scene;
    int width = 0, height = 0;
    uint32_t seed = 1;
    std::string title, subtitle;  // lettered by the title scenes
};

using PaintSceneFunction = void (*)(art::Picture& picture, const SceneRecipe& recipe);
using PaintPixelsFunction = void (*)(art::PixelPicture& picture, const SceneRecipe& recipe);

struct SceneEntry {
    const char* name;
    PaintSceneFunction paint;          // true colour, or
    PaintPixelsFunction paint_pixels;  // palette and pixels
    bool lettered;                     // needs title, subtitle and their fonts
};

// Title pictures (picture_titles.cpp) and article pictures (picture_article_scenes.cpp).
std::span<const SceneEntry> TitleScenes();
std::span<const SceneEntry> ArticleScenes();
