// `tnpack export --html`: the issue as a static web site that needs no script.
#pragma once

#include <filesystem>
#include <string>

#include "tools/export/issue_export.h"

// index.html, a page per article and picture row, the title pictures and the tunes, style.css,
// the web font, pictures/*.png and tunes/*.ogg under `folder`.
bool WriteSite(const ExportIssue& issue, const std::filesystem::path& folder, std::string& error);
