// The display a window goes on: the video driver, the renderer, the window's scale, and full
// screen where no window manager carries it out.
#pragma once

#include <SDL.h>

#include <string>

#include "host/window/window.h"

// Starts SDL's video on a driver that shows the window to someone; false with the reason.
bool InitVideo(std::string& error);

// Before the renderer is made: without a graphics card (no DRM render node) SDL's own software
// renderer, unless SDL_RENDER_DRIVER names one.
void ChooseRenderer();

// The window's scale in steps of 640x480: --scale as asked but never larger than the screen (with
// a line on standard error when lowered); without it, as large as fits up to 2.
int WindowScale(const WindowOptions& options);

// On X11 without a window manager: moves and sizes the window over the display (full screen) or
// back to `windowed` itself. Does nothing where a window manager runs.
void PlaceWithoutWindowManager(SDL_Window* window, bool fullscreen, const SDL_Rect& windowed);
