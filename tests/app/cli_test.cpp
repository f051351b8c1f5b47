/*
 * These tests run the built command-line program on files in a fresh temporary directory and check
 * its exit status, standard output and written files. Status 0 means success, 1 means unreadable,
 * missing or refused input, and 2 means bad usage. q wraps each path in single quotes so that
 * names with a space or a leading dash arrive as one argument.
 */
#include "support/cli_runner.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testsupport::temp_dir;

using run_result = testsupport::cli_result;

// Standard input defaults to /dev/null, so a command that falls back to reading it gets empty
// input.
run_result run(const std::string& args, const std::string& stdin_file = "/dev/null") {
    return testsupport::run_cli(VANTREL2_CLI, args, stdin_file);
}

std::string q(const std::string& s) {
    return "'" + s + "'";
}

// The version line is exactly the program name, a space, the version and a newline. Every listed
// subcommand must also accept --help.
TEST(cli, version_and_help_succeed) {
    auto v = run("--version");
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.out, std::string("vantrel2-cli ") + VANTREL2_VERSION + "\n");
    auto h = run("--help");
    EXPECT_EQ(h.status, 0);
    EXPECT_NE(h.out.find("usage: vantrel2-cli"), std::string::npos);
    for (const char* c : {"detect", "convert", "edit", "find", "grep", "compare"})
        EXPECT_EQ(run(std::string(c) + " --help").status, 0) << c;
}

// Status 2 covers an unknown command or operation, a missing or extra operand, an option that
// belongs to another edit operation, and values out of range such as 101 copies.
TEST(cli, bad_usage_exits_2) {
    EXPECT_EQ(run("").status, 2);
    EXPECT_EQ(run("no-such-command").status, 2);
    EXPECT_EQ(run("convert --to sjis").status, 2);
    EXPECT_EQ(run("convert --to utf8 a b").status, 2);
    EXPECT_EQ(run("edit no-such-op").status, 2);
    EXPECT_EQ(run("edit trim --copies 3").status, 2) << "an option of another operation";
    EXPECT_EQ(run("edit columns --copies 101").status, 2);
    EXPECT_EQ(run("edit insert-head").status, 2) << "insert needs --text";
    EXPECT_EQ(run("edit eibun --break x").status, 2);
    EXPECT_EQ(run("edit html --options 101").status, 2);
}

// Each argument gets one line: a kind number, a tab, then the path as given. The missing file is
// still reported, as -1, and it makes the whole run exit 1.
TEST(cli, detect_prints_kind_and_path_and_fails_for_unreadable_files) {
    temp_dir d;
    std::string sjis = d.write("s j.txt", "\x95\x5C\r\n");
    auto r = run("detect " + q(sjis) + " " + q(d.file("missing")));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "4\t" + sjis + "\n-1\t" + d.file("missing") + "\n");
}

// Writing a file onto itself is bad usage. The "--" lets the dash-led source name pass as a path,
// and --eol lf makes the converted line end a single LF.
TEST(cli, convert_refuses_the_same_file_and_converts_others) {
    temp_dir d;
    std::string src = d.write("-src.txt", "\x1B$B\x30\x21\x1B(B\n");
    EXPECT_EQ(run("convert --to euc -- " + q(src) + " " + q(src)).status, 2);
    EXPECT_EQ(run("convert --to sjis --eol lf -- " + q(src) + " " + q(d.file("out"))).status, 0);
    EXPECT_EQ(temp_dir::read(d.file("out")), "\x88\x9F\n");
    EXPECT_EQ(run("convert --to sjis " + q(d.file("missing")) + " " + q(d.file("o2"))).status, 1);
}

