// Where a frame goes in a window: 4:3, sharp, and how a window position maps back to a frame
// pixel.
#pragma once

struct PictureRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The picture's place in an output of out_w x out_h pixels: the largest 4:3 rectangle, narrowed
// to a whole multiple of the frame width when that keeps at least three quarters of it (so
// pixels stay even), centred.
PictureRect FitPicture(int out_w, int out_h, int frame_w);
// The largest 4:3 rectangle, centred: the browser uses all of its page (pixels then differ by one
// in size where the scale is not whole).
inline PictureRect FillPicture(int out_w, int out_h) { return FitPicture(out_w, out_h, 0); }

// The frame pixel under output pixel (px, py); positions on the borders or outside the window
// map to the nearest edge, so every edge of the frame can be reached.
void OutputToFrame(const PictureRect& rect, int frame_w, int frame_h, int px, int py, int& fx, int& fy);
