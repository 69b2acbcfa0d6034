#include "host/window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#if defined(TN_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <utility>

#include "host/audio_out.h"
#include "host/click_hold.h"
#include "host/key_names.h"
#include "host/presentation.h"
#include "host/screenshot.h"
#include "host/text_dump.h"
#include "machine/codepage.h"

namespace {

constexpr int kBaseWidth = 640;
constexpr int kBaseHeight = 480;
constexpr int kDefaultLargestScale = 2;
// The window thread sleeps until an event, a frame or a held click is due; it looks round this
// often anyway (a signal may have woken another thread than this one, a muted sound has its
// register writes to take).
constexpr int kLongestWaitMs = 250;
constexpr auto kLeaveGrace = std::chrono::seconds(5);

struct WindowState {
    Machine* machine = nullptr;
    const WindowOptions* options = nullptr;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int texture_w = 0, texture_h = 0;
    Frame frame;                 // the newest frame from the machine
    bool frame_pending = false;  // not yet in the texture
    bool have_frame = false;
    bool redraw = true;
    bool fullscreen = false;
    SDL_Rect windowed{};  // the window's place out of full screen
    int pointer_x = -1, pointer_y = -1;  // window coordinates of the host pointer
    HeldButton buttons[2];  // left, right
    bool drop_text = false;  // the key just translated may also arrive as text
    // Ctrl+F or Ctrl+G waiting for its digit: 0x06 or 0x07, else 0.
    uint8_t key_prefix = 0;
    bool leaving = false;
    std::chrono::steady_clock::time_point leave_time;
    AudioOutPtr audio;
};

struct ProgramThread {
    RunOutcome outcome;
    uint32_t done_event = 0;
};

std::string SdlError(const std::string& what) { return what + ": " + SDL_GetError(); }

bool Set(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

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
    std::string last_error;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string_view driver = SDL_GetVideoDriver(i);
        if (driver == "offscreen" || driver == "dummy" || driver == "evdev") continue;
        if (driver == "x11" && !Set("DISPLAY")) continue;
        if (driver == "wayland" && !Set("WAYLAND_DISPLAY")) continue;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, std::string(driver).c_str());
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        last_error = std::string(driver) + ": " + SDL_GetError();
    }
    error = !Set("DISPLAY") && !Set("WAYLAND_DISPLAY")
                ? "there is no display to open a window on (DISPLAY is not set); --headless runs without one"
                : "cannot open a window (" + last_error + ")";
    SDL_Quit();
    return false;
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

PictureRect CurrentPictureRect(WindowState& s) {
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(s.renderer, &out_w, &out_h);
    return FitPicture(out_w, out_h, s.have_frame ? s.frame.width : kBaseWidth);
}

// Window coordinates to output pixels: they differ on displays with a scale factor.
void WindowToOutput(WindowState& s, int wx, int wy, int& px, int& py) {
    int win_w = 1, win_h = 1, out_w = 1, out_h = 1;
    SDL_GetWindowSize(s.window, &win_w, &win_h);
    SDL_GetRendererOutputSize(s.renderer, &out_w, &out_h);
    px = win_w > 0 ? wx * out_w / win_w : wx;
    py = win_h > 0 ? wy * out_h / win_h : wy;
}

void SendButtons(WindowState& s) { SetHostButtons(*s.machine, s.buttons[0].down, s.buttons[1].down); }

void SendPointer(WindowState& s) {
    if (s.pointer_x < 0 || !s.have_frame) return;
    int px = 0, py = 0, fx = 0, fy = 0;
    WindowToOutput(s, s.pointer_x, s.pointer_y, px, py);
    const PictureRect rect = CurrentPictureRect(s);
    OutputToFrame(rect, s.frame.width, s.frame.height, px, py, fx, fy);
    SetHostMouse(*s.machine, fx, fy);
    const bool over_picture = px >= rect.x && px < rect.x + rect.w && py >= rect.y && py < rect.y + rect.h;
    SDL_ShowCursor(over_picture ? SDL_DISABLE : SDL_ENABLE);
}

