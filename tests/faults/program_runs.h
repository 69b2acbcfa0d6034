// Both editions as a user starts them, on an issue written by the test, with their standard
// error and exit code; a shell script runs them so that a test can act while they run.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/complete_issue.h"

namespace faults_test {

namespace fs = std::filesystem;

inline std::string Quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

inline std::string ReadText(const fs::path& path) {
    const std::vector<uint8_t> bytes = fixture::ReadFile(path);
    return {bytes.begin(), bytes.end()};
}

inline void WriteText(const fs::path& path, const std::string& text) {
    fixture::WriteFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// A fresh folder for one test, removed again unless the test failed.
class Folder {
public:
    explicit Folder(const std::string& name)
        : path_(fs::path(testing::TempDir()) / ("tn_faults_" + name + "_" + std::to_string(getpid()))) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~Folder() {
        if (!testing::Test::HasFailure()) fs::remove_all(path_);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

// The issue both editions run through completely, with `replace` taking the place of members.
inline void WriteCompleteIssue(const fs::path& file, const std::vector<fixture::Member>& replace = {}) {
    std::vector<fixture::Member> members = fixture::CompleteIssue(replace);
    fixture::WriteFile(file, fixture::BuildPack(members));
}

struct Edition {
    const char* name;
    const char* exe;
    const char* arguments;  // the program's own
};
inline const Edition kGraphics{"tn15", TN15_EXE, ""};
inline const Edition kText{"tn15b", TN15B_EXE, "S N 1"};

// The command line of a headless run of `edition` in `dir` with `script` (a file), more host
// options and machine variants.
inline std::string HeadlessCommand(const Edition& edition, const fs::path& dir, const fs::path& script,
                                   const std::string& options = {}, const std::string& machine = "no-adlib") {
    return Quoted(edition.exe) + " --headless --machine " + machine + " --seed 5 --dir " + Quoted(dir.string()) +
           " --script " + Quoted(script.string()) + " " + options + " " + edition.arguments;
}

inline int ExitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// Runs a shell script (with a time limit of its own, so that a hang fails instead of blocking).
inline int RunScript(const fs::path& file, const std::string& script) {
    WriteText(file, script);
    return ExitCode(std::system(("timeout 60 sh " + Quoted(file.string())).c_str()));
}

inline bool CanRun(const std::string& command) {
    return ExitCode(std::system(("{ " + command + "; } >/dev/null 2>&1").c_str())) == 0;
}

}  // namespace faults_test
