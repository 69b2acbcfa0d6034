// What the graphics edition's screen units share: the VESA driver, the pointer, the mouse and
// the font. It is part of the program state; the mouse event handler gets it as its context.
#pragma once

#include "machine/machine.h"
#include "tn15/gfx/font.h"
#include "tn15/gfx/pointer.h"
#include "tn15/gfx/vesa.h"

namespace tn15 {

struct Display {
    Machine* machine = nullptr;  // the handler reaches the machine through its context
    VesaDriver vesa;
    PointerState pointer;
    bool mouse_present = false;  // MousePresent
    GlyphTable font;
};

}  // namespace tn15
