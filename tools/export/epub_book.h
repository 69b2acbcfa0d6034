// `tnpack export --epub`: the issue as an EPUB 3 book, the same pages as the web site (without the
// tunes), its navigation in the menus' order, and the title, the issue number, the language and
// the editors named by the credits in its metadata.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/export/issue_export.h"

// `modified`: the book's date, "CCYY-MM-DDThh:mm:ssZ".
bool MakeEpub(const ExportIssue& issue, const std::string& modified, std::vector<uint8_t>& epub,
              std::string& error);
