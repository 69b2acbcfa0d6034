// Headless --wav FILE: the machine's OPL2 output rendered in step with the virtual clock, so a
// scripted run gives the same file every time.
#pragma once

#include <memory>
#include <string>

#include "machine/host_api.h"

struct WavRecorder;
struct WavRecorderDeleter {
    void operator()(WavRecorder* w) const;
};
using WavRecorderPtr = std::unique_ptr<WavRecorder, WavRecorderDeleter>;

// Creates the file (header written at the end). Returns null with `error` set when it cannot.
WavRecorderPtr OpenWavRecorder(const std::string& path, std::string& error);
WavRecorderPtr OpenWavRecorder(const std::string& path);

// Drains the machine's register writes and renders up to its current time.
void WavRecorderPump(WavRecorder& w, Machine& m);

// Renders up to the machine's current time, writes the 16-bit mono 49,716 Hz WAV and closes it.
// False when writing failed.
bool WavRecorderFinish(WavRecorder& w, Machine& m);
bool WavRecorderFinish(WavRecorder& w);
