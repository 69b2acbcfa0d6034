// A line of the window's own over the bottom of the picture: "muted", "screenshot saved: ...",
// the ended program's hint. It is drawn on the window only, never into the frame a screenshot
// takes, in the adapter's ROM font.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

struct WindowNotice {
    std::string text;               // empty: none
    uint32_t until_ticks = 0;       // SDL ticks when it goes; 0: it stays
    SDL_Texture* texture = nullptr; // the text drawn, made when first shown
    int width = 0, height = 0;
};

// Shows `text` (ASCII) for `duration_ms`, or for good with 0.
void ShowNotice(WindowNotice& notice, std::string text, uint32_t duration_ms);
// True when a notice's time is over: it is gone and the window must be drawn again.
bool NoticeExpired(WindowNotice& notice, uint32_t now_ticks);
// Milliseconds until the notice goes, or `longest` when sooner than none.
int NoticeWaitMs(const WindowNotice& notice, uint32_t now_ticks, int longest);
// Draws the notice at the bottom of `picture`, at the picture's own scale.
void DrawNotice(SDL_Renderer* renderer, WindowNotice& notice, const SDL_Rect& picture);
void FreeNotice(WindowNotice& notice);
