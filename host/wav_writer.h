// Headless --wav FILE: the machine's OPL2 output and PC speaker rendered in step with the virtual
// clock, so a scripted run gives the same file every time.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "machine/host_api.h"

struct WavRecorder;
struct WavRecorderDeleter {
    void operator()(WavRecorder* w) const;
};
using WavRecorderPtr = std::unique_ptr<WavRecorder, WavRecorderDeleter>;

// Creates the file (its header is completed at the end). Returns null with `error` set when it
// cannot.
WavRecorderPtr OpenWavRecorder(const std::string& path, std::string& error);
WavRecorderPtr OpenWavRecorder(const std::string& path);

// Takes register writes drained elsewhere (a host that also logs them) and renders up to machine
// time `now_ns`, holding back a little so that writes of a timer tick delivered late still land
// on their own sample.
void WavRecorderAdd(WavRecorder& w, std::span<const OplRegWrite> writes, uint64_t now_ns);
// Drains the machine's speaker changes; they are rendered with the next WavRecorderAdd.
void WavRecorderTakeSpeaker(WavRecorder& w, Machine& m);

// Drains the machine's register writes and speaker changes and renders up to its current time
// (as above).
void WavRecorderPump(WavRecorder& w, Machine& m);

// Renders everything up to the machine's current time, completes the 16-bit mono 49,716 Hz WAV
// and closes it. False when writing failed. The variant without a machine ends at the last
// time given to WavRecorderAdd or the latest write.
bool WavRecorderFinish(WavRecorder& w, Machine& m);
bool WavRecorderFinish(WavRecorder& w);