// After the window has changed its size or place (full screen on or off) the program's pointer
// goes where the host pointer now is, without waiting for the mouse to move.
void FollowPointerNow(WindowState& s) {
    if (SDL_GetMouseFocus() != s.window) return;
    int gx = 0, gy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    // In full screen the window covers the display, whatever SDL has heard of its place yet.
    SDL_Rect place{};
    if (s.fullscreen) SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(s.window)), &place);
    else SDL_GetWindowPosition(s.window, &place.x, &place.y);
    s.pointer_x = gx - place.x;
    s.pointer_y = gy - place.y;
    SendPointer(s);
}

// The host pointer at window position x, y as an event gives it. Right after a change of full
// screen SDL still reports positions in the window's old place, so in full screen the pointer's
// place on the display is asked for instead.
void PointerAt(WindowState& s, int x, int y) {
    if (s.fullscreen) {
        FollowPointerNow(s);
        return;
    }
    s.pointer_x = x;
    s.pointer_y = y;
    SendPointer(s);
}

void Present(WindowState& s) {
    if (s.have_frame) {
        if (!s.texture || s.texture_w != s.frame.width || s.texture_h != s.frame.height) {
            if (s.texture) SDL_DestroyTexture(s.texture);
            s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                          s.frame.width, s.frame.height);
            if (s.texture) SDL_SetTextureScaleMode(s.texture, SDL_ScaleModeNearest);
            s.texture_w = s.frame.width;
            s.texture_h = s.frame.height;
            SendPointer(s);
        }
        if (!s.texture) return;
        if (s.frame_pending) {
            SDL_UpdateTexture(s.texture, nullptr, s.frame.rgb.data(), s.frame.width * 4);
            s.frame_pending = false;
            s.redraw = true;
        }
    }
    if (!s.redraw) return;
    s.redraw = false;
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    SDL_RenderClear(s.renderer);
    if (s.texture) {
        const PictureRect rect = CurrentPictureRect(s);
        const SDL_Rect dest{rect.x, rect.y, rect.w, rect.h};
        SDL_RenderCopy(s.renderer, s.texture, nullptr, &dest);
    }
    SDL_RenderPresent(s.renderer);
}

void TakeScreenshot(WindowState& s) {
    if (!s.have_frame) return;
    const std::string path = NextScreenshotPath(s.options->shots_dir, s.options->program_name);
    std::string error;
    if (SaveFramePng(s.frame, path, error)) {
        std::cout << s.options->program_name << ": screenshot " << path << std::endl;
    } else {
        std::cerr << s.options->program_name << ": screenshot failed: " << error << std::endl;
    }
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

// Full screen is the window manager's to carry out; without one on X11 nobody does, and the
// window would keep its size while SDL lays the picture out for the screen. The window then
// covers the screen (or goes back) by itself.
void PlaceWithoutWindowManager(WindowState& s) {
#if defined(TN_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(s.window, &info) || info.subsystem != SDL_SYSWM_X11 || HaveWindowManager(info)) return;
    SDL_Rect place = s.windowed;
    if (s.fullscreen) SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(s.window)), &place);
    XMoveResizeWindow(info.info.x11.display, info.info.x11.window, place.x, place.y, static_cast<unsigned>(place.w),
                      static_cast<unsigned>(place.h));
    if (s.fullscreen) XRaiseWindow(info.info.x11.display, info.info.x11.window);
    XFlush(info.info.x11.display);
#else
    (void)s;
#endif
}

