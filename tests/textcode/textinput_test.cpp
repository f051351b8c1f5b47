/*
 * Exercises the text input layer. split_line measures one line and its line end. c_textwalk drives
 * begin, line and end callbacks over a loaded text or a stream read in chunks. c_textinput opens a
 * named file or standard input, converts it into a copy in its temp folder and deletes that copy
 * on close. c_partmoji loads separator records and matches bytes against them. The recorder
 * subclasses turn callbacks into strings, so the order of calls and the line contents can be
 * compared between a walk of the whole text and walks of the same file in chunks.
 */
#include "support/temp_dir.h"
#include "textcode/c_partmoji.h"
#include "textcode/c_textinput.h"
#include "textcode/split_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using testsupport::temp_dir;

// content is the count of line bytes before the line end; consumed also counts the line-end bytes;
// line_end and zero are the expected flags.
struct split_case {
    const char* label;
    std::string bytes;
    int content, consumed;
    bool line_end, zero;
};

// In "a\r\r\nb" a run of CRs followed by an LF is one line end (content 1, consumed 4). In
// "a\r\rb" only the first CR is taken (consumed 2). A zero byte is not consumed. After 0x83, a
// 0x5C counts as content, but an LF still ends the line.
const split_case k_splits[] = {
    {"lf", "ab\ncd", 2, 3, true, false},
    {"crlf", "ab\r\ncd", 2, 4, true, false},
    {"cr_run_then_lf", "a\r\r\nb", 1, 4, true, false},
    {"cr_cr_other", "a\r\rb", 1, 2, true, false},
    {"zero_ends", std::string("ab\0cd", 5), 2, 2, false, true},
    {"no_end", "abc", 3, 3, false, false},
    {"trail_5c", "\x83\x5C\n", 2, 3, true, false},
    {"lone_lead_before_lf", "\x83\nx", 1, 2, true, false},
};

class splitter : public ::testing::TestWithParam<split_case> {};

TEST_P(splitter, finds_content_and_line_end) {
    const auto& c = GetParam();
    // Every row must give the same result with Shift-JIS mode on and off.
    for (bool sjis : {true, false}) {
        t_split sp;
        // Lengths exclude the zero tail the loaded text always has.
        std::string buf = c.bytes + std::string(4, '\0');
        // len covers only the row's bytes, so the four zeros lie past the end but can still be
        // read.
        auto len = static_cast<std::int32_t>(c.bytes.size());
        ASSERT_EQ(split_line(buf.data(), len, sjis, sp), 0);
        EXPECT_EQ(sp.content, c.content);
        EXPECT_EQ(sp.consumed, c.consumed);
        EXPECT_EQ(sp.had_line_end, c.line_end);
        EXPECT_EQ(sp.reached_zero, c.zero);
    }
}

// Each instance is named after its row's label, so a failure shows which case broke.
INSTANTIATE_TEST_SUITE_P(table, splitter, ::testing::ValuesIn(k_splits),
                         [](const auto& i) { return std::string(i.param.label); });

// Captures callbacks. events holds begin and end in order. fail_at makes line n return -77,
// stop_at sets stop after keeping line n, and begin_result is what begin returns.
struct recorder : c_textwalk {
    std::vector<std::string> lines;
    std::vector<std::string> events;
    int fail_at = -1;
    int stop_at = -1;
    int begin_result = 0;
    int begin() override {
        events.push_back("begin");
        return begin_result;
    }
    void end(int failed, int error, std::int32_t n) override {
        events.push_back("end " + std::to_string(failed) + " " + std::to_string(error) + " " +
                         std::to_string(n));
    }
    int line(std::int32_t n, const char* b, std::int32_t len, bool& stop) override {
        if (n == fail_at) return -77;
        lines.emplace_back(b, static_cast<std::size_t>(len));
        if (n == stop_at) stop = true;
        return 0;
    }
};

