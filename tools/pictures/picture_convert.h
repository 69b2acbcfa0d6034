// Any picture an author brings (a PNG, or a PCX of any kind) made into the form its role in the
// pack needs: 8 bits, one plane, even bytes per line, within the role's size, and the colours
// the role may use (0-70 beside an article's text; 1-255 after a black colour 0 full-screen,
// where the graphics edition never loads colour 0). Colours are kept exactly when they fit;
// libimagequant reduces them when they do not. Pictures are never scaled.
#pragma once

#include <cstdint>
#include <string>

#include "tools/pictures/png_io.h"

struct PictureTarget {
    bool article = false;  // beside an article's text: width = bytes per line, even, colours 0-70
    uint32_t max_width = 640, max_height = 480;
    std::string limit;     // what sets the size: "a full-screen picture is at most 640x480"
    uint32_t strips = 0;   // an article picture's placement: exactly this many 16-row strips
    std::string strips_of; // "placement 2"
};

// A picture as its source file holds it: palette indices or true colour.
struct SourcePicture {
    std::string kind;  // "PNG", "24-bit PCX", "256-colour PCX with 641 bytes per line", ...
    bool indexed = false;
    IndexedImage indexed_image;
    RgbaImage rgba;
    uint32_t Width() const { return indexed ? indexed_image.width : rgba.width; }
    uint32_t Height() const { return indexed ? indexed_image.height : rgba.height; }
};

// The picture in the target's form; `what` says what was done ("24-bit PCX, 301x200, 52113
// colours: reduced to 255 colours by libimagequant, ..."). False with a reason that names the
// source's own size when it cannot fit.
bool ConvertPicture(const SourcePicture& source, const PictureTarget& target, IndexedImage& out,
                    std::string& what, std::string& error);

// A full-screen picture whose colour 0 is used and not black shows that colour black in the
// graphics edition and in its own colour in the text edition.
bool ColourZeroShowsAlike(const IndexedImage& image);
