/*
 * Fits a frame into an output area, and uses the resulting rectangle to map output positions back
 * to frame pixels.
 */
#include "host/presentation.h"

#include <algorithm>

PictureRect FitPicture(int out_w, int out_h, int frame_w) {
    PictureRect rect;
    rect.w = std::max(1, std::min(out_w, out_h * 4 / 3));
    const int steps = frame_w > 0 ? rect.w / frame_w : 0;
    // For a 1000 x 750 output and a 320-pixel frame, steps is 3; 960 * 4 is at least 1000 * 3, so
    // the width becomes 960.
    if (steps >= 1 && steps * frame_w * 4 >= rect.w * 3) rect.w = steps * frame_w;
    rect.h = std::max(1, rect.w * 3 / 4);
    rect.x = (out_w - rect.w) / 2;
    rect.y = (out_h - rect.h) / 2;
    return rect;
}

void OutputToFrame(const PictureRect& rect, int frame_w, int frame_h, int px, int py, int& fx, int& fy) {
    const long long dx = static_cast<long long>(px - rect.x) * frame_w;
    const long long dy = static_cast<long long>(py - rect.y) * frame_h;
    fx = static_cast<int>(std::clamp<long long>(dx < 0 ? -1 : dx / std::max(1, rect.w), 0, frame_w - 1));
    fy = static_cast<int>(std::clamp<long long>(dy < 0 ? -1 : dy / std::max(1, rect.h), 0, frame_h - 1));
}
