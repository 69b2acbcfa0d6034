// Tracker text through tnpack: any bytes parsed or refused with a place; a tune that parses
// formats to text that parses to the same tune, and compiles to a module that decodes back to it.
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "tools/tunes/tune_compile.h"
#include "tools/tunes/tune_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Tune tune;
    std::string error;
    if (!ParseTuneText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.txt", tune, error)) {
        if (error.empty()) fuzz::Finding("a refused tune without a reason");
        return 0;
    }
    const std::string text = FormatTuneText(tune);
    Tune again;
    if (!ParseTuneText(text, "formatted.txt", again, error)) fuzz::Finding("formatted text refused: " + error);
    if (FormatTuneText(again) != text) fuzz::Finding("formatted text parses to another tune");
    std::vector<uint8_t> amd;
    if (!CompileTune(tune, "fuzz.txt", amd, error)) return 0;
    Tune decoded;
    if (!DecodeTune(amd, decoded, error)) fuzz::Finding("a compiled module does not decode: " + error);
    std::vector<uint8_t> recompiled;
    if (!CompileTune(decoded, "decoded.txt", recompiled, error) || recompiled != amd)
        fuzz::Finding("a compiled module decodes to another tune");
    return 0;
}
