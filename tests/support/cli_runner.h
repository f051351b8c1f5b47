// Runs vantrel2-cli as a program, the way scripts do.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace testsupport {

struct cli_result {
    int status;
    std::string out;
};

// The program with arguments already quoted for the shell, standard input
// from a file, standard error dropped.
inline cli_result run_cli(const char* program, const std::string& args,
                          const std::string& stdin_file = "/dev/null") {
    std::string cmd =
        std::string("'") + program + "' " + args + " <'" + stdin_file + "' 2>/dev/null";
    cli_result r{-1, {}};
    std::FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    for (std::size_t n; (n = std::fread(buf.data(), 1, buf.size(), p)) > 0;)
        r.out.append(buf.data(), n);
    int st = ::pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

} // namespace testsupport
