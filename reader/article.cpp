#include "reader/article.h"

namespace tn15 {

// Placeholders until the article loader and reader arrive: an article row shows nothing yet and
// the menu comes back at once.
void LoadArticle(Machine&, Tn15State&, std::string_view, uint8_t, bool, int32_t) {}

void FreeLoadedPicture(Machine&, Tn15State&) {}

}  // namespace tn15
