// vantrel2-cli compare, run as a program on real files.
#include "filecmp_fixtures.h"
#include "support/cli_runner.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using namespace filecmp_test;
using testsupport::temp_dir;

using run_result = testsupport::cli_result;

// Runs the built CLI named by VANTREL2_CLI with one argument string; the result holds the exit
// status and all of standard output, which the tests compare byte for byte.
run_result run(const std::string& args) {
    return testsupport::run_cli(VANTREL2_CLI, args);
}

class cli_compare : public testing::Test {
  protected:
    // Each test first checks that compare --help exits with 0, so a missing command fails here
    // once instead of as a mismatch in every report.
    void SetUp() override {
        ASSERT_EQ(run("compare --help").status, 0) << "the compare command is registered";
    }
    // Turns a name inside the temporary folder into its full path wrapped in single quotes, the
    // form every file argument takes below.
    std::string q(const std::string& rel) const { return "'" + td_.file(rel) + "'"; }
    std::string dir() const { return td_.path(); }
    temp_dir td_;
};

// A source opens with a head line: 0, an empty column, the folder and the name. Each similar
// target follows as 1, its number in the group, the folder, the name and the percent. By default
// names come out in Shift-JIS. With --show-all a target that is not similar is listed too, with a
// fixed mark in place of the number and 0 %. c, which joined no group, heads its own row and meets
// a again.
TEST_F(cli_compare, binary_within_one_list_prints_the_report_in_shift_jis) {
    td_.write("a.bin", "same");
    td_.write("\xE3\x82\xBD.bin", "same"); // "ソ": Shift-JIS \x83\x5C
    td_.write("c.bin", "else");
    const std::string files = q("a.bin") + " " + q("\xE3\x82\xBD.bin") + " " + q("c.bin");
    auto r = run("compare --mode binary " + files);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "0\t\t" + dir() + "\ta.bin\n" + "1\t1\t\t\t" + dir() +
                         "\t\x83\x5C.bin\t100%\n" + "0\t\t" + dir() + "\tc.bin\n");
    auto u = run("compare --utf8 --show-all --mode binary " + files);
    EXPECT_EQ(u.status, 0);
    EXPECT_EQ(u.out, "0\t\t" + dir() + "\ta.bin\n" + "1\t1\t\t\t" + dir() +
                         "\t\xE3\x82\xBD.bin\t100%\n" + "1\t\xC3\x97\t\t\t" + dir() +
                         "\tc.bin\t0%\n" + "0\t\t" + dir() + "\tc.bin\n" + "1\t\xC3\x97\t\t\t" +
                         dir() + "\ta.bin\t0%\n");
}

// Only b and c are targets here, so they are never compared with each other and are numbered 1 and
// 2 under a.
TEST_F(cli_compare, with_names_the_targets) {
    td_.write("a", "x");
    td_.write("b", "x");
    td_.write("c", "x");
    auto r = run("compare --mode binary " + q("a") + " --with " + q("b") + " " + q("c"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "0\t\t" + dir() + "\ta\n1\t1\t\t\t" + dir() + "\tb\t100%\n1\t2\t\t\t" + dir() +
                         "\tc\t100%\n");
}

TEST_F(cli_compare, text_options_reach_the_engine) {
    // 100 and 140 bytes: sizes agree to 71.
    const std::string a = std::string(98, 'x') + "\r\n";
    td_.write("a.txt", a);
    td_.write("b.txt", a + std::string(38, 'y') + "\r\n");
    const std::string pair = q("a.txt") + " --with " + q("b.txt");
    // At the default size ratio, 100 against 140 bytes (100 * 100 / 140 = 71) ends the comparison
    // before any line, so --show-all lists b.txt at 0 %.
    auto r = run("compare --mode line --show-all " + pair);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "0\t\t" + dir() + "\ta.txt\n1\t\x81\x7E\t\t\t" + dir() + "\tb.txt\t0%\n");
    r = run("compare --mode line --size-ratio 71 " + pair);
    EXPECT_EQ(r.out, "0\t\t" + dir() + "\ta.txt\n1\t1\t\t\t" + dir() + "\tb.txt\t100%\n");
    td_.write("c.txt", "ABC\r\n");
    td_.write("d.txt", "abc\r\n");
    // c.txt and d.txt form one list. Without --ignore-case d.txt is not similar and heads its own
    // row. With it, d.txt joins c.txt's group and opens none.
    r = run("compare --mode word " + q("c.txt") + " " + q("d.txt"));
    EXPECT_EQ(r.out, "0\t\t" + dir() + "\tc.txt\n0\t\t" + dir() + "\td.txt\n");
    r = run("compare --mode word --ignore-case " + q("c.txt") + " " + q("d.txt"));
    EXPECT_EQ(r.out, "0\t\t" + dir() + "\tc.txt\n1\t1\t\t\t" + dir() + "\td.txt\t100%\n");
}

