/*
 * Turns each write into one text line in a stack buffer and sends exactly the formatted bytes to
 * the stream.
 */
#include "host/opl_log.h"

#include <cstdio>

void WriteOplLog(std::ostream& out, std::span<const OplRegWrite> writes) {
    for (const OplRegWrite& w : writes) {
        char line[48];
        const int length = std::snprintf(line, sizeof line, "%llu %02X %02X\n",
                                         static_cast<unsigned long long>(w.time_us), w.reg, w.value);
        out.write(line, length);
    }
}
