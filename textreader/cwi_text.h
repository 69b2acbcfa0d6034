// The edition's own texts are written in UTF-8 here and shown in the CWI code page.
#pragma once

#include <string>
#include <string_view>

namespace tn15b {

// Every text passed here is one of the program's own and holds only CWI characters.
std::string Cwi(std::string_view utf8);

}  // namespace tn15b
