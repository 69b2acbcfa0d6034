// AMD modules through tnpack's extract: any bytes decoded as the player reads them and written
// as tracker text, which parses again unless its first line says it cannot.
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "tools/tunes/tune_compile.h"
#include "tools/tunes/tune_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> amd(data, size);
    std::string text;
    std::string error;
    if (!TuneToText(amd, text, error)) {
        if (error.empty()) fuzz::Finding("a refused module without a reason");
        return 0;
    }
    Tune tune;
    const bool warned = text.starts_with("# This module holds values the tracker text does not take");
    if (!ParseTuneText(text, "extracted.txt", tune, error) && !warned)
        fuzz::Finding("extracted text refused without a warning: " + error);
    return 0;
}
