// The ten tunes of the issue and the loader that switches between them: StartTune stops what
// plays, loads a module from the pack and hands it to the player; CurrentTune tells the rest of
// the program whether music is available and what plays.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "machine/machine.h"
#include "pack/pack.h"
#include "tn15/music/player.h"

namespace tn15 {

constexpr uint8_t kTuneCount = 10;
constexpr uint8_t kOwnTuneCount = 5;  // tunes 1-5 are the magazine's own; start-up picks one
constexpr uint8_t kNoCard = 0;
constexpr uint8_t kSilent = 255;

struct TuneFile {
    std::string_view member;  // pack member name
    std::string_view title;   // as the jukebox lists it
};

// Indexed by tune number 1-10; entry 0 is silence.
constexpr std::array<TuneFile, kTuneCount + 1> TuneFiles = {{
    {"", ""},
    {"KAKUKK2.AMD", "Kakukk2.AMD"},
    {"AIRSTRIK.AMD", "Airstrike"},
    {"DANGERM.AMD", "Dangerous Mission"},
    {"RUNNIGHT.AMD", "Runnin' through the night"},
    {"TREMORS.AMD", "Tremors of fear"},
    {"SHELTER.AMD", "Shelter"},
    {"REVENGE.AMD", "Revenge"},
    {"NEOINTRO.AMD", "Neointro"},
    {"WVGLIDER.AMD", "Wvglider"},
    {"SLEEPING.AMD", "Sleeping gods lies"},
}};

// Composer handles, content that comes with the tunes (CWI bytes); "??????" for a composer nobody
// could name. At most 9 characters: tune 10's row has to end at the right edge of the page.
constexpr std::array<std::string_view, kTuneCount + 1> TuneComposers = {{
    "",
    "Rigo",
    "Hertz",
    "Hertz",
    "Nyuszi",
    "Rigo",
    "??????",
    "??????",
    "??????",
    "??????",
    "Bariton",
}};

// The loaded tune and the player's program-lifetime state. The two blocks exist exactly while
// current_tune is 1-10.
struct MusicState {
    uint8_t current_tune = kSilent;  // CurrentTune: 0 no card, 255 silent, 1-10 playing
    uint8_t* module_block = nullptr;
    uint16_t module_size_bytes = 0;
    uint8_t* state_block = nullptr;
    PlayerEngine engine;
};

// Start-up: a random one of the magazine's own tunes when a card answers, else no music for
// the whole run.
void StartMusic(Machine& m, const PackDirectory& dir, MusicState& music);

// Tune 0 is silence; the tune already playing is not restarted. A module too short for its own
// tables is refused: nothing plays and current_tune stays 255.
void StartTune(Machine& m, const PackDirectory& dir, MusicState& music, uint8_t tune);
void StopTune(Machine& m, MusicState& music);

}  // namespace tn15
