/*
 * Turns the slot states held in the program state into button images on the page being drawn. The
 * two setters fill toolbar_state for a menu or a window and then call DrawToolbar, which compares
 * each slot with a cache kept per page and draws only what differs. Each page keeps its own image
 * of the toolbar, so a changed state reaches the other page only when the toolbar is drawn there
 * too.
 */
#include "tn15/toolbar.h"

#include <array>

#include "tn15/state.h"

namespace tn15 {

namespace {

struct ButtonPlace {
    uint8_t image = 0;  // 0 = no second button
    uint16_t x = 0;
};

struct SlotLook {
    std::array<ButtonPlace, 2> enabled;
    std::array<ButtonPlace, 2> disabled;
};

constexpr std::array<SlotLook, kToolbarSlots> kSlotLooks = {{
    {{{{2, 19}, {6, 64}}}, {{{1, 19}, {5, 64}}}},
    {{{{8, 109}, {4, 154}}}, {{{7, 109}, {3, 154}}}},
    {{{{16, 199}, {}}}, {{{15, 199}, {}}}},
    {{{{20, 244}, {}}}, {{{19, 244}, {}}}},
    {{{{18, 377}, {}}}, {{{17, 377}, {}}}},
    {{{{12, 422}, {}}}, {{{11, 422}, {}}}},
    {{{{14, 467}, {}}}, {{{13, 467}, {}}}},
    {{{{22, 512}, {}}}, {{{21, 512}, {}}}},
    {{{{10, 591}, {}}}, {{{9, 591}, {}}}},
}};

}  // namespace

void DrawToolbar(Machine& m, Tn15State& state) {
    const size_t page = state.display.vesa.draw_origin_y == 0 ? 0 : 1;
    for (size_t slot = 0; slot < kToolbarSlots; ++slot) {
        const uint8_t wanted = state.toolbar_state[slot];
        if (wanted != kEnabled && wanted != kDisabled) continue;
        if (state.toolbar_cache[slot][page] == wanted) continue;
        const auto& places =
            wanted == kEnabled ? kSlotLooks[slot].enabled : kSlotLooks[slot].disabled;
        for (const ButtonPlace& place : places) {
            if (place.image == 0 || state.button_images[place.image] == nullptr) continue;
            PutImage(m, state.display.vesa, place.x, kToolbarY, state.button_images[place.image]);
        }
        // Recorded even when an image was null and skipped, so the button images have to be loaded
        // before the first call.
        state.toolbar_cache[slot][page] = wanted;
    }
}

bool AnyBookmarkUsed(const Tn15State& state) {
    for (const Bookmark& mark : state.settings.bookmarks) {
        if (mark.item > 0) return true;
    }
    return false;
}

void SetMenuToolbar(Machine& m, Tn15State& state) {
    auto& s = state.toolbar_state;
    s[kSlotScrollDown] = kDisabled;
    s[kSlotScrollUp] = kDisabled;
    s[kSlotLargePicture] = kDisabled;
    s[kSlotSave] = kDisabled;
    s[kSlotBack] = state.current_menu > 1 ? kEnabled : kDisabled;
    s[kSlotHelp] = kEnabled;
    s[kSlotBookmarks] = AnyBookmarkUsed(state) ? kEnabled : kDisabled;
    s[kSlotJukebox] = state.music.current_tune > 0 ? kEnabled : kDisabled;
    s[kSlotExit] = kEnabled;
    DrawToolbar(m, state);
}

void SetBackOnlyToolbar(Machine& m, Tn15State& state) {
    state.toolbar_state.fill(kDisabled);
    state.toolbar_state[kSlotBack] = kEnabled;
    DrawToolbar(m, state);
}

// Zero is neither kEnabled nor kDisabled, so the next DrawToolbar on either page draws every slot
// with a valid state again. Needed once the pages no longer hold what the cache says, as after the
// mode set in StartUp.
void ClearToolbarCache(Tn15State& state) {
    for (auto& pages : state.toolbar_cache) pages = {0, 0};
}

}  // namespace tn15
