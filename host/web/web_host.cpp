#include "host/web/web_host.h"

#include <emscripten.h>

#include <string>
#include <string_view>
#include <utility>

#include "host/key_names.h"
#include "host/png_encode.h"
#include "host/presentation.h"
#include "host/startup_question.h"
#include "machine/codepage.h"

// From the page's library (library.js).
extern "C" void tn_js_program_ended(int exit_code, const char* reason);

namespace {

struct WebHost {
    Machine* machine = nullptr;
    Frame frame;                 // the newest frame from the machine
    bool have_frame = false;
    std::vector<uint32_t> rgba;  // the same as the canvas takes it: R, G, B, A bytes
    char prefix = 0;             // 'F' (Ctrl+F) or 'G' (Ctrl+G) waiting for its digit
    std::vector<uint8_t> png;
    int rect[4] = {};
    char input[64] = {};         // the page writes a key name or typed text here
};

// The page has one program; its exports reach it here.
WebHost g_host;

void ToRgba(const Frame& frame, std::vector<uint32_t>& out) {
    out.resize(frame.rgb.size());
    for (size_t i = 0; i < out.size(); ++i) {
        const uint32_t p = frame.rgb[i];
        out[i] = 0xFF000000u | (p & 0xFF) << 16 | (p & 0xFF00) | (p >> 16 & 0xFF);
    }
}

bool Push(std::string_view name) {
    const std::optional<uint16_t> code = BiosCodeForKeyName(name);
    if (!code || !g_host.machine) return false;
    PushKey(*g_host.machine, *code);
    return true;
}

// Ctrl+F or Ctrl+G then a digit, where the browser keeps Ctrl+F1...F10 or Alt+F1...F10 for
// itself (as in a terminal). True when the key was taken by the prefix.
bool TakenByPrefix(std::string_view key) {
    if (g_host.prefix == 0) return false;
    const char prefix = std::exchange(g_host.prefix, 0);
    if (key.size() == 1) {
        if (const auto code = FunctionKeyForDigit(prefix == 'F', static_cast<uint8_t>(key[0]))) {
            PushKey(*g_host.machine, *code);
            return true;
        }
    }
    return key == "Esc";  // Esc takes the prefix back; any other key goes as itself
}

}  // namespace

Machine* WebMachine() { return g_host.machine; }

HostResult RunWeb(Machine& m, ProgramMain program, const std::vector<std::string>& args) {
    g_host.machine = &m;
    SetFrameFeed(m, true);
    HostResult result{.outcome = RunProgram(m, program, args), .ran = true};
    const RunOutcome& outcome = result.outcome;
    SetFrameFeed(m, false);
    g_host.machine = nullptr;
    // The last screen stays, as DOS leaves it on the console.
    g_host.frame = CaptureFrame(m);
    g_host.have_frame = true;
    ToRgba(g_host.frame, g_host.rgba);
    tn_js_program_ended(outcome.exit_code, outcome.reason.c_str());
    return result;
}

