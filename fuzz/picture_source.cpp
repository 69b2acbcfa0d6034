// Picture sources through tnpack's converter: any bytes read as a PCX of any kind or refused; a
// picture that reads is made into a full-screen and an article picture (or refused for its size),
// and what is written is a PCX the programs show as it is.
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "pack/pcx.h"
#include "tools/pack/member_checks.h"
#include "tools/pictures/pcx_decode.h"
#include "tools/pictures/pcx_encode.h"
#include "tools/pictures/picture_convert.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DecodedPcx pcx;
    std::string error;
    if (!DecodeAnyPcx(std::span<const uint8_t>(data, size), pcx, error)) {
        if (error.empty()) fuzz::Finding("a refused picture without a reason");
        return 0;
    }
    SourcePicture source{pcx.kind, pcx.indexed, std::move(pcx.indexed_image), std::move(pcx.rgba)};
    if (std::size_t{source.Width()} * source.Height() > 64000) return 0;  // quantizing is what costs
    for (const auto& [name, kind] : {std::pair{"AAA7.PCX", MemberKind::Picture}, std::pair{"3.PCX", MemberKind::ArticlePicture}}) {
        IndexedImage out;
        std::string what;
        if (!ConvertPicture(source, PictureTargetOf(name, kind), out, what, error)) {
            if (error.empty()) fuzz::Finding("a refused conversion without a reason");
            continue;
        }
        const std::vector<uint8_t> bytes = EncodePcx(out);
        const std::vector<std::string> problems = CheckMember(name, kind, bytes);
        if (!problems.empty()) fuzz::Finding(std::string(name) + " converted is not as the programs show it: " + problems.front());
    }
    return 0;
}