TEST(c_textwalk, walks_lines_and_reports_begin_and_end) {
    // The lines are a, b, an empty line and c: CR CR not followed by LF ends "b" with one CR, and
    // the second CR ends an empty line. The end report carries 3, the number of the last line,
    // just as the failing walk below reports 1.
    std::string text = std::string("a\r\r\nb\r\rc\n", 9) + std::string(4, '\0');
    recorder r;
    ASSERT_EQ(r.walk(text.data(), 9), 0);
    EXPECT_EQ(r.lines, (std::vector<std::string>{"a", "b", "", "c"}));
    EXPECT_EQ(r.events.back(), "end 0 0 3");

    recorder z;
    // The zero byte after "y\n" ends the walk before "z".
    std::string nul = std::string("x\ny\0z\n", 6) + std::string(4, '\0');
    ASSERT_EQ(z.walk(nul.data(), 6), 0);
    EXPECT_EQ(z.lines, (std::vector<std::string>{"x", "y"})) << "a zero byte ends the walk";

    recorder f;
    f.fail_at = 1;
    EXPECT_EQ(f.walk(text.data(), 9), -77);
    EXPECT_EQ(f.events.back(), "end 1 -77 1");

    recorder s;
    s.stop_at = 0;
    EXPECT_EQ(s.walk(text.data(), 9), 0);
    EXPECT_EQ(s.lines.size(), 1u);

    recorder b;
    b.begin_result = -5;
    // A failed begin's code is returned as it is.
    EXPECT_EQ(b.walk(text.data(), 9), -5);
    EXPECT_EQ(b.events.size(), 1u) << "no end after a failed begin";
    // A null buffer and a zero length both give -901.
    EXPECT_EQ(b.walk(nullptr, 9), -901);
    EXPECT_EQ(b.walk(text.data(), 0), -901);
}

// The same walk from a stream: every chunk size gives the lines, line
// numbers, offsets and end report of the walk over the whole text, also
// when a CR LF, a CR run or a double-byte character falls on a chunk edge.
struct stream_recorder : recorder {
    // offsets holds line_offset() at each line, so stream offsets can be checked against those of
    // the whole text.
    std::vector<std::int64_t> offsets;
    std::string kept; // a line kept by pointer across lines, like a filter does
    const char* previous = nullptr;
    std::int32_t previous_length = 0;
    std::vector<std::string> previous_seen;
    int line(std::int32_t n, const char* b, std::int32_t len, bool& stop) override {
        offsets.push_back(line_offset());
        // The previous line is read through its stored pointer. It matches the whole walk only if
        // lines_released copied it before its chunk was dropped.
        previous_seen.emplace_back(previous ? std::string(previous, previous_length) : "-");
        previous = b;
        previous_length = len;
        return recorder::line(n, b, len, stop);
    }
    void lines_released() override {
        // A line that already lives in kept is left where it is.
        if (previous && previous != kept.data()) {
            kept.assign(previous, static_cast<std::size_t>(previous_length));
            previous = kept.data();
        }
    }
};

int walk_file(stream_recorder& r, const std::string& path, bool refuse_zero, std::size_t chunk) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    EXPECT_NE(f, nullptr);
    int result = r.walk_stream(f, refuse_zero, chunk);
    std::fclose(f);
    return result;
}

TEST(c_textwalk, walking_a_stream_equals_walking_the_whole_text) {
    temp_dir d;
    std::mt19937 rng(1213);
    // "\x83\r" puts a possible lead byte just before a CR, so that pair is also compared when a
    // chunk edge falls between its bytes.
    const char* const pieces[] = {"ab",     "\x88\x9F", "\r\n", "\n",    "\r",
                                  "\r\r\n", "\r\r",     " ",    "\x83\r"};
    std::uniform_int_distribution<int> pick(0, 8), length(0, 40);
    for (int round = 0; round < 150; ++round) {
        std::string text;
        for (int k = length(rng); k > 0; --k)
            text += pieces[pick(rng)];
        // An empty text would make the walk return -901, so empty rounds are skipped.
        if (text.empty()) continue;
        stream_recorder whole;
        std::string padded = text + std::string(4, '\0');
        // The whole-text walk, with its zero tail, is the reference.
        ASSERT_EQ(whole.walk(padded.data(), static_cast<std::int32_t>(text.size())), 0);
        const std::string path = d.write("t", text);
        for (std::size_t chunk : {1, 2, 5, 64}) {
            stream_recorder streamed;
            ASSERT_EQ(walk_file(streamed, path, false, chunk), 0) << "round " << round;
            EXPECT_EQ(streamed.lines, whole.lines) << "round " << round << " chunk " << chunk;
            EXPECT_EQ(streamed.events, whole.events) << "round " << round << " chunk " << chunk;
            EXPECT_EQ(streamed.offsets, whole.offsets) << "round " << round << " chunk " << chunk;
            EXPECT_EQ(streamed.previous_seen, whole.previous_seen)
                << "a kept line survives its chunk; round " << round << " chunk " << chunk;
        }
    }
}

