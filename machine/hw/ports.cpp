// The I/O port space: each port goes to the device that answers it.
#include "machine/machine_state.h"

// A write to a port that no device answers is dropped, but it still counts as a machine call and
// is logged.
void OutPort(Machine& m, uint16_t port, uint8_t value) {
    pc::EnterWorkCall(m);
    pc::LogCallHex(m, "out/", port, 2, value);
    switch (port) {
    case 0x20:
    case 0x21:
        pc::PicWrite(m, port, value);
        break;
    case 0x40:
    case 0x43:
        pc::PitWrite(m, port, value);
        break;
    case 0x388:
    case 0x389:
        pc::OplPortWrite(m, port, value);
        break;
    case 0x3C7:
    case 0x3C8:
    case 0x3C9:
        pc::DacWrite(m, port, value);
        break;
    default:
        break;
    }
}

uint8_t InPort(Machine& m, uint16_t port) {
    // The two status ports have entries of their own: 388h with the cost of an OPL status read,
    // 3DAh with the plain call. Other ports enter as work calls.
    if (port == 0x388) {
        pc::EnterCall(m, pc::kOplStatusReadCostNs);
    } else if (port == 0x3DA) {
        pc::EnterCall(m);
    } else {
        pc::EnterWorkCall(m);
    }
    // Stays FFh when no device answers the port.
    uint8_t value = 0xFF;
    switch (port) {
    case 0x20:
    case 0x21:
        value = pc::PicRead(m, port);
        break;
    case 0x40:
        value = pc::PitRead(m);
        break;
    case 0x388:
    case 0x389:
        value = pc::OplPortRead(m, port);
        break;
    case 0x3C7:
    case 0x3C8:
    case 0x3C9:
        value = pc::DacRead(m, port);
        break;
    case 0x3DA:
        value = pc::ReadInputStatus(m);
        break;
    default:
        break;
    }
    // Logged after the dispatch, because the value is known only then.
    pc::LogCallHex(m, "in/", port, 2, value);
    return value;
}
