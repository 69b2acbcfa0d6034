// The BookmarkTable and its file TN15.KJL: ten 5-byte bookmarks, item then 32-bit line.
#pragma once

#include "tn15b/text_state.h"

namespace tn15b {

inline constexpr int kBookmarkFileBytes = 50;

// A missing file or one shorter than 50 bytes gives an empty table; a longer one is read for
// its first 50 bytes.
void ReadBookmarkFile(Tn15bState& s);
// Nothing is written, and nothing said, when the file cannot be created.
void WriteBookmarkFile(Tn15bState& s);

}  // namespace tn15b
