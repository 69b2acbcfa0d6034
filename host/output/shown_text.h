// Text from outside (script lines, manifest lines, file names) as an error message shows it: a
// control byte (ESC, BEL, NUL ...) would act on the terminal that reads the message, so each one
// is written as \xHH; everything else, UTF-8 included, stays as it is.
#pragma once

#include <string>
#include <string_view>

std::string ShownText(std::string_view text);
