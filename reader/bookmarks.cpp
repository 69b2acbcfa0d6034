#include "reader/bookmarks.h"

#include "reader/keys.h"

namespace tn15 {

// Placeholders until bookmark recall and its window arrive.
void RecallBookmark(Machine&, Tn15State&, uint8_t, uint8_t&, uint8_t) {}

uint8_t MenuBookmarkWindow(Machine&, Tn15State&, uint8_t&, uint8_t) { return kKeyEsc; }

}  // namespace tn15