void ToggleFullscreen(WindowState& s) {
    if (!s.fullscreen) {
        SDL_GetWindowPosition(s.window, &s.windowed.x, &s.windowed.y);
        SDL_GetWindowSize(s.window, &s.windowed.w, &s.windowed.h);
    }
    s.fullscreen = !s.fullscreen;
    SDL_SetWindowFullscreen(s.window, s.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    PlaceWithoutWindowManager(s);
    s.redraw = true;
    FollowPointerNow(s);
}

constexpr uint8_t kCtrlF = 0x06;
constexpr uint8_t kCtrlG = 0x07;
constexpr uint16_t kEscCode = 0x011B;

// Ctrl+F or Ctrl+G then a digit stand for Ctrl+F1..F10 and Alt+F1..F10, which desktops may take.
void SendKey(WindowState& s, uint16_t code) {
    const auto ch = static_cast<uint8_t>(code);
    if (s.key_prefix != 0) {
        const uint8_t prefix = std::exchange(s.key_prefix, 0);
        if (const auto f_key = FunctionKeyForDigit(prefix == kCtrlF, ch)) code = *f_key;
        else if (code == kEscCode) return;  // Esc takes the prefix back
    } else if (ch == kCtrlF || ch == kCtrlG) {
        s.key_prefix = ch;
        return;
    }
    PushKey(*s.machine, code);
}

// The key's name in the table of host/key_names, without modifiers; empty when the character
// comes as text input instead.
std::string_view BaseKeyName(SDL_Keycode key, uint16_t mod) {
    const bool num_lock = (mod & KMOD_NUM) != 0;
    switch (key) {
    case SDLK_RETURN: case SDLK_KP_ENTER: return "Enter";
    case SDLK_ESCAPE: return "Esc";
    case SDLK_TAB: return "Tab";
    case SDLK_BACKSPACE: return "Backspace";
    case SDLK_UP: return "Up";
    case SDLK_DOWN: return "Down";
    case SDLK_LEFT: return "Left";
    case SDLK_RIGHT: return "Right";
    case SDLK_HOME: return "Home";
    case SDLK_END: return "End";
    case SDLK_PAGEUP: return "PgUp";
    case SDLK_PAGEDOWN: return "PgDn";
    case SDLK_INSERT: return "Ins";
    case SDLK_DELETE: return "Del";
    case SDLK_KP_8: return num_lock ? "" : "Up";
    case SDLK_KP_2: return num_lock ? "" : "Down";
    case SDLK_KP_4: return num_lock ? "" : "Left";
    case SDLK_KP_6: return num_lock ? "" : "Right";
    case SDLK_KP_7: return num_lock ? "" : "Home";
    case SDLK_KP_1: return num_lock ? "" : "End";
    case SDLK_KP_9: return num_lock ? "" : "PgUp";
    case SDLK_KP_3: return num_lock ? "" : "PgDn";
    case SDLK_KP_0: return num_lock ? "" : "Ins";
    case SDLK_KP_PERIOD: return num_lock ? "" : "Del";
    default: break;
    }
    static constexpr std::string_view kFunctionKeys[] = {"F1", "F2", "F3", "F4", "F5",
                                                         "F6", "F7", "F8", "F9", "F10"};
    if (key >= SDLK_F1 && key <= SDLK_F10) return kFunctionKeys[key - SDLK_F1];
    return {};
}

// Keys that need more than text input: named keys, and Ctrl or Alt with a letter.
void OnKeyDown(WindowState& s, const SDL_KeyboardEvent& e) {
    const SDL_Keycode key = e.keysym.sym;
    const uint16_t mod = e.keysym.mod;
    const bool ctrl = (mod & KMOD_CTRL) != 0;
    const bool alt = (mod & KMOD_ALT) != 0 && (mod & KMOD_MODE) == 0;
    const bool shift = (mod & KMOD_SHIFT) != 0;
    s.drop_text = false;
    if (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER)) {
        if (!e.repeat) ToggleFullscreen(s);
        s.drop_text = true;
        return;
    }
    if (key == SDLK_F12) {
        if (!e.repeat) TakeScreenshot(s);
        return;
    }
    if (key == SDLK_F11) {
        if (!e.repeat && s.audio) AudioOutToggleMute(*s.audio);
        return;
    }
    // Alt with a digit stands for Alt+F1..F10 (the left Alt: the right one is AltGr on many layouts).
    if ((mod & KMOD_LALT) && !ctrl && key >= SDLK_0 && key <= SDLK_9) {
        SendKey(s, *FunctionKeyForDigit(false, static_cast<uint8_t>('0' + (key - SDLK_0))));
        s.drop_text = true;
        return;
    }
    std::string name(BaseKeyName(key, mod));
    // Letters with Ctrl, or with the left Alt (the right one is AltGr on many layouts).
    const bool letter = key >= SDLK_a && key <= SDLK_z;
    if (letter && (ctrl || (mod & KMOD_LALT))) name = std::string(1, static_cast<char>(key - SDLK_a + 'A'));
    if (name.empty()) return;
    const char* prefix = ctrl ? "Ctrl+" : (alt || letter) ? "Alt+" : shift ? "Shift+" : "";
    std::optional<uint16_t> code = BiosCodeForKeyName(prefix + name);
    if (!code && !letter) code = BiosCodeForKeyName(name);
    if (!code) return;
    SendKey(s, *code);
    s.drop_text = true;
}

