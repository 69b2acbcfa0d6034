#include "host/window/window.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "host/click_hold.h"
#include "host/presentation.h"
#include "host/screenshot.h"
#include "host/text_dump.h"
#include "host/window/audio_out.h"
#include "host/window/window_display.h"
#include "host/window/window_keys.h"
#include "host/window/window_notice.h"

namespace {

constexpr int kBaseWidth = 640;
constexpr int kBaseHeight = 480;
// The window thread sleeps until an event, a frame or a held click is due; it looks round this
// often anyway (a signal may have woken another thread than this one, a muted sound has its
// register writes to take).
constexpr int kLongestWaitMs = 250;
constexpr auto kLeaveGrace = std::chrono::seconds(5);
constexpr uint32_t kNoticeMs = 2500;  // how long "muted" or "screenshot saved" stays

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
    WindowKeys keys;
    std::vector<uint16_t> keystrokes;
    bool leaving = false;
    std::chrono::steady_clock::time_point leave_time;
    AudioOutPtr audio;
    WindowNotice notice;  // the host's own line over the bottom of the picture
    // TN_WINDOW_FRAMES names a file that gets every frame that looks different (its mode, and the
    // rows of a text screen), so that a test driving the window can wait for the screen it needs
    // rather than for a fixed time.
    std::FILE* frame_log = nullptr;
};

struct ProgramThread {
    RunOutcome outcome;
    uint32_t done_event = 0;
};

// One "frame SERIAL MODE WxH" line per frame shown, then in text mode the screen's rows.
void LogFrame(const WindowState& s) {
    if (!s.frame_log) return;
    const unsigned mode = s.frame.vbe_mode != 0 ? s.frame.vbe_mode : s.frame.mode;
    std::fprintf(s.frame_log, "frame %llu %X %dx%d\n", static_cast<unsigned long long>(s.frame.feed_serial), mode,
                 s.frame.width, s.frame.height);
    if (s.frame.kind == FrameKind::Text) std::fputs(ConsoleText(s.frame).c_str(), s.frame_log);
    std::fflush(s.frame_log);
}

// A notice over the picture; the frame log (TN_WINDOW_FRAMES) gets it too, as "notice TEXT".
void Notify(WindowState& s, std::string text, uint32_t duration_ms) {
    if (s.frame_log) {
        std::fprintf(s.frame_log, "notice %s\n", text.c_str());
        std::fflush(s.frame_log);
    }
    ShowNotice(s.notice, std::move(text), duration_ms);
}

std::string SdlError(const std::string& what) { return what + ": " + SDL_GetError(); }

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
    if (NoticeExpired(s.notice, SDL_GetTicks())) s.redraw = true;
    if (!s.redraw) return;
    s.redraw = false;
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    SDL_RenderClear(s.renderer);
    if (s.texture) {
        const PictureRect rect = CurrentPictureRect(s);
        const SDL_Rect dest{rect.x, rect.y, rect.w, rect.h};
        SDL_RenderCopy(s.renderer, s.texture, nullptr, &dest);
        DrawNotice(s.renderer, s.notice, dest);
    }
    SDL_RenderPresent(s.renderer);
}

void TakeScreenshot(WindowState& s) {
    if (!s.have_frame) return;
    const std::string path = NextScreenshotPath(s.options->shots_dir, s.options->program_name);
    std::string error;
    if (SaveFramePng(s.frame, path, error)) {
        std::cout << s.options->program_name << ": screenshot " << path << std::endl;
        Notify(s, "screenshot saved: " + std::filesystem::path(path).filename().string(), kNoticeMs);
    } else {
        std::cerr << s.options->program_name << ": screenshot failed: " << error << std::endl;
        Notify(s, "screenshot failed", kNoticeMs);
    }
    s.redraw = true;
}

void ToggleMute(WindowState& s) {
    if (!s.audio) Notify(s, "no sound device", kNoticeMs);
    else Notify(s, AudioOutToggleMute(*s.audio) ? "muted (F11: sound on)" : "sound on", kNoticeMs);
    s.redraw = true;
}

// The vertical turn of a wheel event in notches: SDL 2.0.18 and later give a touchpad's fractions.
float WheelNotches(const SDL_MouseWheelEvent& e) {
#if SDL_VERSION_ATLEAST(2, 0, 18)
    return e.preciseY;
#else
    return static_cast<float>(e.y);
#endif
}

void SendKeystrokes(WindowState& s) {
    for (const uint16_t code : s.keystrokes) PushKey(*s.machine, code);
    s.keystrokes.clear();
}

// The window's own keys (full screen, screenshot, sound) first; every other key goes to the
// program.
void OnKeyDown(WindowState& s, const SDL_KeyboardEvent& e);

