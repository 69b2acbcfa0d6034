// The window host's sound: renders the machine's OPL2 writes and PC speaker and plays them
// through SDL2 audio, resampled to the device rate. The device's callback takes them from the
// machine and renders on SDL's audio thread, following the machine's clock about 25 ms behind.
#pragma once

#include <memory>
#include <string>

#include "machine/host_api.h"

struct AudioOut;
struct AudioOutDeleter {
    void operator()(AudioOut* a) const;
};
using AudioOutPtr = std::unique_ptr<AudioOut, AudioOutDeleter>;

// Opens the default audio device (SDL's audio subsystem is initialised here if needed). Returns
// null with the reason in `error` when there is no device; the sound libraries' own complaints
// while looking for one are kept off standard error.
AudioOutPtr OpenAudioOut(Machine& m, std::string& error);

// Muting closes the device; the sound comes back with the chip as the program has set it since
// (it stays off when the device cannot be opened again). True when it is muted now.
bool AudioOutToggleMute(AudioOut& a);
// While muted, the host calls this now and then (every second or so) so the machine's queue of
// register writes does not grow.
void AudioOutWhileMuted(AudioOut& a);
