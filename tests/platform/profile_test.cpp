/*
 * Tests the in-memory profile (INI-style) file and the one-shot calls that open the file on each
 * call. Parameter tables give the exact bytes before and after reads, number parsing and writes,
 * so each row pins both the result code and every untouched byte. The codes seen here are 0 for
 * done and 1 for a missing file on load, an unchanged value or nothing to remove. The others are
 * -1 for refused or not found, -2 for a file-system failure and -3 for a value that is not a
 * number. The file tests check that a failed or refused save keeps the old file, leaves no stray
 * file in the folder and keeps the in-memory change.
 */
#include "platform/profile_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::profile_file;
using testsupport::temp_dir;

namespace {

// ---------------------------------------------------------------- reading

struct read_case {
    const char* label;
    std::string content;
    std::string section, key;
    bool found;
    std::string value;
};

// Failures name the row, not its bytes.
void PrintTo(const read_case& c, std::ostream* os) {
    *os << c.label;
}

// Names match without regard to ASCII case only. Blanks around names and values are dropped, and
// one pair of outer quotes is removed. The first match in the first section that holds the key
// wins. Lines end at CR LF, LF or a lone CR. Shift-JIS trail bytes such as 0x5C or 0x5D belong to
// their character and never count as a backslash or bracket.
const read_case k_reads[] = {
    {"plain", "[A]\r\nk=v\r\n", "A", "k", true, "v"},
    {"names_ignore_ascii_case", "[SecTion]\r\nKeY=v\r\n", "sECTION", "key", true, "v"},
    {"blanks_around_names_and_values", " \t[ A ] \r\n\t k \t=  v v \t\r\n", "A", "k", true, "v v"},
    {"one_pair_of_quotes_removed", "[A]\r\nk= \"\"x\"\" \r\n", "A", "k", true, "\"x\""},
    {"blanks_inside_quotes_kept", "[A]\r\nk=\" x \"\r\n", "A", "k", true, " x "},
    {"lone_quote_kept", "[A]\r\nk=\"\r\n", "A", "k", true, "\""},
    {"unbalanced_quote_kept", "[A]\r\nk=\"abc\r\n", "A", "k", true, "\"abc"},
    {"empty_value", "[A]\r\nk=\r\n", "A", "k", true, ""},
    {"equals_in_value", "[A]\r\nk=a=b==\r\n", "A", "k", true, "a=b=="},
    {"first_duplicate_key_wins", "[A]\r\nk=1\r\nK=2\r\n", "A", "k", true, "1"},
    {"duplicate_sections_searched_in_order", "[A]\r\nx=1\r\n[B]\r\nk=b\r\n[a]\r\nk=2\r\n", "A", "k",
     true, "2"},
    {"other_section_not_searched", "[A]\r\n[B]\r\nk=1\r\n", "A", "k", false, ""},
    {"key_before_any_section_ignored", "k=0\r\n[A]\r\n", "A", "k", false, ""},
    {"comment_is_no_key", "[A]\r\n;k=1\r\n  ;k=2\r\n", "A", "k", false, ""},
    {"broken_header_keeps_section", "[A]\r\n[B\r\nk=1\r\n", "A", "k", true, "1"},
    {"text_after_header_ignored", "[A] ; note\r\nk=1\r\n", "A", "k", true, "1"},
    {"lf_only", "[A]\nx=0\nk=v\n", "A", "k", true, "v"},
    {"cr_only", "[A]\rk=v\r", "A", "k", true, "v"},
    {"no_final_line_end", "[A]\r\nk=v", "A", "k", true, "v"},
    {"sjis_5c_trail_bytes", "[\x95\x5C]\r\n\x83\x5C=C:\\\x95\x5C\\\r\n", "\x95\x5C", "\x83\x5C",
     true, "C:\\\x95\x5C\\"},
    // 0x83 0x5D is one character whose trail byte is "]".
    {"trail_byte_bracket_in_section", "[\x83\x5D]\r\nk=1\r\n", "\x83\x5D", "k", true, "1"},
    // 0x83 0x41 and 0x83 0x61 are different characters, not two cases.
    {"trail_bytes_never_folded", "[A]\r\n\x83\x61=1\r\n", "A", "\x83\x41", false, ""},
    {"full_width_letters_not_folded", "[A]\r\n\x82\x60=1\r\n", "A", "\x82\x81", false, ""},
};

class reads : public ::testing::TestWithParam<read_case> {};

TEST_P(reads, value_from_memory_and_from_disk) {
    const read_case& c = GetParam();
    profile_file p;
    p.assign(c.content);
    // Set to a value that is neither the expected value nor the default, so the test sees the
    // default written on a miss.
    std::string out = "untouched";
    EXPECT_EQ(p.get_string(c.section, c.key, "DEF", out), c.found ? 0 : -1);
    EXPECT_EQ(out, c.found ? c.value : "DEF");
    EXPECT_EQ(p.has_key(c.section, c.key), c.found);
    EXPECT_EQ(p.content(), c.content); // reading never changes a byte

    // The same text is also read from a real file through the one-shot call, which must parse it
    // the same way.
    temp_dir d;
    std::string file = d.write("x.ini", c.content);
    EXPECT_EQ(
        platform::get_profile_string(file.c_str(), c.section.c_str(), c.key.c_str(), "DEF", out),
        c.found ? 0 : -1);
    EXPECT_EQ(out, c.found ? c.value : "DEF");
}

INSTANTIATE_TEST_SUITE_P(cases, reads, ::testing::ValuesIn(k_reads),
                         [](const auto& i) { return std::string(i.param.label); });

struct number_case {
    const char* label;
    std::string value; // "<missing>" for no key
    int code;
    std::int32_t number; // with default 77
};

// Failures name the row, not its bytes.
void PrintTo(const number_case& c, std::ostream* os) {
    *os << c.label;
}

// A value must be a whole 32-bit number, either decimal with an optional sign or 0x hexadecimal,
// with blanks and one pair of quotes allowed around it. Anything else gives -3, a missing key
// gives -1, and either way the result is the default 77. "too_big" is 2147483648, one past
// INT32_MAX.
const number_case k_numbers[] = {
    {"decimal", "12", 0, 12},
    {"negative", "-5", 0, -5},
    {"plus_sign", "+5", 0, 5},
    {"blanks", "  7  ", 0, 7},
    {"quoted", "\"42\"", 0, 42},
    {"hexadecimal", "0x1f", 0, 31},
    {"lowest", "-2147483648", 0, INT32_MIN},
    {"highest", "2147483647", 0, INT32_MAX},
    {"too_big", "2147483648", -3, 77},
    {"hex_too_big", "0x100000000", -3, 77},
    {"trailing_text", "12abc", -3, 77},
    {"sign_alone", "-", -3, 77},
    {"empty", "", -3, 77},
    {"missing", "<missing>", -1, 77},
};

class numbers : public ::testing::TestWithParam<number_case> {};

TEST_P(numbers, int_and_bool) {
    const number_case& c = GetParam();
    profile_file p;
    // The key is written as "n" and looked up as "N" below, so every row also checks case-blind
    // key matching.
    p.assign(c.value == "<missing>" ? "[S]\r\n" : "[S]\r\nn=" + c.value + "\r\n");
    std::int32_t n = 0;
    EXPECT_EQ(p.get_int("S", "N", 77, n), c.code);
    EXPECT_EQ(n, c.number);
    // A boolean is a number that is not 0; without a number the default stays.
    for (bool def : {false, true}) {
        // Starting b at the opposite of the default shows that a miss really stores the default.
        bool b = !def;
        EXPECT_EQ(p.get_bool("S", "n", def, b), c.code);
        EXPECT_EQ(b, c.code == 0 ? c.number != 0 : def);
    }
}

INSTANTIATE_TEST_SUITE_P(cases, numbers, ::testing::ValuesIn(k_numbers),
                         [](const auto& i) { return std::string(i.param.label); });

// ---------------------------------------------------------------- writing

struct write_case {
    const char* label;
    std::string before;
    std::string section, key, value;
    int code;
    std::string after;
};

// Failures name the row, not its bytes.
void PrintTo(const write_case& c, std::ostream* os) {
    *os << c.label;
}

// A replaced line keeps its key spelling and the blanks before the value, but loses those after
// it. A new key goes after the last key line of the first matching section (or after its header if
// it has none), before the blank lines and comments that lead into the next header. A new section
// follows one blank line. An unterminated last line gets CR LF before anything is added. Only the
// written line gets CR LF; other lines keep their own ends.
const write_case k_writes[] = {
    {"replace_keeps_everything_else", "; head\r\n[A]\r\nx=1\r\nk=old\r\n\r\n[B]\r\nk=b\r\n", "A",
     "k", "new", 0, "; head\r\n[A]\r\nx=1\r\nk=new\r\n\r\n[B]\r\nk=b\r\n"},
    {"replace_keeps_spelling_and_blanks_before_value", "[a]\r\n  KEY = old \r\n", "A", "key", "v",
     0, "[a]\r\n  KEY = v\r\n"},
    {"same_value_changes_nothing", "[A]\r\nk=v\r\n", "a", "K", "v", 1, "[A]\r\nk=v\r\n"},
    {"first_duplicate_replaced", "[A]\r\nk=1\r\nk=2\r\n", "A", "k", "9", 0,
     "[A]\r\nk=9\r\nk=2\r\n"},
    {"duplicate_section_holding_the_key", "[A]\r\nx=1\r\n[B]\r\n[A]\r\nk=1\r\n", "A", "k", "2", 0,
     "[A]\r\nx=1\r\n[B]\r\n[A]\r\nk=2\r\n"},
    {"new_key_into_first_duplicate_section", "[A]\r\nx=1\r\n[B]\r\n[A]\r\ny=1\r\n", "A", "k", "v",
     0, "[A]\r\nx=1\r\nk=v\r\n[B]\r\n[A]\r\ny=1\r\n"},
    {"new_key_before_blank_and_comment_of_next_section",
     "[A]\r\nx=1\r\n\r\n; about B\r\n[B]\r\ny=2\r\n", "A", "k", "v", 0,
     "[A]\r\nx=1\r\nk=v\r\n\r\n; about B\r\n[B]\r\ny=2\r\n"},
    {"new_key_in_section_without_keys", "[A]\r\n; note\r\n[B]\r\n", "A", "k", "v", 0,
     "[A]\r\nk=v\r\n; note\r\n[B]\r\n"},
    {"new_section_after_a_blank_line", "[A]\r\nx=1\r\n", "B", "k", "v", 0,
     "[A]\r\nx=1\r\n\r\n[B]\r\nk=v\r\n"},
    {"new_section_reuses_final_blank_line", "[A]\r\nx=1\r\n\r\n", "B", "k", "v", 0,
     "[A]\r\nx=1\r\n\r\n[B]\r\nk=v\r\n"},
    {"new_section_in_empty_file", "", "B", "k", "v", 0, "[B]\r\nk=v\r\n"},
    {"append_after_unterminated_line", "[A]\r\nx=1", "A", "k", "v", 0, "[A]\r\nx=1\r\nk=v\r\n"},
    {"new_section_after_unterminated_line", "[A]\r\nx=1", "B", "k", "v", 0,
     "[A]\r\nx=1\r\n\r\n[B]\r\nk=v\r\n"},
    {"replace_unterminated_line", "[A]\r\nk=1", "A", "k", "2", 0, "[A]\r\nk=2\r\n"},
    {"lf_lines_kept_written_line_crlf", "[A]\nk=1\nx=1\n", "A", "k", "2", 0, "[A]\nk=2\r\nx=1\n"},
    {"case_insensitive_match_replaced", "[SECT]\r\nKEY=1\r\n", "sect", "key", "2", 0,
     "[SECT]\r\nKEY=2\r\n"},
    {"sjis_value_with_5c_trail_bytes", "[A]\r\nk=1\r\n", "A", "k", "C:\\\x95\x5C\\\x83\x5C", 0,
     "[A]\r\nk=C:\\\x95\x5C\\\x83\x5C\r\n"},
    {"sjis_names_new", "", "\x83\x5D", "\x95\x5C", "\x82\xA0", 0,
     "[\x83\x5D]\r\n\x95\x5C=\x82\xA0\r\n"},
    {"quotes_and_equals_written_as_given", "", "A", "k", "\"a=\"b\"", 0, "[A]\r\nk=\"a=\"b\"\r\n"},
    {"key_not_taken_from_other_section", "[B]\r\nk=1\r\n[A]\r\n", "A", "k", "2", 0,
     "[B]\r\nk=1\r\n[A]\r\nk=2\r\n"},
};

class writes : public ::testing::TestWithParam<write_case> {};

TEST_P(writes, bytes_after_set) {
    const write_case& c = GetParam();
    profile_file p;
    p.assign(c.before);
    EXPECT_EQ(p.set_string(c.section, c.key, c.value), c.code);
    EXPECT_EQ(p.content(), c.after);
    // The flag is set only when bytes changed: the unchanged-value row returns 1 and leaves it
    // clear.
    EXPECT_EQ(p.modified(), c.code == 0);
    // What was written reads back (quotes aside).
    std::string out;
    EXPECT_EQ(p.get_string(c.section, c.key, "", out), 0);
    std::string expect = c.value;
    // The reader strips one pair of outer quotes, so a value written with outer quotes reads back
    // without them.
    if (expect.size() >= 2 && expect.front() == '"' && expect.back() == '"')
        expect = expect.substr(1, expect.size() - 2);
    EXPECT_EQ(out, expect);
}

INSTANTIATE_TEST_SUITE_P(cases, writes, ::testing::ValuesIn(k_writes),
                         [](const auto& i) { return std::string(i.param.label); });

TEST(profile_write, numbers_and_booleans) {
    profile_file p;
    EXPECT_EQ(p.set_int("S", "Left", -20), 0);
    EXPECT_EQ(p.set_int("S", "Big", INT32_MIN), 0);
    EXPECT_EQ(p.set_bool("S", "On", true), 0);
    EXPECT_EQ(p.set_bool("S", "Off", false), 0);
    // Numbers are written in plain decimal and booleans as 1 or 0. Each new key is appended to the
    // one section created by the first call.
    EXPECT_EQ(p.content(), "[S]\r\nLeft=-20\r\nBig=-2147483648\r\nOn=1\r\nOff=0\r\n");
}

TEST(profile_write, names_and_values_the_file_cannot_hold_are_refused) {
    const std::string before = "[A]\r\nk=1\r\n";
    struct bad {
        std::string section, key, value;
    };
    // Each name or value here would break the line structure or read back differently: a line
    // break anywhere, an empty section or key, '=' in a key, a key starting with '[' or ';',
    // blanks at either end of a name, or ']' in a section name. The last row mixes a ']' that
    // follows a lead byte with one that does not.
    const bad cases[] = {
        {"A", "k", "1\r\n[B]"}, {"A", "k", "x\ny"}, {"A", "k", "x\r"},      {"A", "", "v"},
        {"", "k", "v"},         {"A", "a=b", "v"},  {"A", "[k", "v"},       {"A", ";k", "v"},
        {"A", " k", "v"},       {"A", "k\t", "v"},  {"A]", "k", "v"},       {"A\n", "k", "v"},
        {" A", "k", "v"},       {"A", "k\n", "v"},  {"a\x81]b]", "k", "v"},
    };
    for (const bad& b : cases) {
        profile_file p;
        p.assign(before);
        EXPECT_EQ(p.set_string(b.section, b.key, b.value), -1)
            << "[" << b.section << "] " << b.key << "=" << b.value;
        // A refusal changes neither the text nor the modified flag.
        EXPECT_EQ(p.content(), before);
        EXPECT_FALSE(p.modified());
    }
}

TEST(profile_write, removing_keys_and_sections) {
    const std::string text =
        "; top\r\n[A]\r\nk=1\r\nx=1\r\nK=2\r\n\r\n[B]\r\nk=b\r\n[a]\r\nk=3\r\n";
    profile_file p;
    p.assign(text);
    EXPECT_EQ(p.remove_key("A", "k"), 0);
    // Every k in any case is removed from every section named A in any case, the later [a]
    // included, while the headers stay; a second call finds nothing and gives 1.
    EXPECT_EQ(p.content(), "; top\r\n[A]\r\nx=1\r\n\r\n[B]\r\nk=b\r\n[a]\r\n");
    EXPECT_EQ(p.remove_key("A", "k"), 1);

    p.assign(text);
    EXPECT_EQ(p.remove_section("a"), 0);
    // A removed section takes its header and every line up to the next header, blank line
    // included, and both [A] and the later [a] go.
    EXPECT_EQ(p.content(), "; top\r\n[B]\r\nk=b\r\n");
    EXPECT_EQ(p.remove_section("a"), 1);
    EXPECT_TRUE(p.has_section("b"));
    EXPECT_FALSE(p.has_section("A"));
}

// Any bytes come back unchanged, line ends and all.
TEST(profile_load, content_round_trips_byte_for_byte) {
    // The row with an embedded NUL gives its length, since the literal alone would end at the NUL.
    const std::string cases[] = {
        "",
        "\r\n",
        "x",
        "[A]\r\r\nk=1\n\rz",
        std::string("[A]\r\nk=a\0b\r\n", 12),
        "\r\n\n\r\r",
        "[A\r\n]\r\n==\r\n[]\r\n;\r\n \t \r\n",
        "\x83\x5D\x95\x5C\r\n\x81\x40=\x81\x40",
    };
    temp_dir d;
    for (const std::string& c : cases) {
        profile_file p;
        p.assign(c);
        EXPECT_EQ(p.content(), c);
        std::string file = d.write("r.ini", c);
        ASSERT_EQ(p.load(file.c_str()), 0);
        EXPECT_EQ(p.content(), c);
        // Saving an unchanged object writes the same bytes back, stray CRs and unterminated last
        // lines included.
        EXPECT_EQ(p.save(), 0);
        EXPECT_EQ(temp_dir::read(file), c);
    }
}

// ---------------------------------------------------------------- files

// The names in a folder (to see that no temporary file is left behind).
std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(profile_file_io, missing_file_reads_empty_and_is_created_on_save) {
    temp_dir d;
    std::string file = d.file("new.ini");
    profile_file p;
    // A missing file loads as empty text with 1, and nothing is created until save.
    EXPECT_EQ(p.load(file.c_str()), 1);
    EXPECT_EQ(p.content(), "");
    std::string out;
    EXPECT_EQ(p.get_string("A", "k", "d", out), -1);
    EXPECT_EQ(out, "d");
    EXPECT_FALSE(fs::exists(file)); // reading creates nothing
    ASSERT_EQ(p.set_string("A", "k", "v"), 0);
    ASSERT_EQ(p.save(), 0);
    EXPECT_EQ(temp_dir::read(file), "[A]\r\nk=v\r\n");
    EXPECT_FALSE(p.modified());
    // Only the target file remains, so save leaves no temporary file behind.
    EXPECT_EQ(names_in(d.path()), std::vector<std::string>{"new.ini"});

    // After these refused loads, save also gives -1 rather than writing to the path loaded before.
    EXPECT_EQ(p.load(nullptr), -1);
    EXPECT_EQ(p.load(""), -1);
    EXPECT_EQ(p.save(), -1);
}

TEST(profile_file_io, save_replaces_file_and_keeps_permission_bits) {
    temp_dir d;
    std::string file = d.write("s.ini", "[A]\nk=1\n");
    ::chmod(file.c_str(), 0640);
    profile_file p;
    ASSERT_EQ(p.load(file.c_str()), 0);
    ASSERT_EQ(p.set_int("A", "k", 2), 0);
    ASSERT_EQ(p.save(), 0);
    // Only the rewritten line takes CR LF; the untouched LF lines keep their ends.
    EXPECT_EQ(temp_dir::read(file), "[A]\nk=2\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // Only permission bits are compared; the replaced file must keep the 0640 set before loading.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(names_in(d.path()), std::vector<std::string>{"s.ini"});
}

TEST(profile_file_io, save_through_a_symbolic_link_keeps_the_link) {
    temp_dir d;
    fs::create_directory(d.file("real"));
    std::string target = d.write("real/t.ini", "[A]\r\nk=1\r\n");
    std::string link = d.file("link.ini");
    fs::create_symlink(target, link);
    profile_file p;
    ASSERT_EQ(p.load(link.c_str()), 0);
    ASSERT_EQ(p.set_int("A", "k", 5), 0);
    ASSERT_EQ(p.save(), 0);
    // The link must still be a link afterwards, with the new text in the file it points to.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(temp_dir::read(target), "[A]\r\nk=5\r\n");
}

TEST(profile_file_io, save_as_moves_the_object_to_the_new_path) {
    temp_dir d;
    std::string a = d.write("a.ini", "[A]\r\nk=1\r\n");
    std::string b = d.file("b.ini");
    profile_file p;
    ASSERT_EQ(p.load(a.c_str()), 0);
    ASSERT_EQ(p.set_int("A", "k", 2), 0);
    ASSERT_EQ(p.save_as(b.c_str()), 0);
    EXPECT_EQ(p.path(), b);
    // save_as leaves the first file as it was and sends later saves to the new path.
    EXPECT_EQ(temp_dir::read(a), "[A]\r\nk=1\r\n");
    EXPECT_EQ(temp_dir::read(b), "[A]\r\nk=2\r\n");
    EXPECT_EQ(p.save_as(nullptr), -1);
}

TEST(profile_file_io, folder_in_place_of_the_file_is_not_read_nor_replaced) {
    temp_dir d;
    std::string dir = d.file("x.ini");
    fs::create_directory(dir);
    profile_file p;
    // A folder at the path loads as -2, yet set_string still works in memory. Save then fails with
    // -2 and reports a nonzero error code. It neither removes the folder nor leaves a file beside
    // it.
    EXPECT_EQ(p.load(dir.c_str()), -2);
    EXPECT_EQ(p.set_string("A", "k", "v"), 0);
    int err = 0;
    EXPECT_EQ(p.save(&err), -2);
    EXPECT_NE(err, 0);
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_EQ(names_in(d.path()), std::vector<std::string>{"x.ini"});
}

TEST(profile_file_io, save_into_missing_folder_fails) {
    temp_dir d;
    std::string file = d.file("none/x.ini");
    profile_file p;
    EXPECT_EQ(p.load(file.c_str()), 1);
    ASSERT_EQ(p.set_string("A", "k", "v"), 0);
    int err = 0;
    EXPECT_EQ(p.save(&err), -2);
    // The system error code comes out through the pointer, and the change stays marked as not
    // saved.
    EXPECT_EQ(err, ENOENT);
    EXPECT_TRUE(p.modified());
}

// Root ignores permission bits, so under root the body runs in a child
// process that has given its rights up. The body's result (-100..100) comes
// back; 1000 when the rights could not be given up.
int as_ordinary_user(const std::function<int()>& body) {
    // Not root: the permission bits already apply, so the body runs in this process.
    if (::geteuid() != 0) return body();
    pid_t pid = ::fork();
    // Adding 128 keeps the result inside an exit status: a body result of -2 exits as 126, which
    // the parent turns back into -2.
    if (pid == 0) {
        // The group is dropped before the user, since a process that has given up root can no
        // longer change its group; exit 255 marks that failure.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(255);
        ::_exit(body() + 128);
    }
    int status = 0;
    // A failed fork or wait, or a child ended by a signal, gives 1001, which no test expects, so
    // it shows as a failure rather than a skip.
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return 1001;
    if (WEXITSTATUS(status) == 255) return 1000;
    return WEXITSTATUS(status) - 128;
}

// Everyone may enter the test folder (the child runs as another user).
void open_for_all(const temp_dir& d) {
    ::chmod(d.path().c_str(), 0777);
}

// The file itself is writable but its folder is not. Save must still fail with -2 and keep the old
// bytes, so it does not fall back to writing the file in place.
TEST(profile_file_io, read_only_folder_fails_and_keeps_old_file) {
    temp_dir d;
    open_for_all(d);
    fs::create_directory(d.file("ro"));
    const std::string old = "; mine\r\n[A]\r\nk=1\r\n";
    std::string file = d.write("ro/x.ini", old);
    ::chmod(file.c_str(), 0666);
    ::chmod(d.file("ro").c_str(), 0555);
    int r = as_ordinary_user([&] {
        profile_file p;
        // Returns of 50 and 51 mark which setup step failed, apart from save's own result.
        if (p.load(file.c_str()) != 0) return 50;
        if (p.set_string("A", "k", "2") != 0) return 51;
        return p.save();
    });
    if (r == 1000) GTEST_SKIP() << "cannot run as an ordinary user here";
    EXPECT_EQ(r, -2);
    EXPECT_EQ(temp_dir::read(file), old);
    EXPECT_EQ(names_in(d.file("ro")), std::vector<std::string>{"x.ini"});
}

// Here the folder would allow replacing the file, yet a read-only file must not be replaced.
TEST(profile_file_io, read_only_file_is_not_replaced) {
    temp_dir d;
    open_for_all(d);
    const std::string old = "[A]\r\nk=1\r\n";
    std::string file = d.write("x.ini", old);
    ::chmod(file.c_str(), 0444);
    int r = as_ordinary_user([&] {
        profile_file p;
        if (p.load(file.c_str()) != 0) return 50;
        if (p.set_string("A", "k", "2") != 0) return 51;
        return p.save();
    });
    if (r == 1000) GTEST_SKIP() << "cannot run as an ordinary user here";
    EXPECT_EQ(r, -2);
    EXPECT_EQ(temp_dir::read(file), old);
}

// A file that could not be read must never be replaced by what little was
// set since: the folder is writable, so only the refusal keeps it.
TEST(profile_file_io, unreadable_file_is_not_replaced) {
    temp_dir d;
    open_for_all(d);
    const std::string old = "[A]\r\nk=1\r\n[Other]\r\nkeep=me\r\n";
    std::string file = d.write("x.ini", old);
    ::chmod(file.c_str(), 0222);
    int r = as_ordinary_user([&] {
        profile_file p;
        // An unreadable file loads as -2, unlike a missing one, which loads as 1.
        if (p.load(file.c_str()) != -2) return 50;
        if (p.set_string("A", "k", "2") != 0) return 51;
        if (p.save() != -2) return 52;
        // The one-shot call must refuse as well, rather than writing a file that holds only the
        // new key.
        return platform::write_profile_string(file.c_str(), "A", "k", "3");
    });
    if (r == 1000) GTEST_SKIP() << "cannot run as an ordinary user here";
    EXPECT_EQ(r, -2);
    ::chmod(file.c_str(), 0644);
    // Read permission is given back first so that this process can read the file.
    EXPECT_EQ(temp_dir::read(file), old);
}

// A write that fails half-way (here: the file-size limit) leaves the old
// file whole and no temporary file behind; this works under root too.
TEST(profile_file_io, failed_write_keeps_old_file) {
    temp_dir d;
    const std::string old = "[A]\r\nk=1\r\n";
    std::string file = d.write("x.ini", old);
    profile_file p;
    ASSERT_EQ(p.load(file.c_str()), 0);
    // 200000 bytes is far above the 4096-byte limit set below, so the write fails part-way.
    ASSERT_EQ(p.set_string("A", "k", std::string(200000, 'x')), 0);

    struct limit_guard {
        rlimit saved{};
        void (*old_handler)(int) = nullptr;
        limit_guard() {
            ::getrlimit(RLIMIT_FSIZE, &saved);
            // Going past the file-size limit raises SIGXFSZ, which ends the process by default.
            // With the signal ignored, the write fails with EFBIG instead. The old handler is kept
            // for the destructor.
            old_handler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit low = saved;
            low.rlim_cur = 4096;
            ::setrlimit(RLIMIT_FSIZE, &low);
        }
        ~limit_guard() {
            ::setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, old_handler);
        }
    };
    int r = 0, err = 0;
    {
        // The guard's scope ends before the checks, so the limit is lifted again for the retry
        // below.
        limit_guard g;
        r = p.save(&err);
    }
    EXPECT_EQ(r, -2);
    EXPECT_EQ(err, EFBIG);
    EXPECT_EQ(temp_dir::read(file), old);
    EXPECT_EQ(names_in(d.path()), std::vector<std::string>{"x.ini"});
    // The change is still held, and goes out once writing works again.
    EXPECT_TRUE(p.modified());
    ASSERT_EQ(p.save(), 0);
    EXPECT_EQ(temp_dir::read(file), "[A]\r\nk=" + std::string(200000, 'x') + "\r\n");
}

TEST(profile_file_io, one_megabyte_round_trip) {
    // Sections of mixed keys, Shift-JIS values, comments, blank lines and a
    // few LF-only lines.
    std::string text;
    int section = 0;
    // Whole sections, each ending in a blank line, are added until the text reaches 1 MiB (1u <<
    // 20 bytes).
    while (text.size() < (1u << 20)) {
        text += "[Section" + std::to_string(section) + "]\r\n";
        text += "; comment " + std::to_string(section) + "\r\n";
        // Keys 0, 7 and 14 end in LF alone, the others in CR LF.
        for (int k = 0; k < 20; ++k)
            text += "Key" + std::to_string(k) + "=\"\x95\x5C\x83\x5C value " +
                    std::to_string(section * 100 + k) + "\"" + (k % 7 == 0 ? "\n" : "\r\n");
        text += "\r\n";
        ++section;
    }
    text += "[Last]\r\nend=1"; // no final line end
    temp_dir d;
    std::string file = d.write("big.ini", text);
    profile_file p;
    ASSERT_EQ(p.load(file.c_str()), 0);
    EXPECT_EQ(p.content(), text);

    const int middle = section / 2;
    // Section and key names are given in lower case, so the lookup in the big file is case-blind
    // too.
    const std::string sec = "section" + std::to_string(middle);
    std::string out;
    ASSERT_EQ(p.get_string(sec, "key13", "", out), 0);
    EXPECT_EQ(out, "\x95\x5C\x83\x5C value " + std::to_string(middle * 100 + 13));

    ASSERT_EQ(p.set_string(sec, "key13", "changed"), 0);
    ASSERT_EQ(p.set_string("Last", "end", "2"), 0);
    ASSERT_EQ(p.save(), 0);
    std::string expect = text;
    // Key13 ends in CR LF, since 13 is not a multiple of 7, and the written line is also CR LF, so
    // only the text before the line end changes.
    const std::string old_line =
        "Key13=\"\x95\x5C\x83\x5C value " + std::to_string(middle * 100 + 13) + "\"\r\n";
    auto at = expect.find(old_line);
    ASSERT_NE(at, std::string::npos);
    expect.replace(at, old_line.size(), "Key13=changed\r\n");
    // The last 5 bytes are "end=1"; the rewritten line gains CR LF although the old one had none.
    expect.replace(expect.size() - 5, 5, "end=2\r\n");
    EXPECT_EQ(temp_dir::read(file), expect);

    profile_file again;
    ASSERT_EQ(again.load(file.c_str()), 0);
    EXPECT_EQ(again.content(), expect);
}

// ---------------------------------------------------------------- classic calls

TEST(profile_calls, each_call_reads_the_file_afresh) {
    temp_dir d;
    std::string file = d.file("c.ini");
    const char* f = file.c_str();
    std::string out;
    std::int32_t n = 0;
    EXPECT_EQ(platform::get_profile_string(f, "A", "k", "def", out), -1);
    EXPECT_EQ(out, "def");
    // A null default gives an empty result.
    EXPECT_EQ(platform::get_profile_string(f, "A", "k", nullptr, out), -1);
    EXPECT_EQ(out, "");

    EXPECT_EQ(platform::write_profile_string(f, "A", "k", "\"v\""), 0);
    EXPECT_EQ(platform::write_profile_string(f, "A", "n", "12"), 0);
    EXPECT_EQ(platform::write_profile_string(f, "B", "k", "b"), 0);
    // Each call reads, changes and saves the whole file; the second section follows a blank line,
    // as with the in-memory rules.
    EXPECT_EQ(temp_dir::read(file), "[A]\r\nk=\"v\"\r\nn=12\r\n\r\n[B]\r\nk=b\r\n");
    EXPECT_EQ(platform::get_profile_string(f, "a", "K", "def", out), 0);
    // The quotes written above are stripped on reading, and names match case-blind.
    EXPECT_EQ(out, "v");
    EXPECT_EQ(platform::get_profile_int(f, "A", "n", 0, n), 0);
    EXPECT_EQ(n, 12);
    // The quoted text in k is not a number, so the call gives -3 and the default 5.
    EXPECT_EQ(platform::get_profile_int(f, "A", "k", 5, n), -3);
    EXPECT_EQ(n, 5);

    // Someone else changes the file between calls.
    d.write("c.ini", "[A]\nn=13\n");
    EXPECT_EQ(platform::get_profile_int(f, "A", "n", 0, n), 0);
    EXPECT_EQ(n, 13);

    // A null value removes the key, a null key the section.
    EXPECT_EQ(platform::write_profile_string(f, "B", "k", "b"), 0);
    EXPECT_EQ(platform::write_profile_string(f, "A", "n", nullptr), 0);
    // Removing n leaves the header's LF and the CR LF blank line added with [B].
    EXPECT_EQ(temp_dir::read(file), "[A]\n\r\n[B]\r\nk=b\r\n");
    EXPECT_EQ(platform::write_profile_string(f, "B", nullptr, nullptr), 0);
    // The section goes with its key; the blank line before it belongs to [A] and stays.
    EXPECT_EQ(temp_dir::read(file), "[A]\n\r\n");

    EXPECT_EQ(platform::write_profile_string(nullptr, "A", "k", "v"), -1);
    EXPECT_EQ(platform::write_profile_string(f, nullptr, "k", "v"), -1);
    EXPECT_EQ(platform::write_profile_string(f, "A", "k", "a\nb"), -1);
    // A missing folder is a file-system failure (-2), not a refusal.
    EXPECT_EQ(platform::write_profile_string(d.file("no/c.ini").c_str(), "A", "k", "v"), -2);
    EXPECT_EQ(platform::get_profile_string(f, nullptr, "k", "def", out), -1);
    EXPECT_EQ(out, "def");
    // Removing from a missing file creates nothing.
    EXPECT_EQ(platform::write_profile_string(d.file("gone.ini").c_str(), "A", "k", nullptr), 0);
    EXPECT_FALSE(fs::exists(d.file("gone.ini")));
}

} // namespace