TEST(c_textwalk, a_stream_stops_at_a_zero_byte_or_refuses_it) {
    temp_dir d;
    const std::string path = d.write("z", std::string("x\ny\0z\nw\n", 8));
    for (std::size_t chunk : {1, 3, 64}) {
        stream_recorder ends;
        ASSERT_EQ(walk_file(ends, path, false, chunk), 0);
        EXPECT_EQ(ends.lines, (std::vector<std::string>{"x", "y"})) << chunk;
        stream_recorder refuses;
        // With refuse_zero the zero byte gives -911. It may be met before begin runs, so the
        // events are either none or an end carrying -911.
        EXPECT_EQ(walk_file(refuses, path, true, chunk), -911) << chunk;
        EXPECT_TRUE(refuses.events.empty() || refuses.events.back().rfind("end 1 -911", 0) == 0)
            << chunk;
    }
    stream_recorder empty;
    // An empty stream returns -901 without calling begin.
    EXPECT_EQ(walk_file(empty, d.write("e", ""), false, 8), -901);
    EXPECT_TRUE(empty.events.empty()) << "no begin for an empty stream";
    stream_recorder stop;
    stop.stop_at = 1;
    EXPECT_EQ(walk_file(stop, d.write("s", "a\nb\nc\n"), false, 2), 0);
    EXPECT_EQ(stop.lines, (std::vector<std::string>{"a", "b"}));
    stream_recorder fail;
    fail.fail_at = 2;
    EXPECT_EQ(walk_file(fail, d.write("f", "a\nb\nc\nd"), false, 2), -77);
    EXPECT_EQ(fail.events.back(), "end 1 -77 2");
}

struct input_lines : c_textinput {
    std::vector<std::string> lines;
    int line(std::int32_t, const char* b, std::int32_t len, bool&) override {
        lines.emplace_back(b, static_cast<std::size_t>(len));
        return 0;
    }
};

// Counts the entries in a folder, to see whether converted copies were created or removed.
std::size_t files_in(const std::string& folder) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

TEST(c_textinput, opens_converts_walks_and_cleans_up) {
    temp_dir d, tmp;
    d.write("euc.txt", "\xB0\xFE\nx"); // JIS 0x307E: its EUC trail 0xFE is no Shift-JIS trail
    input_lines in;
    // Converted copies go to a separate folder, so counting it sees only them.
    in.temp_folder = tmp.path();
    ASSERT_EQ(in.open(d.path().c_str(), "euc.txt"), 0);
    // Conversion turns the first LF into CR LF.
    EXPECT_EQ(std::string(in.data(), in.size()), "\x88\xFC\r\nx")
        << "code conversion keeps a last line as it is";
    EXPECT_EQ(in.detected_code(), 4);
    EXPECT_EQ(files_in(tmp.path()), 1u) << "the converted copy";
    // A second open while already open returns -1 and keeps the open file.
    EXPECT_EQ(in.open(d.path().c_str(), "euc.txt"), -1) << "already open";
    ASSERT_EQ(in.walk(), 0);
    EXPECT_EQ(in.lines, (std::vector<std::string>{"\x88\xFC", "x"}));
    // close deletes the converted copy, and the source file is not changed.
    in.close();
    EXPECT_FALSE(in.is_open());
    EXPECT_EQ(files_in(tmp.path()), 0u);
    EXPECT_EQ(temp_dir::read(d.file("euc.txt")), "\xB0\xFE\nx") << "source untouched";

    input_lines raw;
    raw.convert = false;
    // With conversion off, a full path with a null name is opened and read as it is.
    ASSERT_EQ(raw.open(d.file("euc.txt").c_str(), nullptr), 0);
    EXPECT_EQ(raw.detected_code(), 2);
    EXPECT_EQ(std::string(raw.data(), raw.size()), "\xB0\xFE\nx");
}

TEST(c_textinput, empty_missing_and_failures_leave_nothing) {
    temp_dir d, tmp;
    c_textinput in;
    in.temp_folder = tmp.path();
    // The name pointer skips the folder and its separator, leaving "empty". An empty file returns
    // 1 and leaves nothing open.
    EXPECT_EQ(in.open(d.path().c_str(), d.write("empty", "").c_str() + d.path().size() + 1), 1);
    EXPECT_FALSE(in.is_open());
    // A missing file also returns 1.
    EXPECT_EQ(in.open(nullptr, d.file("missing").c_str()), 1);
    in.temp_folder = d.file("no-such-folder");
    d.write("t.txt", "abc");
    // A temp folder that does not exist makes the open of a nonempty file return -6, with no copy
    // left in tmp.
    EXPECT_EQ(in.open(d.path().c_str(), "t.txt"), -6);
    EXPECT_EQ(files_in(tmp.path()), 0u);
}