void ToggleFullscreen(WindowState& s) {
    if (!s.fullscreen) {
        SDL_GetWindowPosition(s.window, &s.windowed.x, &s.windowed.y);
        SDL_GetWindowSize(s.window, &s.windowed.w, &s.windowed.h);
    }
    s.fullscreen = !s.fullscreen;
    SDL_SetWindowFullscreen(s.window, s.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    PlaceWithoutWindowManager(s.window, s.fullscreen, s.windowed);
    s.redraw = true;
    FollowPointerNow(s);
}

void OnKeyDown(WindowState& s, const SDL_KeyboardEvent& e) {
    const SDL_Keycode key = e.keysym.sym;
    const bool alt = (e.keysym.mod & KMOD_ALT) != 0 && (e.keysym.mod & KMOD_MODE) == 0;
    if (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER)) {
        if (!e.repeat) ToggleFullscreen(s);
        s.keys.drop_text = true;
        return;
    }
    if (key == SDLK_F12 || key == SDLK_F11) {
        if (!e.repeat && key == SDLK_F12) TakeScreenshot(s);
        if (!e.repeat && key == SDLK_F11) ToggleMute(s);
        s.keys.drop_text = false;
        return;
    }
    WindowKeyDown(s.keys, key, e.keysym.mod, s.keystrokes);
    SendKeystrokes(s);
}

int WaitMs(const WindowState& s) {
    const int notice_ms = NoticeWaitMs(s.notice, SDL_GetTicks(), kLongestWaitMs);
    const HostClock::time_point release = NextClickRelease(s.buttons);
    if (release == HostClock::time_point::max()) return notice_ms;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(release - HostClock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, notice_ms));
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
        WindowTextInput(s.keys, e.text.text, s.keystrokes);
        SendKeystrokes(s);
        break;
    case SDL_MOUSEMOTION:
        PointerAt(s, e.motion.x, e.motion.y);
        break;
    case SDL_MOUSEWHEEL: {
        const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        WindowWheel(s.keys, flip * WheelNotches(e.wheel), s.keystrokes);
        SendKeystrokes(s);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        PointerAt(s, e.button.x, e.button.y);
        const int index = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : -1;
        if (index < 0) break;
        HeldButton& b = s.buttons[index];
        const HostClock::time_point now = HostClock::now();
        ButtonChanged(b, down, now, [&s] { SendButtons(s); });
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
    ChooseRenderer();
    s.renderer = SDL_CreateRenderer(s.window, -1, 0);
    if (!s.renderer) {
        error = SdlError("cannot draw in the window");
        return false;
    }
    SDL_Rect display{};
    SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(s.window)), &display);
    s.windowed = {display.x + (display.w - kBaseWidth * scale) / 2, display.y + (display.h - kBaseHeight * scale) / 2,
                  kBaseWidth * scale, kBaseHeight * scale};
    if (s.fullscreen) PlaceWithoutWindowManager(s.window, s.fullscreen, s.windowed);
    return true;
}

void CloseWindow(WindowState& s) {
    FreeNotice(s.notice);
    if (s.frame_log) std::fclose(s.frame_log);
    s.frame_log = nullptr;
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
    // Full screen has no title bar: the hint is on the screen too, over the picture's bottom row.
    Notify(s, "The program has ended: a key or a click closes the window.", 0);
    s.redraw = true;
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

// What the host has to say at the end (a missing pack, no memory, a file not saved) goes to
// standard error, which a reader who started the program from a menu never sees: the window
// shows it too, in a message box, before it closes.
void ShowEndMessage(WindowState& s, const RunOutcome& outcome) {
    std::string message;
    for (const std::string& line : outcome.unsaved_files) message += line + "\n";
    if (!outcome.reason.empty()) message += outcome.reason + "\n";
    if (message.empty() || outcome.timed_out) return;
    message.pop_back();
    const std::string title = s.options->program_name + " - message";
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, title.c_str(), message.c_str(), s.window);
}

}  // namespace

HostResult RunWindow(Machine& m, ProgramMain program, const std::vector<std::string>& args,
                       const WindowOptions& options) {
    HostResult result;
    if (!InitVideo(result.error)) return result;
    WindowState s;
    s.machine = &m;
    s.options = &options;
    if (const char* path = std::getenv("TN_WINDOW_FRAMES"); path && *path) s.frame_log = std::fopen(path, "w");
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
            LogFrame(s);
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
    ShowEndMessage(s, run.outcome);
    if (!s.leaving && !run.outcome.reader_asked) KeepLastScreen(s);
    CloseWindow(s);
    result.outcome = run.outcome;
    result.ran = true;
    return result;
}