extern "C" {

// A frame newer than the one the page shows: 1, with its pixels at tn_web_frame_pixels().
EMSCRIPTEN_KEEPALIVE int tn_web_next_frame() {
    if (!g_host.machine) return 0;
    if (!LatestFrame(*g_host.machine, g_host.frame, g_host.have_frame ? g_host.frame.feed_serial : 0)) return 0;
    g_host.have_frame = true;
    ToRgba(g_host.frame, g_host.rgba);
    return 1;
}
EMSCRIPTEN_KEEPALIVE const uint32_t* tn_web_frame_pixels() { return g_host.rgba.data(); }
EMSCRIPTEN_KEEPALIVE int tn_web_frame_width() { return g_host.have_frame ? g_host.frame.width : 640; }
EMSCRIPTEN_KEEPALIVE int tn_web_frame_height() { return g_host.have_frame ? g_host.frame.height : 400; }

// The picture's place in a stage of out_w x out_h device pixels: x, y, w, h; all of the stage that
// 4:3 allows.
EMSCRIPTEN_KEEPALIVE const int* tn_web_fit(int out_w, int out_h) {
    const PictureRect r = FillPicture(out_w, out_h);
    g_host.rect[0] = r.x;
    g_host.rect[1] = r.y;
    g_host.rect[2] = r.w;
    g_host.rect[3] = r.h;
    return g_host.rect;
}

// The host pointer at device pixel (px, py) of the stage; the black borders count as the
// nearest edge.
EMSCRIPTEN_KEEPALIVE void tn_web_pointer(int px, int py, int out_w, int out_h) {
    if (!g_host.machine || !g_host.have_frame) return;
    const PictureRect rect = FillPicture(out_w, out_h);
    int fx = 0, fy = 0;
    OutputToFrame(rect, g_host.frame.width, g_host.frame.height, px, py, fx, fy);
    SetHostMouse(*g_host.machine, fx, fy);
}

EMSCRIPTEN_KEEPALIVE void tn_web_buttons(int left, int right) {
    if (g_host.machine) SetHostButtons(*g_host.machine, left != 0, right != 0);
}

// The start-up question the shown frame asks (host/startup_question): 0 none, 1 VESA card,
// 2 monochrome or colour, 3 VGA or not, 4 the character set.
EMSCRIPTEN_KEEPALIVE int tn_web_question() {
    return g_host.have_frame && g_host.machine ? static_cast<int>(QuestionOnScreen(g_host.frame)) : 0;
}

EMSCRIPTEN_KEEPALIVE char* tn_web_input_buffer() { return g_host.input; }

// A named key of host/key_names ("Enter", "Ctrl+F3", "Alt+X", ...). Returns 1 when it went to the
// program (or to a prefix), 0 for a key it does not know.
EMSCRIPTEN_KEEPALIVE int tn_web_key(const char* name_c) {
    const std::string_view name(name_c);
    if (!g_host.machine) return 0;
    if (TakenByPrefix(name)) return 1;
    if (name == "Ctrl+F" || name == "Ctrl+G") {
        g_host.prefix = name.back();
        return 1;
    }
    // Alt with a digit stands for Alt with a function key, as in a terminal.
    if (name.size() == 5 && name.starts_with("Alt+")) {
        if (const auto code = FunctionKeyForDigit(false, static_cast<uint8_t>(name[4]))) {
            PushKey(*g_host.machine, *code);
            return 1;
        }
    }
    if (Push(name)) return 1;
    // A modifier the program has no keystroke for: the key alone.
    const size_t plus = name.rfind('+');
    return plus != std::string_view::npos && plus + 1 < name.size() && Push(name.substr(plus + 1)) ? 1 : 0;
}

// Typed text (UTF-8): each character in the CWI code page, else code page 437.
EMSCRIPTEN_KEEPALIVE void tn_web_text(const char* text_c) {
    const std::string_view utf8(text_c);
    if (!g_host.machine || TakenByPrefix(utf8)) return;
    size_t pos = 0;
    while (pos < utf8.size() && g_host.machine) {
        const std::optional<char32_t> c = NextUtf8(utf8, pos);
        if (!c) return;
        std::optional<uint8_t> byte = UnicodeToByte(CodePage::Cwi, *c);
        if (!byte) byte = UnicodeToByte(CodePage::Cp437, *c);
        if (byte && *byte >= 0x20 && *byte != 0x7F) PushKey(*g_host.machine, BiosCodeForChar(*byte));
    }
}

// The page is being left, or the reader asked to end: the program leaves in order.
EMSCRIPTEN_KEEPALIVE void tn_web_leave() {
    if (g_host.machine) RequestLeave(*g_host.machine);
}

// The shown frame as a PNG (the screenshot the other hosts write); its size, the bytes at
// tn_web_png_bytes().
EMSCRIPTEN_KEEPALIVE int tn_web_png() {
    if (!g_host.have_frame) return 0;
    g_host.png = EncodePngStored(g_host.frame.width, g_host.frame.height, g_host.frame.rgb);
    return static_cast<int>(g_host.png.size());
}
EMSCRIPTEN_KEEPALIVE const uint8_t* tn_web_png_bytes() { return g_host.png.data(); }

}  // extern "C"