// Runs open(nullptr, nullptr) in a child whose standard input is the file.
int open_stdin_child(const std::string& input, const std::string& tmp, const std::string& out) {
    // Forking keeps the stdin swap out of the test process.
    pid_t pid = ::fork();
    if (pid == 0) {
        std::freopen(input.c_str(), "rb", stdin);
        c_textinput in;
        in.temp_folder = tmp;
        int r = in.open(nullptr, nullptr);
        // On success the loaded bytes are written to out for the parent to compare.
        if (r == 0) {
            std::FILE* f = std::fopen(out.c_str(), "wb");
            std::fwrite(in.data(), 1, static_cast<std::size_t>(in.size()), f);
            std::fclose(f);
        }
        in.close();
        ::_exit(r + 100);
    }
    int st = 0;
    ::waitpid(pid, &st, 0);
    // The child exits with r + 100, so negative codes fit in an exit status (-6 becomes 94). A
    // child that ended abnormally gives -1000.
    return WIFEXITED(st) ? WEXITSTATUS(st) - 100 : -1000;
}

TEST(c_textinput, standard_input_is_captured_and_removed) {
    temp_dir d, tmp;
    std::string input = d.write("in", "\x1B$B\x30\x21\x1B(B\n");
    EXPECT_EQ(open_stdin_child(input, tmp.path(), d.file("out")), 0);
    EXPECT_EQ(temp_dir::read(d.file("out")), "\x88\x9F\r\n");
    // Empty standard input returns 1, as an empty file does.
    EXPECT_EQ(open_stdin_child(d.write("empty", ""), tmp.path(), d.file("out2")), 1);
    EXPECT_EQ(files_in(tmp.path()), 0u) << "no captured copy left behind";
}

TEST(c_partmoji, default_rows_and_matching) {
    c_partmoji all, no_spaces, line_only;
    // Arguments 2, 1 and 0 load 60, 56 and 1 default records.
    ASSERT_EQ(all.load_defaults(2), 0);
    ASSERT_EQ(no_spaces.load_defaults(1), 0);
    ASSERT_EQ(line_only.load_defaults(0), 0);
    EXPECT_EQ(all.record_count(), 60);
    EXPECT_EQ(no_spaces.record_count(), 56);
    EXPECT_EQ(line_only.record_count(), 1);
    const t_partmoji& last = *all.records()[59];
    EXPECT_EQ(last.first, 0x87);
    EXPECT_EQ(last.second, 0x81);
    EXPECT_EQ(last.role, k_role_close);

    std::uint8_t role = 9;
    // match returns the count of bytes matched, or 0 for no match, and sets role on a match.
    EXPECT_EQ(all.match("\x81\x75", 2, &role), 2);
    EXPECT_EQ(role, k_role_open);
    EXPECT_EQ(all.match("\x81\x40", 2, &role), 2);
    EXPECT_EQ(role, k_role_space);
    // The 56-record set leaves out both the two-byte space and the ASCII space.
    EXPECT_EQ(no_spaces.match("\x81\x40", 2, &role), 0);
    EXPECT_EQ(no_spaces.match(" ", 1, &role), 0);
    EXPECT_EQ(all.match("\xA1", 1, &role), 1);
    EXPECT_EQ(all.match("\x88\x9F", 2, &role), 0);
    EXPECT_EQ(all.match("\r\n", 2, &role), 2);
    EXPECT_EQ(role, k_role_line_end);

    c_partmoji custom;
    const t_partmoji_input recs[] = {
        {1, "#", 1}, {2, "x", 1}, {1, "ab", 3}, {0, "y", 1}, {1, "\x81\x5E", 2}};
    // Of the five input records two are refused and three are kept.
    EXPECT_EQ(custom.load(recs, 5), 2) << "two records refused";
    EXPECT_EQ(custom.record_count(), 3);
    EXPECT_EQ(custom.match("#", 1, &role), 1);
    EXPECT_EQ(custom.match("y", 1, &role), 0) << "flag 0 is not a separator";
    EXPECT_EQ(custom.match("\x81\x5E", 2, &role), 2);
}

} // namespace
