// The scenes the picture painter knows: each fills a picture of the recipe's size, deterministic
// for a seed. Title scenes letter the recipe's title in the magazine's own hand. A scene paints
// either pixels of its own palette on the pixel canvas, stored as painted, or true colour with
// the palette it chose, reduced to that palette.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "issue/make/pictures/pixel_canvas.h"
#include "issue/make/pictures/rgb_canvas.h"

struct SceneRecipe {
    std::string scene;
    int width = 0, height = 0;
    uint32_t seed = 1;
    std::string title, subtitle;  // lettered by the title scenes
};

using PaintPixelsFunction = void (*)(art::PixelPicture& picture, const SceneRecipe& recipe);
using PaintRgbFunction = void (*)(art::RgbPicture& picture, const SceneRecipe& recipe);

struct SceneEntry {
    const char* name;
    PaintPixelsFunction paint_pixels;
    bool lettered;                     // needs title, subtitle and their fonts
    PaintRgbFunction paint_rgb = nullptr;  // a true-colour scene, when paint_pixels is null
};

// Title pictures (picture_titles.cpp) and article pictures (picture_article_scenes.cpp).
std::span<const SceneEntry> TitleScenes();
std::span<const SceneEntry> ArticleScenes();
