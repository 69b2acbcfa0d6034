/*
 * Allocation whose callers need no null check, because a shortage ends the program inside the
 * call, and a matching release.
 */
#include "tn15/gfx/heap.h"

#include <string>

#include "pack/cwi_text.h"
#include "tn15/gfx/vesa.h"

namespace tn15 {

uint8_t* GetMemChecked(Machine& m, uint16_t size_bytes) {
    void* block = nullptr;
    if (HeapMaxAvail(m) >= size_bytes) block = HeapAlloc(m, size_bytes);
    if (block == nullptr) {
        // Text mode comes first, as the message goes to the text console.
        RestoreTextMode(m);
        static constexpr auto kMessage =
            Cwi("Nincs elég memória a TN biztonságos futtatásához.");
        ConsoleWriteLn(m, kMessage);
        Halt(m, 0, "not enough memory: the heap has no free block of " + std::to_string(size_bytes) +
                       " bytes left (--machine heap=640 gives the program the most)");
    }
    return static_cast<uint8_t*>(block);
}

// Takes the size given at allocation. Clearing the caller's pointer makes a second call do
// nothing.
void FreeMem(Machine& m, uint8_t*& block, uint16_t size_bytes) {
    if (block == nullptr) return;
    HeapFree(m, block, size_bytes);
    block = nullptr;
}

}  // namespace tn15
