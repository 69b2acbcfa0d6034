/*
 * Converts the program's texts for display; a text that cannot be converted is returned unchanged.
 */
#include "textreader/cwi_text.h"

#include <optional>

#include "machine/codepage.h"

namespace tn15b {

std::string Cwi(std::string_view utf8) {
    std::optional<std::string> bytes = Utf8ToBytes(CodePage::Cwi, utf8);
    return bytes ? *bytes : std::string(utf8);
}

}  // namespace tn15b
