// Which of the editions' start-up questions waits on the DOS screen, found from the frame: the
// prompt the cursor stands behind. Hosts without a keyboard of their own (the browser on a
// phone) offer the answers as buttons and say what they mean.
#pragma once

#include "machine/host_api.h"

enum class StartupQuestion {
    None,
    Vesa,     // tn15: a VESA card? Enter, I, Y go on, N ends
    Display,  // tn15b: monochrome (M) or colour (S)
    Vga,      // tn15b: VGA (V) or not (N)
    Font,     // tn15b: the character set, 0 to 5
};

StartupQuestion QuestionOnScreen(const Frame& frame);
