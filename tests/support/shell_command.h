// Running a shell command line from a test: its words quoted for sh, and its exit code, standard
// output and standard error, with a time limit of its own so that a hang fails the test.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace shell {

inline std::string Quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

inline std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Ran {
    int code = -1;  // the exit code; -1 when the command did not exit (a signal)
    std::string out, err;
};

// `command` through sh, standard input from /dev/null, ended after `limit_s` seconds (exit 124).
inline Ran RunCommand(const std::string& command, int limit_s = 60) {
    static std::atomic<int> serial{0};
    const std::filesystem::path base = std::filesystem::temp_directory_path() /
                                       ("shell_command_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
    const std::string out = base.string() + ".out", err = base.string() + ".err";
    const int status = std::system(("timeout " + std::to_string(limit_s) + " sh -c " + Quoted(command) + " >" +
                                    Quoted(out) + " 2>" + Quoted(err) + " </dev/null")
                                       .c_str());
    Ran ran{WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return ran;
}

}  // namespace shell
