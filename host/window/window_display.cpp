#include "host/window/window_display.h"

#include <SDL_syswm.h>
#if defined(TN_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string_view>

namespace {

constexpr int kBaseWidth = 640;
constexpr int kBaseHeight = 480;
constexpr int kDefaultLargestScale = 2;

std::string SdlError(const std::string& what) { return what + ": " + SDL_GetError(); }

bool Set(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

// The largest window scale, up to `largest`, whose window (with room for a title bar and a
// panel) fits the screen's usable area.
int FittingScale(int largest) {
    SDL_Rect bounds;
    if (SDL_GetDisplayUsableBounds(0, &bounds) != 0) return std::min(largest, 1);
    int scale = largest;
    while (scale > 1 && (kBaseWidth * scale > bounds.w || kBaseHeight * scale > bounds.h * 9 / 10)) --scale;
    return scale;
}

#if defined(TN_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
// Whether a window manager runs on the window's X display (it names itself on the root window).
bool HaveWindowManager(const SDL_SysWMinfo& info) {
    ::Display* display = info.info.x11.display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data);
    const bool found = status == Success && type == XA_WINDOW && count == 1;
    if (data) XFree(data);
    return found;
}
#endif

// Without a graphics card's render node OpenGL is a software rasterizer that takes a tenth of a
// second to start and a dozen threads; SDL's own software renderer shows the first frame at once
// and costs nothing while the picture stands still.
bool HaveRenderNode() {
    std::error_code ec;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        if (entry.path().filename().string().starts_with("renderD")) return true;
    }
    return false;
}

}  // namespace

// SDL falls back to drivers that show nobody anything (off-screen, dummy, dummy with evdev input)
// when there is no display; those are taken only when SDL_VIDEODRIVER asks for them. The X11 and
// Wayland drivers are tried only where their display is named, so their libraries do not
// complain about a display that is not there.
bool InitVideo(std::string& error) {
    if (Set("SDL_VIDEODRIVER")) {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) return true;
        error = SdlError("cannot open a window");
        return false;
    }
    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
        error = SdlError("cannot open a window");
        return false;
    }
    // The display the environment names is the one the reader meant: its failure is the one to
    // tell, not that of the console's KMS tried after it.
    std::string display_error, last_error;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string_view driver = SDL_GetVideoDriver(i);
        if (driver == "offscreen" || driver == "dummy" || driver == "evdev") continue;
        if (driver == "x11" && !Set("DISPLAY")) continue;
        if (driver == "wayland" && !Set("WAYLAND_DISPLAY")) continue;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, std::string(driver).c_str());
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        last_error = std::string(driver) + ": " + SDL_GetError();
        if (display_error.empty() && driver == "x11")
            display_error = std::string("cannot open display ") + std::getenv("DISPLAY");
        if (display_error.empty() && driver == "wayland")
            display_error = std::string("cannot reach the Wayland display ") + std::getenv("WAYLAND_DISPLAY");
    }
    error = !Set("DISPLAY") && !Set("WAYLAND_DISPLAY")
                ? "there is no display to open a window on (DISPLAY is not set); --headless runs without one"
            : !display_error.empty() ? display_error + " (--headless runs without a display)"
                                     : "cannot open a window (" + last_error + ")";
    SDL_Quit();
    return false;
}

void ChooseRenderer() {
    if (Set("SDL_RENDER_DRIVER") || HaveRenderNode()) return;
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

// --scale as asked, but never a window larger than the screen; without it, as large as fits up
// to twice the picture.
int WindowScale(const WindowOptions& options) {
    if (options.scale <= 0) return FittingScale(kDefaultLargestScale);
    const int scale = FittingScale(options.scale);
    if (scale < options.scale) {
        std::cerr << options.program_name << ": --scale " << options.scale << " does not fit the screen; using "
                  << scale << "\n";
    }
    return scale;
}

// Full screen is the window manager's to carry out; without one on X11 nobody does, and the
// window would keep its size while SDL lays the picture out for the screen. The window then
// covers the screen (or goes back) by itself.
void PlaceWithoutWindowManager(SDL_Window* window, bool fullscreen, const SDL_Rect& windowed) {
#if defined(TN_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || HaveWindowManager(info)) return;
    SDL_Rect place = windowed;
    if (fullscreen) SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &place);
    XMoveResizeWindow(info.info.x11.display, info.info.x11.window, place.x, place.y, static_cast<unsigned>(place.w),
                      static_cast<unsigned>(place.h));
    if (fullscreen) XRaiseWindow(info.info.x11.display, info.info.x11.window);
    XFlush(info.info.x11.display);
#else
    (void)window;
    (void)fullscreen;
    (void)windowed;
#endif
}

