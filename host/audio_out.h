// The window host's sound: renders the machine's OPL2 writes and PC speaker and plays them
// through SDL2 audio, resampled to the device rate. The device's callback renders on SDL's audio
// thread, following the machine's clock about 25 ms behind; it never touches the machine itself.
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

// Called by the host every frame (from one thread): drains the machine's register writes and
// hands them, with the speaker's changes and the machine's time, to the audio thread.
void AudioOutPump(AudioOut& a, Machine& m);

void AudioOutToggleMute(AudioOut& a);
