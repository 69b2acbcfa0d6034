// The generator of TNTHINGS.DAT, built into make_issue for the manifest kind `things`: a recipe names
// the magazine's texts, lettered in the magazine's own hand, and the generator draws the
// palette, the 22 toolbar buttons, the two frame strips, the three pointers and the two bookmark
// boxes and lays them out exactly as the graphics edition reads them (125,312 bytes).
//
// Recipe: one "key value" a line, '#' comments; keys name, issue, issue-word, motto.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "issue/make/art/art_canvas.h"
#include "issue/make/art/things_frame.h"
#include "issue/make/art/things_palette.h"

// Where each part of the member starts, and its size in pixels.
struct ThingsPart {
    uint32_t offset;
    int width, height, count;
};
inline constexpr ThingsPart kThingsButtons{768, 33, 33, 20};
inline constexpr ThingsPart kThingsWideButtons{22628, 67, 33, 2};
inline constexpr ThingsPart kThingsBottomStrip{27058, 640, 71, 1};
inline constexpr ThingsPart kThingsTopStrip{72502, 640, 79, 1};
inline constexpr ThingsPart kThingsPointers{123066, 16, 16, 3};
inline constexpr ThingsPart kThingsBoxes{123846, 27, 27, 2};
inline constexpr uint32_t kThingsSize = 125312;

// The pointers' hot spot, where the tip of the arrow is.
inline constexpr int kPointerHotX = 3, kPointerHotY = 1;

struct ThingsArt {
    ThingsPalette palette;
    std::array<art::Canvas, 22> buttons;  // ButtonImages 1-22 at index 0-21
    art::Canvas bottom_strip, top_strip;
    std::array<art::Canvas, 3> pointers;
    std::array<art::Canvas, 2> boxes;  // empty, crossed
};

bool ReadThingsRecipe(const std::filesystem::path& recipe, FrameTexts& texts, std::string& error);
ThingsArt DrawThings(const FrameTexts& texts);
std::vector<uint8_t> LayOutThings(const ThingsArt& art);

// The manifest hook: recipe -> the member's bytes.
bool MakeThings(const std::filesystem::path& recipe, std::vector<uint8_t>& things, std::string& error);