TEST_F(cli_compare, pictures_and_their_errors) {
    const auto g = gradient(40, 30);
    save_bmp(td_.file("a.bmp"), g);
    save_jpeg(td_.file("b.jpg"), shrink(g, 2));
    save_bmp(td_.file("c.png"), g);
    auto r = run("compare --mode image " + q("a.bmp") + " " + q("b.jpg"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "0\t\t" + dir() + "\ta.bmp\n1\t1\t\t\t" + dir() + "\tb.jpg\t100%\n");
    // Nothing matches with limits of 0.
    r = run("compare --mode image --limits 0,0,0 --threshold 1 " + q("a.bmp") + " " + q("b.jpg"));
    EXPECT_EQ(r.out, "0\t\t" + dir() + "\ta.bmp\n0\t\t" + dir() + "\tb.jpg\n");
    // c.png holds BMP bytes but its extension is not accepted. It fails as a source (FILE1) and
    // again when a.bmp meets it as a target (FILE2). The status becomes 1, yet a.bmp is still
    // reported.
    r = run("compare --mode image " + q("c.png") + " " + q("a.bmp"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "FILE1 Open ERROR : " + td_.file("c.png") + "\n0\t\t" + dir() +
                         "\ta.bmp\nFILE2 Open ERROR : " + td_.file("c.png") + "\n");
}

TEST_F(cli_compare, folders_list_each_file_of_the_first_after_the_report) {
    std::filesystem::create_directory(td_.file("one"));
    std::filesystem::create_directory(td_.file("two"));
    std::filesystem::create_directory(td_.file("one/sub"));
    td_.write("one/a.txt", "abc");
    td_.write("one/b.txt", "xyz");
    td_.write("one/c.txt", "c");
    td_.write("two/A.TXT", "abd");
    td_.write("two/b.txt", "xyz");
    // The trailing slash on two/ is accepted. a.txt pairs with A.TXT whatever the case but its
    // bytes differ, the subfolder sub is not listed, and c.txt has no partner.
    auto r = run("compare --mode folder " + q("one") + " --with " + q("two/"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "differ\ta.txt\nsame\tb.txt\nunpaired\tc.txt\n");
}

TEST_F(cli_compare, bad_usage_is_status_2) {
    td_.write("a", "x");
    const std::string a = q("a");
    // Each line is a usage error: no mode, an unknown mode, no files, a threshold above 100, only
    // two limits, an unknown option, --with with nothing after it, and folder mode without --with.
    for (const std::string& args : std::vector<std::string>{
             "compare " + a, "compare --mode nope " + a, "compare --mode binary",
             "compare --mode line --threshold 101 " + a, "compare --mode image --limits 1,2 " + a,
             "compare --mode binary --frobnicate " + a, "compare --mode binary " + a + " --with",
             "compare --mode folder " + q("") + " " + q("")})
        EXPECT_EQ(run(args).status, 2) << args;
}

TEST_F(cli_compare, missing_inputs_and_wrong_kinds_are_status_1) {
    td_.write("a", "x");
    EXPECT_EQ(run("compare --mode binary " + q("a") + " " + q("gone")).status, 1);
    EXPECT_EQ(run("compare --mode binary " + q("a") + " " + q("")).status, 1);
    EXPECT_EQ(run("compare --mode folder " + q("a") + " --with " + q("")).status, 1);
    // A missing target is found before any comparison starts, so not even the head line of a is
    // printed.
    const auto r = run("compare --mode line " + q("a") + " --with " + q("gone"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
}

} // namespace
