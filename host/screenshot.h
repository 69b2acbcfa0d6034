// Saving the displayed frame as a picture.
#pragma once

#include <string>
#include <string_view>

#include "machine/host_api.h"

// The frame in its mode's own resolution as an RGB PNG.
bool SaveFramePng(const Frame& frame, const std::string& path, std::string& error);

// The first free name "<program>-NNNN.png" in `dir` (numbered from 0001).
std::string NextScreenshotPath(const std::string& dir, std::string_view program);