// kugyo drops the blank line and writes CR LF ends, both from a named file and from standard
// input.
TEST(cli, edit_writes_the_result_or_the_input_unchanged) {
    temp_dir d;
    std::string in = d.write("in.txt", "a\n\nb\n");
    auto r = run("edit kugyo " + q(in));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "a\r\nb\r\n");
    EXPECT_EQ(run("edit kugyo -o " + q(d.file("out.txt")), in).status, 0) << "standard input";
    EXPECT_EQ(temp_dir::read(d.file("out.txt")), "a\r\nb\r\n");
    // Nothing to do: the input comes back as it was, LF line ends and all.
    std::string clean = d.write("clean.txt", "x\ny\n");
    // No line changed, so the output is the input byte for byte, with its LF ends kept.
    EXPECT_EQ(run("edit kugyo " + q(clean)).out, "x\ny\n");
    EXPECT_EQ(run("edit upper --utf8 " + q(d.write("k.txt", "a\x8A\xBF"))).out,
              "A\xE6\xBC\xA2\r\n");
    EXPECT_EQ(temp_dir::read(in), "a\n\nb\n") << "the input is never changed";
    EXPECT_EQ(run("edit eibun " + q(d.write("e.txt", "One. Two.\n"))).out, "One. \r\nTwo.  \r\n");
    EXPECT_EQ(run("edit html " + q(d.write("p.html", "<p>a &amp; b</p>\n"))).out, "a & b\r\n");
    std::string table = d.write("table.tsv", "x\ty\r\nz\n");
    EXPECT_EQ(run("edit insert-tail --table " + q(table) + " " + q(in)).out,
              "a\tx\ty\r\n\tz\t\r\nb\tx\ty\r\n");
}

// An output that is no regular file is written into, as the shell's >
// does, never replaced: here a FIFO, whose reading end the test holds open
// (without blocking) so that the writer finds a reader.
TEST(cli, edit_writes_into_an_output_that_is_no_regular_file) {
    // The loop covers both a changed input and an unchanged one, since both must write into the
    // FIFO rather than replace it.
    temp_dir d;
    const std::string in = d.write("in.txt", "a\n\nb\n");
    const std::string clean = d.write("clean.txt", "x\r\n");
    const std::string fifo = d.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& input : {in, clean}) {
        // A non-blocking open for reading returns at once even with no writer, and it gives the
        // child a reader when it opens the FIFO to write.
        const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(run("edit kugyo " + q(input) + " -o " + q(fifo)).status, 0);
        std::string got;
        std::array<char, 256> buf;
        // Reading stops when read returns 0, the end once the writer has closed, or an error.
        for (ssize_t n; (n = ::read(fd, buf.data(), buf.size())) > 0;)
            got.append(buf.data(), static_cast<std::size_t>(n));
        ::close(fd);
        EXPECT_EQ(got, input == in ? "a\r\nb\r\n" : "x\r\n");
        struct stat st {};
        ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
        // stat confirms the path was not replaced by a regular file.
        EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO is still one";
    }
}

// A 20000-line input gives every command a real amount of work. Standard error is redirected to a
// file, so it is not a terminal, and it must then hold no percent sign.
TEST(cli, progress_stays_off_standard_error_when_it_is_no_terminal) {
    temp_dir d;
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    std::string in = d.write("in.txt", text);
    for (const std::string& args :
         {"edit upper " + q(in) + " -o " + q(d.file("out")), "grep -e line " + q(in),
          "find " + q(d.path()), "compare --mode binary " + q(in)}) {
        std::string cmd =
            std::string("'") + VANTREL2_CLI + "' " + args + " >/dev/null 2>" + q(d.file("err"));
        ASSERT_EQ(std::system(cmd.c_str()) == -1, false);
        EXPECT_EQ(temp_dir::read(d.file("err")).find('%'), std::string::npos) << args;
    }
}

// A zero byte in the input refuses the edit with status 1, and the -o file must not even be
// created. Input from standard input and a missing file fail the same way.
TEST(cli, edit_refuses_zero_bytes_and_missing_input) {
    temp_dir d;
    std::string nul = d.write("nul.bin", std::string("a\0b\n", 4));
    auto r = run("edit trim " + q(nul) + " -o " + q(d.file("o")));
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(std::ifstream(d.file("o")).good()) << "nothing written";
    EXPECT_EQ(run("edit trim", nul).status, 1);
    EXPECT_EQ(run("edit trim " + q(d.file("missing"))).status, 1);
}

