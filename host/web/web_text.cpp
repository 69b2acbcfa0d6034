// The characters of the CWI code page, for the page's UTF-8 copy of a saved article (the
// program's own file stays in CWI).
#include <emscripten.h>

#include <array>
#include <cstdint>

#include "machine/codepage.h"

extern "C" {

// 256 code points: the one each byte of a CWI text file stands for (CR, LF and the other
// controls as themselves).
EMSCRIPTEN_KEEPALIVE const uint32_t* tn_web_cwi_characters() {
    static std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (int byte = 0; byte < 256; ++byte)
            t[byte] = static_cast<uint32_t>(TextToUnicode(CodePage::Cwi, static_cast<uint8_t>(byte)));
        return t;
    }();
    return table.data();
}

}  // extern "C"
