// vantrel2-cli find, run as a program on real folders.
#include "support/cli_runner.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

using testsupport::temp_dir;

using run_result = testsupport::cli_result;

// Runs the built command-line program, whose path the build supplies as VANTREL2_CLI, with args as
// one string, and returns its exit status and captured output.
run_result run(const std::string& args) {
    return testsupport::run_cli(VANTREL2_CLI, args);
}

// Each test gets a fresh tree. At the root: b.txt of 2 bytes, a.TXT of 3000 bytes, a name with
// non-ASCII bytes, and an empty hidden file. Under it: the folder sub, holding c.txt, d.log and
// deep/e.txt.
class cli_find : public testing::Test {
  protected:
    void SetUp() override {
        // Checking find --help first makes an unregistered command fail here with one clear
        // message, rather than in every expectation.
        ASSERT_EQ(run("find --help").status, 0) << "the find command is registered";
        root_ = td_.path();
        fs::create_directories(root_ + "/sub/deep");
        td_.write("b.txt", "bb");
        td_.write("a.TXT", std::string(3000, 'a'));
        td_.write("\xE3\x82\xBD.txt", "x"); // "ソ", Shift-JIS \x83\x5C
        td_.write(".hidden.txt", "");
        td_.write("sub/c.txt", "c");
        td_.write("sub/d.log", "d");
        td_.write("sub/deep/e.txt", "e");
    }
    // Single-quotes the root, or root/rel, so the argument string keeps the path as one word
    // whatever bytes its name holds.
    std::string q(const std::string& rel = "") const {
        return "'" + root_ + (rel.empty() ? "" : "/" + rel) + "'";
    }
    // The expected lines: each name under the root, one a line.
    std::string lines(std::initializer_list<std::string> rels) const {
        std::string s;
        for (const auto& r : rels)
            s += root_ + "/" + r + "\n";
        return s;
    }
    // Sets both access and write time to t whole seconds; flag 0 follows a symlink to its target.
    void set_write_time(const std::string& rel, std::time_t t) const {
        timespec ts[2] = {{t, 0}, {t, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (root_ + "/" + rel).c_str(), ts, 0), 0);
    }

    temp_dir td_;
    std::string root_;
};

// Matching ignores case, since '*.txt' takes a.TXT. By default names come out in Shift-JIS; with
// --utf8 they come out as stored. ';' joins two patterns, and --depth 1 enters sub but not
// sub/deep. The hidden file appears in neither list.
TEST_F(cli_find, lists_matches_folder_by_folder_in_shift_jis) {
    auto r = run("find --recursive --name '*.txt' " + q());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, lines({"a.TXT", "b.txt", "\x83\x5C.txt", "sub/c.txt", "sub/deep/e.txt"}));
    auto u = run("find --utf8 --name '*.TXT;*.log' --depth 1 " + q());
    EXPECT_EQ(u.status, 0);
    EXPECT_EQ(u.out, lines({"a.TXT", "b.txt", "\xE3\x82\xBD.txt", "sub/c.txt", "sub/d.log"}));
}

TEST_F(cli_find, pattern_given_in_utf8_matches_the_shift_jis_name) {
    auto r = run("find --utf8 --name '\xE3\x82\xBD*' " + q());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, lines({"\xE3\x82\xBD.txt"}));
}

// Level 2 is the contents of sub, including the folder sub/deep but not its file; level 0 lists
// nothing.
TEST_F(cli_find, last_level_lists_one_level_only) {
    auto r = run("find --last-level 2 " + q());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, lines({"sub/c.txt", "sub/d.log", "sub/deep"}));
    EXPECT_EQ(run("find --last-level 0 " + q()).out, "");
}

// d=1 keeps only folders. a=2 keeps entries without the archive bit, which here is just sub. Size
// bounds include their ends. --max-size 0 takes sub but not the empty .hidden.txt, which stays
// hidden by default.
TEST_F(cli_find, attribute_and_size_rules) {
    EXPECT_EQ(run("find --recursive --attr d=1 " + q()).out, lines({"sub", "sub/deep"}));
    EXPECT_EQ(run("find --attr hd=0 --attr a=2 " + q()).out, lines({"sub"}));
    EXPECT_EQ(run("find --attr h=1 " + q()).out, lines({".hidden.txt"}));
    EXPECT_EQ(run("find --min-size 2 --max-size 3000 " + q()).out, lines({"a.TXT", "b.txt"}));
    EXPECT_EQ(run("find --max-size 0 " + q()).out, lines({"sub"}));
}

