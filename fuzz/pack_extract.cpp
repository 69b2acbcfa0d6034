// Whole packs through `tnpack extract`: any bytes refused or unpacked into a folder, every member
// as stored, articles as text, pictures as PNG and tunes as tracker text, all inside the folder.
// A tune's text grows with the patterns its order names (64 rows each, and one byte can name
// 255): a tune of P patterns, more than the sample tunes have, is written as text for one pack in
// 4 × P (its size chooses) and left without text otherwise, as a module the hook refuses is
// (`amd_text` takes modules through the text on their own).
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "tools/pack/member_hooks.h"
#include "tools/pack/pack_extract.h"
#include "tools/pack/pack_file.h"
#include "tools/tunes/tune_compile.h"

namespace {

constexpr size_t kFewPatterns = 16;
size_t pack_size = 0;

bool TuneToTextIfFewPatterns(std::span<const uint8_t> amd, std::string& text, std::string& error) {
    Tune tune;
    if (!DecodeTune(amd, tune, error)) return false;
    const size_t patterns = tune.patterns.size();
    if (patterns > kFewPatterns && pack_size % (4 * patterns) != 0) return false;
    return TuneToText(amd, text, error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PackFile pack;
    std::string error;
    if (!DecodePackFile(std::vector<uint8_t>(data, data + size), pack, error)) return 0;
    const std::filesystem::path folder = fuzz::WorkDir() / "extract";
    std::filesystem::remove_all(folder);
    MemberHooks hooks = BuiltInMemberHooks();
    pack_size = size;
    hooks.tune_to_text = TuneToTextIfFewPatterns;
    if (!ExtractPack(pack, folder, hooks, error)) return 0;
    for (const auto& file : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string path = file.path().lexically_relative(folder).string();
        if (path.starts_with("..")) fuzz::Finding("a file outside the folder: " + path);
    }
    return 0;
}