void OnTextInput(WindowState& s, const char* text) {
    if (s.drop_text) {
        s.drop_text = false;
        return;
    }
    const std::string_view utf8(text);
    size_t pos = 0;
    while (pos < utf8.size()) {
        const std::optional<char32_t> c = NextUtf8(utf8, pos);
        if (!c) return;
        std::optional<uint8_t> byte = UnicodeToByte(CodePage::Cwi, *c);
        if (!byte) byte = UnicodeToByte(CodePage::Cp437, *c);
        if (byte && *byte >= 0x20 && *byte != 0x7F) SendKey(s, BiosCodeForChar(*byte));
    }
}

int WaitMs(const WindowState& s) {
    const HostClock::time_point release = NextClickRelease(s.buttons);
    if (release == HostClock::time_point::max()) return kLongestWaitMs;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(release - HostClock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, kLongestWaitMs));
}

void AskToLeave(WindowState& s) {
    if (s.leaving) return;
    s.leaving = true;
    s.leave_time = std::chrono::steady_clock::now();
    RequestLeave(*s.machine);
    WakeMachine(*s.machine);
}

void HandleEvent(WindowState& s, const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        AskToLeave(s);
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) AskToLeave(s);
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_EXPOSED) {
            s.redraw = true;
        }
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_MOVED) {
            FollowPointerNow(s);
        }
        break;
    case SDL_KEYDOWN:
        OnKeyDown(s, e.key);
        break;
    case SDL_TEXTINPUT:
        OnTextInput(s, e.text.text);
        break;
    case SDL_MOUSEMOTION:
        PointerAt(s, e.motion.x, e.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        PointerAt(s, e.button.x, e.button.y);
        const int index = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : -1;
        if (index < 0) break;
        HeldButton& b = s.buttons[index];
        const HostClock::time_point now = HostClock::now();
        if (!down) {
            ReleaseButton(b, now);
        } else if (PressButton(b, now)) {
            // The click before this one still held its button: the program sees it up first.
            b.down = false;
            SendButtons(s);
            b.down = true;
        }
        SendButtons(s);
        break;
    }
    default:
        break;
    }
}

bool OpenWindow(WindowState& s, std::string& error) {
    const int scale = WindowScale(*s.options);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (s.options->fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    s.fullscreen = s.options->fullscreen;
    s.window = SDL_CreateWindow(s.options->title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                kBaseWidth * scale, kBaseHeight * scale, flags);
    if (!s.window) {
        error = SdlError("cannot open a window");
        return false;
    }
    SDL_SetWindowMinimumSize(s.window, 320, 240);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (!Set("SDL_RENDER_DRIVER") && !HaveRenderNode()) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    s.renderer = SDL_CreateRenderer(s.window, -1, 0);
    if (!s.renderer) {
        error = SdlError("cannot draw in the window");
        return false;
    }
    SDL_Rect display{};
    SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(s.window)), &display);
    s.windowed = {display.x + (display.w - kBaseWidth * scale) / 2, display.y + (display.h - kBaseHeight * scale) / 2,
                  kBaseWidth * scale, kBaseHeight * scale};
    if (s.fullscreen) PlaceWithoutWindowManager(s);
    return true;
}

void CloseWindow(WindowState& s) {
    s.audio.reset();
    if (s.texture) SDL_DestroyTexture(s.texture);
    if (s.renderer) SDL_DestroyRenderer(s.renderer);
    if (s.window) SDL_DestroyWindow(s.window);
    SDL_Quit();
}

bool IsModifier(SDL_Keycode key) {
    switch (key) {
    case SDLK_LSHIFT: case SDLK_RSHIFT: case SDLK_LCTRL: case SDLK_RCTRL: case SDLK_LALT: case SDLK_RALT:
    case SDLK_LGUI: case SDLK_RGUI: case SDLK_MODE: case SDLK_CAPSLOCK: case SDLK_NUMLOCKCLEAR:
        return true;
    default:
        return false;
    }
}

