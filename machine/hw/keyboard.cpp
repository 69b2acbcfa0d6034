// The BIOS keyboard buffer in the data area and the run time library's key reading.
#include "machine/machine_state.h"

namespace {

// Low byte first, so bytes 1Eh 00h read as 001Eh. The ring's pointers are themselves offsets into
// bda, which lets StoreKey and TakeKey pass a pointer's value straight back to PutWord or Word.
uint16_t Word(const Machine& m, uint16_t offset) {
    return static_cast<uint16_t>(m.bda[offset] | (m.bda[offset + 1] << 8));
}

void PutWord(Machine& m, uint16_t offset, uint16_t value) {
    m.bda[offset] = static_cast<uint8_t>(value);
    m.bda[offset + 1] = static_cast<uint8_t>(value >> 8);
}

// The end pointer is exclusive: a slot that reaches it wraps to the start. Both limits come from
// the data area, so InitKeyboard must have set them first.
uint16_t NextSlot(const Machine& m, uint16_t slot) {
    slot = static_cast<uint16_t>(slot + 2);
    return slot >= Word(m, pc::kBdaKbdEndPtr) ? Word(m, pc::kBdaKbdStartPtr) : slot;
}

bool BufferEmpty(const Machine& m) {
    return Word(m, pc::kBdaKbdHead) == Word(m, pc::kBdaKbdTail);
}

// The keyboard interrupt's store: a full buffer drops the key.
void StoreKey(Machine& m, uint16_t code) {
    uint16_t tail = Word(m, pc::kBdaKbdTail);
    uint16_t next = NextSlot(m, tail);
    // Equal pointers mean an empty ring, so the tail may never catch up with the head. One slot
    // stays unused: 16 words hold 15 keys.
    if (next == Word(m, pc::kBdaKbdHead)) return;
    PutWord(m, tail, code);
    PutWord(m, pc::kBdaKbdTail, next);
}

// Needs a key in the ring. On an empty one the head would pass the tail and old words would count
// as keys; ReadKey therefore waits for KeyWaiting first.
uint16_t TakeKey(Machine& m) {
    uint16_t head = Word(m, pc::kBdaKbdHead);
    uint16_t code = Word(m, head);
    PutWord(m, pc::kBdaKbdHead, NextSlot(m, head));
    return code;
}

uint8_t NextChar(Machine& m) {
    if (m.keyboard.scan_pending) {
        m.keyboard.scan_pending = false;
        return m.keyboard.scan;
    }
    uint16_t code = TakeKey(m);
    uint8_t ch = static_cast<uint8_t>(code);
    // An extended key such as 4800h gives 0 now and 48h on the next call, before the ring is
    // looked at again.
    if (ch == 0) {
        m.keyboard.scan_pending = true;
        m.keyboard.scan = static_cast<uint8_t>(code >> 8);
    }
    return ch;
}

}  // namespace

namespace pc {

bool KeyWaiting(const Machine& m) { return m.keyboard.scan_pending || !BufferEmpty(m); }

void InitKeyboard(Machine& m) {
    PutWord(m, kBdaKbdStartPtr, kBdaKbdBufferStart);
    PutWord(m, kBdaKbdEndPtr, kBdaKbdBufferEnd);
    PutWord(m, kBdaKbdHead, kBdaKbdBufferStart);
    PutWord(m, kBdaKbdTail, kBdaKbdBufferStart);
}

void TakeHostKeys(Machine& m) {
    // Reading the flag first spares the lock when the host has sent nothing.
    if (!m.host.input_pending.load()) return;
    std::lock_guard lock(m.host.mutex);
    if (!m.host.keys.empty()) NoteDelivery(m);
    while (!m.host.keys.empty()) {
        StoreKey(m, m.host.keys.front());
        m.host.keys.pop_front();
    }
    // Pending mouse changes keep the flag up, or clearing it here would hide them.
    m.host.input_pending.store(m.host.mouse_moved || m.host.buttons_changed);
}

}  // namespace pc

void PushKey(Machine& m, uint16_t bios_code) {
    // Keys of the enhanced keyboard (E0h prefix) reach the program as the older extended keys,
    // as the BIOS read service 00h gives them.
    if ((bios_code & 0xFF) == 0xE0 && (bios_code >> 8) != 0) bios_code &= 0xFF00;
    pc::PostHostInput(m, [&](pc::HostShared& host) { host.keys.push_back(bios_code); });
}

bool KeyPressed(Machine& m) {
    pc::EnterCall(m);
    pc::LogCall(m, "int16/01");
    if (pc::KeyWaiting(m)) {
        pc::BusyPoll(m);
        return true;
    }
    pc::IdlePoll(m, false);
    return false;
}

uint8_t ReadKey(Machine& m) {
    pc::EnterWorkCall(m);
    pc::LogCall(m, "int16/00");
    // The wait can end without a key, so the new call boundary comes before another look.
    while (!pc::KeyWaiting(m)) {
        pc::WaitForEvent(m, pc::kNever, false);
        pc::EnterCall(m, 0);
    }
    return NextChar(m);
}
