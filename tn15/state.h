// The graphics edition's program state: one instance, owned by Tn15Main and passed explicitly.
#pragma once

#include <array>
#include <cstdint>

#include "machine/machine.h"
#include "pack/article_member.h"
#include "pack/content_table.h"
#include "pack/pack.h"
#include "tn15/article.h"
#include "tn15/config.h"
#include "tn15/gfx/display.h"
#include "tn15/music/amd_module.h"

namespace tn15 {

constexpr uint8_t kButtonCount = 22;
constexpr uint16_t kSmallButtonBytes = 1093;   // 33 x 33
constexpr uint16_t kWideButtonBytes = 2215;    // 67 x 33
constexpr uint16_t kBookmarkBoxBytes = 733;    // 27 x 27
constexpr uint8_t kToolbarSlots = 9;
constexpr uint8_t kEnabled = 1;
constexpr uint8_t kDisabled = 2;
constexpr uint32_t kBlockBufferBytes = 4096;

struct Tn15State {
    // First, so that the mouse event handler's context is the start of the program state.
    Display display;
    PackDirectory pack;
    ContentTable content{};       // ContentTable, items 1-100
    MenuTable parent_menu{};      // ParentMenu
    MenuTable last_row{};         // LastRow
    PlacementTable placements{};  // PicturePlacements
    Settings settings;

    std::array<Rgb, 256> ui_palette{};                          // UiPalette
    std::array<uint8_t*, kButtonCount + 1> button_images{};     // ButtonImages 1-22 (heap)
    uint8_t* position_background = nullptr;                     // 208 x 16 (heap)
    std::array<std::array<uint8_t, kPointerImageBytes>, 4> pointer_shapes{};   // 1-3
    std::array<std::array<uint8_t, kBookmarkBoxBytes>, 2> bookmark_boxes{};    // empty, used
    uint8_t picture_mode = 0;                                   // PictureMode

    uint8_t current_menu = 1;  // CurrentMenu
    bool quit_requested = false;
    int32_t last_result = 0;   // last MenuResult

    std::array<uint8_t, kToolbarSlots> toolbar_state{};                      // ToolbarState
    std::array<std::array<uint8_t, 2>, kToolbarSlots> toolbar_cache{};       // per page 1, 2

    uint8_t colour_target = 1;  // the settings screen's edited colour, kept between visits

    ArticleLines article;          // the open article: its LineNode chain and LineCount
    LoadedPicture loaded_picture;  // LoadedPicture

    MusicState music;  // CurrentTune is music.current_tune

    // The 4,096-byte block buffer that articles and pictures are read through.
    std::array<uint8_t, kBlockBufferBytes> block_buffer{};
};

}  // namespace tn15