// Only whole units are matched, so the "A" that is a trail byte stays. Without --replace, matches
// are deleted. With --escapes a `n replacement becomes a CR LF while the line's own LF stays.
TEST(cli, edit_replace_runs_the_find_object) {
    temp_dir d;
    // ア (0x83 0x41) carries an "A" as its second byte: it is never touched.
    std::string in = d.write("in.txt", "\x83\x41"
                                       "A,a\n");
    auto r = run("edit replace --find A --replace B " + q(in));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "\x83\x41"
                     "B,a\n")
        << "line ends are kept as they are";
    EXPECT_EQ(run("edit replace --find a --ignore-case " + q(in)).out, "\x83\x41"
                                                                       ",\n");
    EXPECT_EQ(run("edit replace --find , --replace '`n' --escapes " + q(in)).out, "\x83\x41"
                                                                                  "A\r\na\n");
    EXPECT_EQ(run("edit replace --find '東' --replace '西' --utf8 " +
                  q(d.write("k.txt", "\x93\x8C\x93\x8C")))
                  .out,
              "西西");
    // --ignore-width lets the full-width pair match "AB", and --anchor tail matches only at a
    // line's end, so the second line "AB x" is kept.
    std::string wide = d.write("w.txt", "x\x82\x60\x82\x61\r\nAB x\r\n");
    EXPECT_EQ(run("edit replace --find AB --replace ! --ignore-width --anchor tail " + q(wide)).out,
              "x!\r\nAB x\r\n");
    // No match still exits 0 and gives the input unchanged.
    auto none = run("edit replace --find q " + q(wide));
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out, "x\x82\x60\x82\x61\r\nAB x\r\n");
    // A text that is all matches becomes empty.
    std::string all = d.write("all.txt", "abab");
    EXPECT_EQ(run("edit replace --find ab -o " + q(d.file("empty.txt")) + " " + q(all)).status, 0);
    EXPECT_EQ(temp_dir::read(d.file("empty.txt")), "");
}

// A header line comes first, then tab-separated fields for each pair. "A" is listed before "AB",
// so "AB" never wins: "ABC" becomes "1BC", and in "CAB" the head "C" takes 3 and the "A" takes 1,
// giving "31B". --replace puts "_" in place of every match.
TEST(cli, edit_replace_with_a_word_list) {
    temp_dir d;
    std::string list = d.write("ReplaceWord.txt", "find-data-for-replace\r\n"
                                                  "A\t1\t0\t0\t3\t0\t0\r\n"
                                                  "AB\t2\t0\t0\t3\t0\t0\r\n"
                                                  "c\t3\t0\t0\t1\t1\t0\r\n");
    std::string in = d.write("in.txt", "ABC\r\nCAB\r\n");
    // The first pair that matches wins; "c" only at a line head, any case.
    EXPECT_EQ(run("edit replace --word-list " + q(list) + " " + q(in)).out, "1BC\r\n31B\r\n");
    EXPECT_EQ(run("edit replace --word-list " + q(list) + " --replace _ " + q(in)).out,
              "_BC\r\n__B\r\n");
    // A list line with too few fields fails with status 1, as does a missing list.
    EXPECT_EQ(
        run("edit replace --word-list " + q(d.write("bad.txt", "A\t1\r\n")) + " " + q(in)).status,
        1);
    EXPECT_EQ(run("edit replace --word-list " + q(d.file("missing.txt")) + " " + q(in)).status, 1);
}

// Exactly one of --find and --word-list is required, the find text must not be empty,
// --ignore-case is refused with a word list, and --anchor takes only known names.
TEST(cli, edit_replace_bad_usage_exits_2) {
    EXPECT_EQ(run("edit replace").status, 2) << "neither --find nor --word-list";
    EXPECT_EQ(run("edit replace --find ''").status, 2);
    EXPECT_EQ(run("edit replace --find a --word-list x").status, 2);
    EXPECT_EQ(run("edit replace --word-list x --ignore-case").status, 2);
    EXPECT_EQ(run("edit replace --find a --anchor middle").status, 2);
    EXPECT_EQ(run("edit trim --find a").status, 2) << "an option of another operation";
}

} // namespace
