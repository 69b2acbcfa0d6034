// The text screen as a file: what `textdump` writes.
#pragma once

#include <string>

#include "machine/host_api.h"

// The 25 rows of the shown page, 80 characters each in UTF-8 through the character set of the
// adapter's font (CWI, or code page 437 on `font=437`), then the 25 rows of attribute bytes as 80
// two-digit hex numbers separated by spaces; every line ends with a newline.
std::string FormatTextDump(const Frame& frame);

// The text screen as DOS leaves it on the console when a program ends: the rows in UTF-8 through
// the adapter font's character set, each ending with a newline, without trailing blanks and
// without the empty rows at the bottom. Empty when the screen is blank.
std::string ConsoleText(const Frame& frame);
