/*
 * Loads one tune at a time from the pack into two heap blocks, the module and the player's state,
 * and starts the player on them. StartTune stops the running tune before it opens the next, and
 * calls PlayerStart last because the timer handler installed there reads both blocks. StopTune
 * removes that handler before it frees them.
 */
#include "tn15/music/amd_module.h"

#include <algorithm>
#include <new>
#include <span>

#include "tn15/gfx/heap.h"
#include "tn15/music/adlib.h"

namespace tn15 {
namespace {

constexpr uint16_t kBlockBytes = 4096;
// The fixed tables of a module with one pattern, and its track count.
constexpr uint16_t kSmallestModuleBytes = kPatternTableOffset + kPatternSizeBytes + 2;

static_assert(sizeof(PlayerState) < 65536);
// StartTune constructs PlayerState in a raw byte block, so a member needing stricter alignment
// stops the build.
static_assert(alignof(PlayerState) <= 2);

// Reads in pieces of up to 4096 bytes, 10000 bytes as 4096, 4096 and 1808, and returns the count
// that arrived before an end or error.
uint16_t ReadMember(Machine& m, DosHandle file, uint8_t* block, uint16_t size_bytes) {
    uint32_t done = 0;
    while (done < size_bytes) {
        const uint32_t chunk = std::min<uint32_t>(kBlockBytes, size_bytes - done);
        const int32_t got = DosRead(m, file, std::span<uint8_t>(block + done, chunk));
        if (got <= 0) break;
        done += static_cast<uint32_t>(got);
    }
    return static_cast<uint16_t>(done);
}

void FreeTuneBlocks(Machine& m, MusicState& music) {
    FreeMem(m, music.state_block, sizeof(PlayerState));
    FreeMem(m, music.module_block, music.module_size_bytes);
    music.module_size_bytes = 0;
}

}  // namespace

void StartMusic(Machine& m, const PackDirectory& dir, MusicState& music) {
    music.current_tune = kSilent;
    if (DetectAdlib(m)) {
        StartTune(m, dir, music, static_cast<uint8_t>(Random(m, kOwnTuneCount) + 1));
    } else {
        music.current_tune = kNoCard;
    }
}

void StartTune(Machine& m, const PackDirectory& dir, MusicState& music, uint8_t tune) {
    if (tune == music.current_tune) return;
    // The values 0 and 255 own no blocks, so there is nothing to stop.
    if (music.current_tune >= 1 && music.current_tune <= 254) StopTune(m, music);
    if (tune == 0 || tune > kTuneCount) return;

    DosHandle file = -1;
    const uint16_t entry = OpenPackMember(m, dir, file, TuneFiles[tune].member);
    const auto size_bytes = static_cast<uint16_t>(dir.entries[entry].size_bytes);
    if (size_bytes < kSmallestModuleBytes) {
        DosClose(m, file);
        return;
    }
    music.module_size_bytes = size_bytes;
    music.module_block = GetMemChecked(m, size_bytes);
    music.state_block = GetMemChecked(m, sizeof(PlayerState));
    const uint16_t read_bytes = ReadMember(m, file, music.module_block, size_bytes);
    DosClose(m, file);

    // The module gets the count really read, so its accessors stop there after a short read;
    // module_size_bytes keeps the allocated size for FreeMem.
    const AmdModule module{music.module_block, read_bytes};
    if (!AmdModuleFits(module)) {
        FreeTuneBlocks(m, music);
        return;
    }
    music.current_tune = tune;
    PlayerState* state = new (music.state_block) PlayerState;
    PlayerStart(m, music.engine, module, *state);
}

void StopTune(Machine& m, MusicState& music) {
    PlayerStop(m, music.engine);
    music.current_tune = kSilent;
    music.engine.state = nullptr;
    music.engine.module = {};
    FreeTuneBlocks(m, music);
}

}  // namespace tn15
