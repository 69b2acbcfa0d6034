// Console fonts through tnpack: any bytes parsed as PSF1 or PSF2 or refused, and a font that
// parses mapped onto both code pages.
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "tools/fonts/font_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SourceFont font;
    std::string error;
    if (!ParsePsf(std::span<const uint8_t>(data, size), font, error)) {
        if (error.empty()) fuzz::Finding("a refused font without a reason");
        return 0;
    }
    MapFont(font, CodePage::Cwi);
    MapFont(font, CodePage::Cp437);
    return 0;
}