// b.txt is set three days back and a.TXT to a fixed local time. tm_isdst -1 lets mktime decide
// daylight saving, and tm_mon counts from 0, so 5 matches the 06 below. The fresh non-ASCII file
// falls within 2 days, b.txt only within 4. Bounds may come in either order and include their
// ends; equal bounds exit with 1 and print nothing.
TEST_F(cli_find, date_criteria) {
    set_write_time("b.txt", std::time(nullptr) - 3 * 86400);
    struct tm tm {};
    tm.tm_year = 2020 - 1900, tm.tm_mon = 5, tm.tm_mday = 15, tm.tm_hour = 12, tm.tm_isdst = -1;
    set_write_time("a.TXT", std::mktime(&tm));
    EXPECT_EQ(run("find --within-days 2 --name '*.txt' " + q()).out, lines({"\x83\x5C.txt"}));
    EXPECT_EQ(run("find --within-days 4 --name '*.txt' " + q()).out,
              lines({"b.txt", "\x83\x5C.txt"}));
    EXPECT_EQ(run("find --between '2020-06-15 12:00' '2020-06-15 11:59:59' " + q()).out,
              lines({"a.TXT"}));
    EXPECT_EQ(run("find --between '2020/06/15 12:00:01' '2020-12-31 00:00' " + q()).out, "");
    auto equal = run("find --between '2020-06-15 12:00' '2020-06-15 12:00:00' " + q());
    EXPECT_EQ(equal.status, 1);
    EXPECT_EQ(equal.out, "");
}

// One argument line and the exit status find must return for it.
struct usage_row {
    const char* name;
    const char* args; // ROOT stands for the test folder
    int status;
};

// Failures name the row instead of dumping its bytes.
void PrintTo(const usage_row& row, std::ostream* os) {
    *os << row.name;
}

class cli_find_usage : public cli_find, public testing::WithParamInterface<usage_row> {};

TEST_P(cli_find_usage, exit_status) {
    std::string args = GetParam().args;
    // The first ROOT in the row becomes the quoted test folder.
    if (auto at = args.find("ROOT"); at != std::string::npos) args.replace(at, 4, q());
    EXPECT_EQ(run("find " + args).status, GetParam().status) << args;
}

// Status 2 marks usage errors: a missing folder argument, unknown or incomplete options, bad
// values, options given together that clash, --future alone, a day the month does not have, or a
// size with a suffix. Status 1 marks a start folder that does not exist or is a file, even when
// another given folder exists.
const usage_row k_usage_rows[] = {
    {"plain", "ROOT", 0},
    {"no_folder", "--recursive", 2},
    {"unknown_option", "--bogus ROOT", 2},
    {"missing_value", "ROOT --depth", 2},
    {"negative_depth", "--depth -1 ROOT", 2},
    {"recursive_and_depth", "--recursive --depth 2 ROOT", 2},
    {"bad_attr_letter", "--attr x=1 ROOT", 2},
    {"bad_attr_rule", "--attr d=3 ROOT", 2},
    {"bad_time", "--time modify --within-days 1 ROOT", 2},
    {"two_date_criteria", "--within-days 1 --within-hours 2 ROOT", 2},
    {"future_alone", "--future ROOT", 2},
    {"bad_date", "--between '2020-02-30 00:00' '2020-03-01 00:00' ROOT", 2},
    {"bad_size", "--min-size 12k ROOT", 2},
    {"missing_folder", "ROOT/none", 1},
    {"file_as_folder", "ROOT/b.txt", 1},
    {"one_folder_missing", "ROOT ROOT/none", 1},
};

INSTANTIATE_TEST_SUITE_P(args, cli_find_usage, testing::ValuesIn(k_usage_rows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
