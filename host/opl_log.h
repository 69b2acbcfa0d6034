// --opl-log FILE: the OPL2 register writes as text, one a line: machine time in microseconds,
// register and value in hex ("1234567 B0 2A").
#pragma once

#include <ostream>
#include <span>

#include "machine/host_api.h"

void WriteOplLog(std::ostream& out, std::span<const OplRegWrite> writes);
