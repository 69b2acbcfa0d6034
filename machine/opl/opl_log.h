// The OPL2 register writes as text, one a line: machine time in microseconds, register and value
// in hex, then the same time in nanoseconds ("1234567 B0 2A 1234567890"). The nanoseconds place
// each write on its sample, so another renderer can replay a log sample-exactly. Hosts write it
// (--opl-log), `tnpack play` too, and `tnpack render` reads it back.
#pragma once

#include <istream>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "machine/host_api.h"

void WriteOplLog(std::ostream& out, std::span<const OplRegWrite> writes);

// Appends the log's writes to `writes`. Empty lines and lines starting with '#' are skipped; a
// line without the nanoseconds is taken at its microsecond. False with `error` set ("line N:
// ...") for a line that is not a write, a time that disagrees with itself or goes back.
bool ReadOplLog(std::istream& in, std::vector<OplRegWrite>& writes, std::string& error);
