// Full-screen pictures of the graphics edition in every mode the header leads to, on cards of
// either window granularity and of little video memory, in colour and in grey, one after the
// other as the picture series shows them (one input in eight; the others show one).
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "tn15/gfx/display.h"
#include "tn15/gfx/pcx_viewer.h"
#include "tn15/gfx/vesa.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::Input input = fuzz::SplitOptions(data, size);
    fuzz::WriteFile("TN15.DAT", fixture::BuildPack({{"P.PCX", {input.bytes.begin(), input.bytes.end()}}}));
    MachineConfig config;
    config.gran_kb = (input.options & 2) != 0 ? 4 : 64;
    config.vram_kb = (input.options & 4) != 0 ? 512 : 1024;
    config.mouse = false;
    Machine& m = fuzz::CleanMachine(config);
    fuzz::FeedKeys(m, {fuzz::key::kSpace, fuzz::key::kEnter, fuzz::key::kEsc});
    fuzz::Run(m, [&](Machine& machine) {
        auto display = std::make_unique<tn15::Display>();
        display->machine = &machine;
        PackDirectory pack;
        ReadPackDirectory(machine, pack);
        // As the start-up shows its title from text mode, and the menus their pictures from the
        // interface's mode.
        uint8_t mode = tn15::kPictureModeNone;
        if ((input.options & 8) != 0 && tn15::SetVesaMode(machine, display->vesa, 0x100, true) == 0)
            mode = tn15::kPictureMode100h;
        const bool colour = (input.options & 1) != 0;
        const int pictures = size % 8 == 0 ? 2 : 1;
        for (int shown = 0; shown < pictures; ++shown) {
            tn15::ShowPicture(machine, *display, pack, "P.PCX", colour, mode);
            const uint16_t expected[] = {3, 0x13, 0x100, 0x101};
            if (mode > tn15::kPictureMode101h || CurrentVideoMode(machine) != expected[mode])
                fuzz::Finding("the picture's mode is not the one set");
        }
    });
    return 0;
}
