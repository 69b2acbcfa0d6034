// AMD modules through tnpack's extract: any bytes decoded as the player reads them and written
// as tracker text, which parses again unless its first line says it cannot. The text grows with
// the patterns the order names (64 rows of nine cells each, empty ones too; one byte of the order
// can name 255), and reading it back costs most of an input's time: a module of P patterns goes
// through the text for one input in 16 × P (its size chooses), so that no size of module takes
// more than its share, and is only decoded otherwise.
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "tools/tunes/tune_compile.h"
#include "tools/tunes/tune_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> amd(data, size);
    std::string text;
    std::string error;
    Tune decoded;
    if (!DecodeTune(amd, decoded, error)) {
        if (error.empty()) fuzz::Finding("a refused module without a reason");
        return 0;
    }
    if (size % (16 * decoded.patterns.size()) != 0) return 0;
    if (!TuneToText(amd, text, error)) fuzz::Finding("a decoded module refused as text: " + error);
    Tune tune;
    const bool warned = text.starts_with("# This module holds values the tracker text does not take");
    if (!ParseTuneText(text, "extracted.txt", tune, error) && !warned)
        fuzz::Finding("extracted text refused without a warning: " + error);
    return 0;
}
