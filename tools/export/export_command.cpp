/*
 * Registers the subcommand and, once the command line is parsed, runs the export from the
 * callback. The pack is read once, and the site and the book are both made from that one issue,
 * the site first. Results go to standard output, errors and skipped members to standard error.
 */
#include "tools/export/export_command.h"

#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sys/stat.h>

#include "tools/export/epub_book.h"
#include "tools/export/html_site.h"
#include "tools/pack/pack_file.h"

namespace {

constexpr double kMaxTuneSeconds = 600;

// Filled in by the option parser; an empty html_folder or epub_file means that output is not
// wanted.
struct ExportRequest {
    std::string pack;
    std::string html_folder;
    std::string epub_file;
    ExportOptions options;
};

// The book's date: when the pack was last written, so the same pack gives the same book.
std::string ModifiedTime(const std::string& path) {
    struct stat info {};
    // A pack that can't be examined gets the current time instead. The conversion is to UTC, as
    // the Z in the format promises.
    const std::time_t when = stat(path.c_str(), &info) == 0 ? info.st_mtime : std::time(nullptr);
    std::tm utc{};
    gmtime_r(&when, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

bool RunExport(const ExportRequest& request) {
    ExportIssue issue;
    std::string error;
    ExportOptions options = request.options;
    options.tunes = !request.html_folder.empty();  // the book carries no sound
    if (!ReadIssueForExport(request.pack, options, issue, error)) {
        std::cerr << "tnpack export: " << error << "\n";
        return false;
    }
    // Skipped members are reported but don't fail the export, which still returns true.
    for (const std::string& skipped : issue.skipped) std::cerr << "tnpack export: skipped " << skipped << "\n";
    if (!request.html_folder.empty()) {
        // A failure here ends the run before the book is tried; a later failure of the book leaves
        // the finished site in place.
        if (!WriteSite(issue, request.html_folder, error)) {
            std::cerr << "tnpack export: " << error << "\n";
            return false;
        }
        std::cout << request.html_folder << ": " << issue.articles.size() << " articles, "
                  << issue.pictures.size() << " pictures, " << issue.tunes.size() << " tunes\n";
    }
    if (!request.epub_file.empty()) {
        std::vector<uint8_t> epub;
        // The file is written only if the book was built, so `error` comes from whichever step
        // failed.
        if (!MakeEpub(issue, ModifiedTime(request.pack), epub, error) ||
            !WriteFileBytes(request.epub_file, epub, error)) {
            std::cerr << "tnpack export: " << error << "\n";
            return false;
        }
        std::cout << request.epub_file << ": " << issue.articles.size() << " articles, "
                  << issue.pictures.size() << " pictures\n";
    }
    if (!issue.skipped.empty())
        std::cerr << "tnpack export: " << issue.skipped.size()
                  << (issue.skipped.size() == 1 ? " member" : " members") << " left out\n";
    return true;
}

}  // namespace

void AddExportCommand(CLI::App& app, int& exit_code) {
    // Parsing happens after this function has returned, so the callback's copy of the pointer
    // keeps the option targets alive. `exit_code` is held by reference and must outlive the parse.
    auto request = std::make_shared<ExportRequest>();
    CLI::App* command = app.add_subcommand(
        "export", "Write the issue as a static web site (--html) or an EPUB 3 book (--epub)");
    command->add_option("pack", request->pack, "the pack, e.g. TN15.DAT")->required();
    CLI::Option* html = command->add_option("--html", request->html_folder,
                                            "the folder to write the site into (made when missing)");
    CLI::Option* epub = command->add_option("--epub", request->epub_file, "the EPUB file to write");
    // The 60 is help text only: without the option, the value ExportOptions starts with applies.
    // Values outside 1 to 600 are refused during parsing.
    command->add_option("--tune-seconds", request->options.tune_seconds,
                        "how long each tune plays on the site (default 60)")
        ->check(CLI::Range(1.0, kMaxTuneSeconds));
    command->callback([request, html, epub, &exit_code] {
        if (html->count() == 0 && epub->count() == 0) {
            std::cerr << "tnpack export: say what to write: --html DIR, --epub FILE or both\n";
            // Leaves through the parser's own error path with code 2, so `exit_code` is not
            // touched.
            throw CLI::RuntimeError(2);
        }
        exit_code = RunExport(*request) ? 0 : 1;
    });
}
