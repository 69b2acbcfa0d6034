// Picture sources through tnpack: any file read as PNG or refused, a picture that reads is
// quantized to the article colours and written as PCX, which decodes back to the same pixels.
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "pack/pcx.h"
#include "tools/pictures/pcx_encode.h"
#include "tools/pictures/png_io.h"
#include "tools/pictures/quantize.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WriteFile("in.png", std::span<const uint8_t>(data, size));
    RgbaImage image;
    std::string error;
    if (!ReadPng(fuzz::WorkDir() / "in.png", image, error)) {
        if (error.empty()) fuzz::Finding("a refused picture without a reason");
        return 0;
    }
    if (image.rgba.size() != size_t{image.width} * image.height * 4) fuzz::Finding("pixels not of the size");
    if (image.width > 640 || image.height > 480) return 0;
    IndexedImage indexed;
    if (!QuantizePicture(image, kArticlePictureColours, indexed, error)) return 0;
    const std::vector<uint8_t> pcx = EncodePcx(indexed);
    PcxImage decoded;
    if (!DecodePcxImage(pcx, decoded, error)) fuzz::Finding("a written PCX does not decode: " + error);
    if (decoded.width != indexed.width || decoded.height != indexed.height || decoded.pixels != indexed.pixels)
        fuzz::Finding("a written PCX decodes to other pixels");
    return 0;
}
