/*
 * Writes the whole issue into a folder, stopping at the first failure: folders, then pictures,
 * tunes, font and style sheet, and the pages that refer to them at the end.
 */
#include "tools/export/html_site.h"

#include "tools/export/export_folder.h"
#include "tools/export/export_pages.h"

bool WriteSite(const ExportIssue& issue, const std::filesystem::path& folder, std::string& error) {
    if (!PrepareExportFolder(folder, {"pictures", "tunes"}, error)) return false;
    for (const ExportPicture& picture : issue.pictures)
        if (!WriteExportFile(folder, picture.file, picture.png, error)) return false;
    for (const ExportTune& tune : issue.tunes)
        if (!WriteExportFile(folder, tune.file, tune.ogg, error)) return false;
    if (!issue.font.empty() && !WriteExportFile(folder, kFontFile, issue.font, error)) return false;
    if (!WriteExportText(folder, kStyleSheet, MakeStyleSheet(issue), error)) return false;
    // The index last: a site whose index is there is whole.
    const std::vector<ExportPage> pages = MakePages(issue, {});
    // MakePages puts the index at 0, so counting down writes it last; testing before the decrement
    // keeps the unsigned counter from wrapping.
    for (std::size_t i = pages.size(); i-- > 0;)
        if (!WriteExportText(folder, pages[i].file, pages[i].text, error)) return false;
    return true;
}
