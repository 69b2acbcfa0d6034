/*
 * Puts a single line of text over the bottom of the picture until its time is over. ShowNotice
 * stores the text and the tick it ends at, and DrawNotice builds the texture on the first draw,
 * because that step needs the renderer. NoticeExpired and NoticeWaitMs read the same end tick, one
 * to remove the notice and the other to bound a wait.
 */
#include "host/window/window_notice.h"

#include <algorithm>
#include <vector>

#include "machine/host_api.h"

namespace {

constexpr int kGlyphWidth = 8, kGlyphHeight = 16, kMargin = 4;
constexpr uint32_t kInk = 0xFFFFFFFF, kBackground = 0xC0000000;  // ARGB: white on dark glass

void MakeTexture(SDL_Renderer* renderer, WindowNotice& notice) {
    const std::array<uint8_t, 256 * 16>& font = AdapterRomFont(CodePage::Cp437);
    // Sizes are in font pixels, before DrawNotice scales them: "muted" gives 5 * 8 + 8 = 48 by 24.
    notice.width = static_cast<int>(notice.text.size()) * kGlyphWidth + 2 * kMargin;
    notice.height = kGlyphHeight + 2 * kMargin;
    std::vector<uint32_t> pixels(static_cast<size_t>(notice.width) * notice.height, kBackground);
    for (size_t i = 0; i < notice.text.size(); ++i) {
        const auto ch = static_cast<uint8_t>(notice.text[i]);
        for (int row = 0; row < kGlyphHeight; ++row) {
            const uint8_t bits = font[ch * 16 + row];
            for (int col = 0; col < kGlyphWidth; ++col) {
                // The top bit of a font row is its leftmost pixel.
                if (bits & (0x80 >> col))
                    pixels[(kMargin + row) * notice.width + kMargin + static_cast<int>(i) * kGlyphWidth + col] = kInk;
            }
        }
    }
    notice.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, notice.width,
                                       notice.height);
    if (!notice.texture) return;
    SDL_UpdateTexture(notice.texture, nullptr, pixels.data(), notice.width * 4);
    SDL_SetTextureBlendMode(notice.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(notice.texture, SDL_ScaleModeNearest);
}

}  // namespace

void ShowNotice(WindowNotice& notice, std::string text, uint32_t duration_ms) {
    // Dropping the old texture makes DrawNotice build one for the new text.
    FreeNotice(notice);
    notice.text = std::move(text);
    // 0 means "stays": a timed notice never ends exactly at tick 0.
    notice.until_ticks = duration_ms == 0 ? 0 : std::max<uint32_t>(1, SDL_GetTicks() + duration_ms);
}

bool NoticeExpired(WindowNotice& notice, uint32_t now_ticks) {
    if (notice.text.empty() || notice.until_ticks == 0 || !SDL_TICKS_PASSED(now_ticks, notice.until_ticks)) return false;
    FreeNotice(notice);
    return true;
}

int NoticeWaitMs(const WindowNotice& notice, uint32_t now_ticks, int longest) {
    if (notice.text.empty() || notice.until_ticks == 0) return longest;
    // The signed difference stays right when the 32-bit tick count wraps; an overdue notice gives
    // a negative number, clamped to 0.
    const auto left = static_cast<int32_t>(notice.until_ticks - now_ticks);
    return std::clamp(left, 0, longest);
}

void DrawNotice(SDL_Renderer* renderer, WindowNotice& notice, const SDL_Rect& picture) {
    if (notice.text.empty()) return;
    if (!notice.texture) MakeTexture(renderer, notice);
    if (!notice.texture) return;
    // The ROM font at the scale of a 400-line screen in the picture, as the program's own text.
    const int scale = std::max(1, picture.h / 400);
    const int w = std::min(notice.width * scale, picture.w), h = notice.height * scale;
    const SDL_Rect dest{picture.x, picture.y + picture.h - h, w, h};
    // The source is cut to the columns that fit, so a long text loses its right end instead of
    // being squeezed.
    const SDL_Rect source{0, 0, w / scale, notice.height};
    SDL_RenderCopy(renderer, notice.texture, &source, &dest);
}

// Call it while the renderer still exists, since SDL frees a renderer's textures along with it.
void FreeNotice(WindowNotice& notice) {
    if (notice.texture) SDL_DestroyTexture(notice.texture);
    notice.texture = nullptr;
    notice.text.clear();
    notice.until_ticks = 0;
}
