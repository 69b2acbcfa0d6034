// The magazine's own lettering: a broad-pen book hand drawn for the name, the issue plate and the
// title pictures. Each letter is a few pen strokes (lines and quadratic curves on a design grid);
// a stroke is the sweep of a flat nib held at about 30 degrees, so verticals and down-right
// diagonals come out thick and up-right ones thin, as from a real pen. Integer arithmetic only.
//
// The design grid: capitals and ascenders from row 0, x-height at row 10, the baseline at row 28,
// descenders to row 37. `scale` is sixteenths of a pixel per grid unit: 16 sets capitals 28
// pixels high, 8 sets them 14 high.
#pragma once

#include <string>
#include <string_view>

#include "issue/make/art/art_canvas.h"

namespace art {

struct PenStyle {
    int scale = 16;
    int nib = 100;     // the nib's breadth, percent of the hand's own
    int tracking = 1;  // grid units added between letters
};

// The text set in the hand, cropped to its ink, with `pad` blank pixels on every side (room
// for outlines and shadows). Lowercase a-z with the Hungarian accented vowels, the capitals
// A-Z, digits, space and . , - ' : ! ?; other characters are left out. `baseline`, when given,
// receives the mask's row on which the letters stand, so that words set apart line up.
Mask PenLettering(std::string_view utf8, const PenStyle& style, int pad = 0, int* baseline = nullptr);

// The first character of the text that the hand has no letter for, as UTF-8; empty when it can
// write all of it.
std::string PenMissingLetter(std::string_view utf8);

}  // namespace art
