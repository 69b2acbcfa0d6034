// The sample issue's picture painter, wired into make_issue, for the manifest kinds `picture` and
// `article-picture`: a recipe (`.scene`) names one of the painter's scenes, the picture's size and
// a seed, and, for the title scenes, the texts they letter. A true-colour scene's picture is
// reduced to the palette the scene chose, its error diffused.
//
// Recipe: one "key value" a line, '#' comments; keys scene, size (WIDTH HEIGHT), seed, and for
// lettered scenes title and an optional subtitle.
//
// `colours` is what the picture may use (kArticlePictureColours or kFullScreenColours): a scene
// keeps its palette within it or fails.
#pragma once

#include <filesystem>
#include <string>

#include "issue/make/pictures/picture_scenes.h"
#include "tools/pictures/png_io.h"

inline constexpr int kMaxPaintedWidth = 640, kMaxPaintedHeight = 480;

bool ReadSceneRecipe(const std::filesystem::path& recipe, SceneRecipe& out, std::string& error);
// False when the scene is unknown or needs more colours than it may have.
bool PaintScene(const SceneRecipe& recipe, int colours, IndexedImage& image, std::string& error);

// The manifest hook: recipe -> picture.
bool PaintPicture(const std::filesystem::path& recipe, int colours, IndexedImage& image,
                  std::string& error);
