// What the subcommands of vantrel2-cli share.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace cli {

inline constexpr int k_exit_ok = 0;
inline constexpr int k_exit_failed = 1;
inline constexpr int k_exit_usage = 2;

const char* version();

struct command {
    const char* name;
    int (*run)(int argc, char** argv); // argv[0] is the command's name
};

// The subcommands that exist in this build.
std::span<const command> commands();

// A path from the command line (the terminal's bytes) in the system's form.
std::string system_path(const char* arg);

// "vantrel2-cli NAME: message" on stderr; returns status.
int fail(const char* name, int status, const std::string& message);
// A usage error: the message and the usage line on stderr; returns 2.
int usage_error(const char* name, const char* usage, const std::string& message);

bool is_help(std::string_view arg);

int run_detect(int argc, char** argv);
int run_convert(int argc, char** argv);
int run_edit(int argc, char** argv);
int run_find(int argc, char** argv);
int run_grep(int argc, char** argv);
int run_compare(int argc, char** argv);

} // namespace cli
