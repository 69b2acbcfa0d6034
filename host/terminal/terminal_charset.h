// A character of the screen in the bytes of the terminal's character set: UTF-8; ISO-8859-2, the
// Hungarian 8-bit set, which has ő and ű; or plain ASCII, letters without their accents and box
// lines in + - |.
#pragma once

#include <string>

#include "host/terminal/terminal_caps.h"

void AppendTerminalChar(std::string& out, char32_t ch, TermCharset charset);
// What ASCII shows for a character ('?' when nothing stands for it).
char AsciiFor(char32_t ch);
