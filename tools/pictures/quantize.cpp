/*
 * Flattens a true-colour picture onto black and lets libimagequant choose a palette and dither the
 * pixels to it. For full-screen pictures one colour fewer is requested, and everything is then
 * moved up by one to leave index 0 free.
 */
#include "tools/pictures/quantize.h"

#include <libimagequant.h>

#include <memory>

namespace {

// One deleter serves all three handle types by overload. The unique_ptrs release in reverse order:
// result, image, then attributes.
struct LiqDeleter {
    void operator()(liq_attr* p) const { liq_attr_destroy(p); }
    void operator()(liq_image* p) const { liq_image_destroy(p); }
    void operator()(liq_result* p) const { liq_result_destroy(p); }
};

}  // namespace

bool QuantizePicture(const RgbaImage& source, int colours, IndexedImage& out, std::string& error) {
    out = {};
    if (source.width == 0 || source.height == 0 ||
        source.rgba.size() != std::size_t{source.width} * source.height * 4) {
        error = "empty or inconsistent picture";
        return false;
    }
    std::vector<uint8_t> opaque(source.rgba);
    for (std::size_t i = 0; i < opaque.size(); i += 4) {
        const unsigned alpha = opaque[i + 3];
        // Multiplying by alpha is the same as blending over black: 200 at alpha 128 becomes 100.
        for (int c = 0; c < 3; ++c) opaque[i + c] = static_cast<uint8_t>(opaque[i + c] * alpha / 255);
        opaque[i + 3] = 255;
    }
    const bool keep_black_zero = colours == kFullScreenColours;
    const int wanted = keep_black_zero ? colours - 1 : colours;

    std::unique_ptr<liq_attr, LiqDeleter> attr(liq_attr_create());
    liq_set_max_colors(attr.get(), wanted);
    liq_set_speed(attr.get(), 5);
    // The library keeps a pointer to these pixels instead of copying them, so opaque must outlive
    // image and stay unchanged.
    std::unique_ptr<liq_image, LiqDeleter> image(liq_image_create_rgba(
        attr.get(), opaque.data(), static_cast<int>(source.width),
        static_cast<int>(source.height), 0));
    if (!image) {
        error = "the quantizer refused the picture";
        return false;
    }
    liq_result* raw_result = nullptr;
    if (liq_image_quantize(image.get(), attr.get(), &raw_result) != LIQ_OK) {
        error = "the picture could not be quantized";
        return false;
    }
    std::unique_ptr<liq_result, LiqDeleter> result(raw_result);
    liq_set_dithering_level(result.get(), 1.0f);
    out.width = source.width;
    out.height = source.height;
    out.pixels.resize(std::size_t{source.width} * source.height);
    if (liq_write_remapped_image(result.get(), image.get(), out.pixels.data(), out.pixels.size()) !=
        LIQ_OK) {
        error = "the picture could not be remapped";
        out = {};
        return false;
    }
    // Fetched after remapping, which may still adjust the palette; the result owns it.
    const liq_palette* palette = liq_get_palette(result.get());
    const int shift = keep_black_zero ? 1 : 0;
    for (unsigned i = 0; i < palette->count; ++i) {
        out.palette[(i + shift) * 3] = palette->entries[i].r;
        out.palette[(i + shift) * 3 + 1] = palette->entries[i].g;
        out.palette[(i + shift) * 3 + 2] = palette->entries[i].b;
    }
    // At most 255 colours were requested, so the indices 0 to 254 become 1 to 255 without
    // wrapping.
    if (shift)
        for (uint8_t& p : out.pixels) ++p;
    return true;
}
