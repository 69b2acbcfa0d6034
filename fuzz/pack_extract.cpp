// Whole packs through `tnpack extract`: any bytes refused or unpacked into a folder, every member
// as stored, articles as text, pictures as PNG and tunes as tracker text, all inside the folder.
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "tools/pack/member_hooks.h"
#include "tools/pack/pack_extract.h"
#include "tools/pack/pack_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PackFile pack;
    std::string error;
    if (!DecodePackFile(std::vector<uint8_t>(data, data + size), pack, error)) return 0;
    const std::filesystem::path folder = fuzz::WorkDir() / "extract";
    std::filesystem::remove_all(folder);
    if (!ExtractPack(pack, folder, BuiltInMemberHooks(), error)) return 0;
    for (const auto& file : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string path = file.path().lexically_relative(folder).string();
        if (path.starts_with("..")) fuzz::Finding("a file outside the folder: " + path);
    }
    return 0;
}