// A program that ended by itself leaves its last screen for the reader to read, as DOS leaves it
// on the console, until a key, a click or the close button. Input that came before the end was
// meant for the program; a blank text screen has nothing to read.
void KeepLastScreen(WindowState& s) {
    s.frame = CaptureFrame(*s.machine);
    if (s.frame.kind == FrameKind::Text && ConsoleText(s.frame).empty()) return;
    s.audio.reset();
    s.have_frame = true;
    s.frame_pending = true;
    const std::string title = s.options->title + " - the program has ended (a key or a click closes the window)";
    SDL_SetWindowTitle(s.window, title.c_str());
    SDL_ShowCursor(SDL_ENABLE);
    const Uint32 ended_at = SDL_GetTicks();
    bool pressed = false;  // a button went down after the end
    while (true) {
        Present(s);
        SDL_Event e;
        if (!SDL_WaitEvent(&e)) return;
        const bool late = SDL_TICKS_PASSED(e.common.timestamp, ended_at);
        switch (e.type) {
        case SDL_QUIT:
            return;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) return;
            s.redraw = true;
            break;
        case SDL_KEYDOWN: {
            const SDL_Keycode key = e.key.keysym.sym;
            const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
            if (e.key.repeat || !late || IsModifier(key)) break;
            // The host keys still work: a screenshot of the last screen, full screen.
            if (key == SDLK_F12) TakeScreenshot(s);
            else if (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER)) ToggleFullscreen(s);
            else if (key != SDLK_F11) return;
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
            if (late) pressed = true;
            break;
        case SDL_MOUSEBUTTONUP:
            if (pressed) return;
            break;
        default:
            break;
        }
    }
}

}  // namespace

WindowResult RunWindow(Machine& m, ProgramMain program, const std::vector<std::string>& args,
                       const WindowOptions& options) {
    WindowResult result;
    if (!InitVideo(result.error)) return result;
    WindowState s;
    s.machine = &m;
    s.options = &options;
    if (!OpenWindow(s, result.error)) {
        CloseWindow(s);
        return result;
    }
    SDL_StartTextInput();
    Present(s);

    ProgramThread run;
    run.done_event = SDL_RegisterEvents(2);
    const uint32_t frame_event = run.done_event + 1;
    // The machine says when a frame looks different; one event at a time is enough.
    std::atomic<bool> frame_event_queued{false};
    SetFrameFeed(m, true, [&frame_event_queued, frame_event] {
        if (frame_event_queued.exchange(true)) return;
        SDL_Event e{};
        e.type = frame_event;
        SDL_PushEvent(&e);
    });
    std::thread thread([&run, &m, program, &args] {
        run.outcome = RunProgram(m, program, args);
        SDL_Event done{};
        done.type = run.done_event;
        SDL_PushEvent(&done);
    });

    bool program_done = false;
    bool audio_tried = false;
    while (!program_done) {
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, WaitMs(s))) {
            do {
                if (e.type == run.done_event) program_done = true;
                else if (e.type == frame_event) frame_event_queued.store(false);
                else HandleEvent(s, e);
            } while (SDL_PollEvent(&e));
        }
        if (LatestFrame(m, s.frame, s.have_frame ? s.frame.feed_serial : 0)) {
            const bool first = !s.have_frame;
            s.have_frame = true;
            s.frame_pending = true;
            if (first) SendPointer(s);
        }
        if (ReleaseDueClicks(s.buttons, HostClock::now())) SendButtons(s);
        Present(s);
        // The sound device can take a while to open: after the first picture is on the screen.
        if (!audio_tried && (s.have_frame || program_done)) {
            audio_tried = true;
            std::string audio_error;
            s.audio = OpenAudioOut(m, audio_error);
            if (!s.audio) {
                std::cerr << options.program_name << ": no sound device (" << audio_error << "); running without sound\n";
            }
        }
        if (s.audio) AudioOutWhileMuted(*s.audio);
        if (s.leaving && !program_done && std::chrono::steady_clock::now() - s.leave_time > kLeaveGrace) {
            std::cerr << options.program_name << ": the program did not leave within 5 seconds; stopped" << std::endl;
            std::_Exit(1);
        }
    }
    thread.join();
    SetFrameFeed(m, false);
    if (!s.leaving && !run.outcome.reader_asked) KeepLastScreen(s);
    CloseWindow(s);
    result.outcome = run.outcome;
    result.ran = true;
    return result;
}
