#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

struct run_result {
    int status;
    std::string out;
};

run_result run(const std::string& args) {
    std::string cmd = std::string("'") + VANTREL2_CLI + "' " + args + " 2>/dev/null";
    run_result r{-1, {}};
    std::FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    for (std::size_t n; (n = std::fread(buf.data(), 1, buf.size(), p)) > 0;)
        r.out.append(buf.data(), n);
    int st = ::pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

TEST(cli, version_and_help_succeed) {
    auto v = run("--version");
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.out, std::string("vantrel2-cli ") + VANTREL2_VERSION + "\n");
    auto h = run("--help");
    EXPECT_EQ(h.status, 0);
    EXPECT_NE(h.out.find("usage: vantrel2-cli"), std::string::npos);
}

TEST(cli, bad_usage_exits_2) {
    EXPECT_EQ(run("").status, 2);
    EXPECT_EQ(run("no-such-command").status, 2);
}

} // namespace
