/*
 * Checks the c_compo helpers that store int, bool and string values under a section and key of a
 * settings file, either through a loaded profile_file or by a path that each call opens afresh.
 * With a profile_file, each write changes the held text and saves it to disk at once, so the tests
 * read the file straight after a write. Section and key names match regardless of case; strings
 * are written inside one pair of double quotes and numbers bare, on CRLF lines. Calls give 0 on
 * success, -1 when the file object, section or key is not given or a read finds no key, and -2
 * when the file cannot be read or written or cannot hold a name or value; a read that gives -1 or
 * -2 leaves its destination as it was.
 */
#include "frame/c_compo.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

namespace fs = std::filesystem;
using platform::profile_file;
using testsupport::temp_dir;

namespace {

// The keys a window writes when it closes, in that order, into a file that
// does not exist yet; then read back by a window that opens.
TEST(compo, window_settings_round_trip) {
    temp_dir d;
    // The file does not exist yet; the first write creates it.
    std::string file = d.file("Vantrel2.ini");
    {
        profile_file ini;
        // load gives 1 for a path with no file behind it, yet the object keeps the path, so later
        // writes can create the file.
        ASSERT_EQ(ini.load(file.c_str()), 1);
        // A missing section is created at the first write, and each new key is added after the
        // ones before it, which fixes the order checked below.
        EXPECT_EQ(c_compo::write_int(&ini, "Vantrel2", "Top", 100), 0);
        EXPECT_EQ(c_compo::write_int(&ini, "Vantrel2", "Left", -8), 0);
        EXPECT_EQ(c_compo::write_int(&ini, "Vantrel2", "Width", 600), 0);
        EXPECT_EQ(c_compo::write_int(&ini, "Vantrel2", "Height", 400), 0);
        // true is stored as 1.
        EXPECT_EQ(c_compo::write_bool(&ini, "Vantrel2", "Maximized", true), 0);
        EXPECT_EQ(c_compo::write_string(&ini, "Vantrel2", "DataPath", "/home/\x95\x5C"), 0);
        // An empty string is still written, as an empty pair of quotes.
        EXPECT_EQ(c_compo::write_string(&ini, "Vantrel2", "SelPath", c_string()), 0);
    }
    // The section header appears once, with the keys in call order, numbers bare and strings
    // quoted, each line ending in CRLF.
    EXPECT_EQ(temp_dir::read(file), "[Vantrel2]\r\n"
                                    "Top=100\r\n"
                                    "Left=-8\r\n"
                                    "Width=600\r\n"
                                    "Height=400\r\n"
                                    "Maximized=1\r\n"
                                    "DataPath=\"/home/\x95\x5C\"\r\n"
                                    "SelPath=\"\"\r\n");

    profile_file ini;
    // The file now exists, so load gives 0 rather than 1.
    ASSERT_EQ(ini.load(file.c_str()), 0);
    // Every field starts at a value the file does not hold, so a read that left a field alone
    // would fail its check.
    std::int32_t top = 1, left = 1, width = 1, height = 1;
    std::uint8_t maximized = 0;
    c_string data("old"), sel("old");
    // An upper-case section and a lower-case key still find Top in [Vantrel2].
    EXPECT_EQ(c_compo::read_int(&ini, "VANTREL2", "top", top), 0);
    EXPECT_EQ(c_compo::read_int(&ini, "Vantrel2", "Left", left), 0);
    EXPECT_EQ(c_compo::read_int(&ini, "Vantrel2", "Width", width), 0);
    EXPECT_EQ(c_compo::read_int(&ini, "Vantrel2", "Height", height), 0);
    EXPECT_EQ(c_compo::read_bool(&ini, "Vantrel2", "Maximized", maximized), 0);
    EXPECT_EQ(c_compo::read_string(&ini, "Vantrel2", "DataPath", data), 0);
    // The quotes are removed and the empty value replaces "old".
    EXPECT_EQ(c_compo::read_string(&ini, "Vantrel2", "SelPath", sel), 0);
    EXPECT_EQ(top, 100);
    EXPECT_EQ(left, -8);
    EXPECT_EQ(width, 600);
    EXPECT_EQ(height, 400);
    EXPECT_EQ(maximized, 1);
    EXPECT_EQ(data.view(), "/home/\x95\x5C");
    EXPECT_TRUE(sel.is_empty());
}

// One row of the quoting table: label names the test, value is what is written and must come back,
// line is the exact key line expected in the file.
struct string_case {
    const char* label;
    std::string value;
    std::string line; // as written
};

// Failures name the row, not its bytes.
void PrintTo(const string_case& c, std::ostream* os) {
    *os << c.label;
}

// Each value is wrapped in one more pair of quotes with nothing inside escaped, and a read removes
// only that outer pair: for "x" with its quotes the line is K=""x"" and the value comes back with
// its own quotes.
const string_case k_strings[] = {
    {"plain", "abc", "K=\"abc\""},
    {"empty", "", "K=\"\""},
    {"quote_inside", "a\"b", "K=\"a\"b\""},
    {"quoted_already", "\"x\"", "K=\"\"x\"\""},
    {"equals_inside", "a=b", "K=\"a=b\""},
    {"blanks_kept", "  a  ", "K=\"  a  \""},
    {"semicolon", ";x", "K=\";x\""},
    {"sjis_5c_trail_at_end", "C:\\\x95\x5C", "K=\"C:\\\x95\x5C\""},
    {"backslash_at_end", "dir\\", "K=\"dir\\\""},
};

class compo_strings : public ::testing::TestWithParam<string_case> {};

TEST_P(compo_strings, written_in_quotes_and_read_back_unchanged) {
    const string_case& c = GetParam();
    temp_dir d;
    // The target key sits in the second section, after a comment, a section with its own K and a
    // blank line; only the K line under [Sec] may change.
    const std::string before = "; settings\r\n[Other]\r\nK=1\r\n\r\n[Sec]\r\nK=old\r\nX=2\r\n";
    std::string file = d.write("s.ini", before);
    profile_file ini;
    ASSERT_EQ(ini.load(file.c_str()), 0);
    // Lower-case names find K in [Sec]; the rewritten line keeps the key's spelling from the file,
    // K, and K=1 under [Other] stays as it was.
    ASSERT_EQ(c_compo::write_string(&ini, "sec", "k", c.value), 0);
    EXPECT_EQ(temp_dir::read(file),
              "; settings\r\n[Other]\r\nK=1\r\n\r\n[Sec]\r\n" + c.line + "\r\nX=2\r\n");

    // A fresh object reads from disk, so the check covers what was saved, not what the first
    // object holds.
    profile_file again;
    ASSERT_EQ(again.load(file.c_str()), 0);
    c_string field("x");
    std::string plain = "x";
    // The c_string and the std::string overloads must give back the same value.
    EXPECT_EQ(c_compo::read_string(&again, "Sec", "K", field), 0);
    EXPECT_EQ(c_compo::read_string(&again, "Sec", "K", plain), 0);
    EXPECT_EQ(field.view(), c.value);
    EXPECT_EQ(plain, c.value);
}

// The row label becomes the test name, matching PrintTo above.
INSTANTIATE_TEST_SUITE_P(values, compo_strings, ::testing::ValuesIn(k_strings),
                         [](const auto& i) { return std::string(i.param.label); });

TEST(compo, reads_keep_the_field_when_the_key_gives_nothing) {
    profile_file ini;
    // assign takes the text straight from the string; no file is involved in this test.
    ini.assign("[S]\r\nWord=abc\r\nNum=\"7\"\r\nTwo=2\r\nZero=0\r\n");
    std::int32_t n = 42;
    bool b = true;
    std::uint8_t flag = 1;
    c_string s("keep");
    std::string t = "keep";

    // Missing key, missing section.
    EXPECT_EQ(c_compo::read_int(&ini, "S", "None", n), -1);
    // A missing section gives -1 just as a missing key does.
    EXPECT_EQ(c_compo::read_int(&ini, "T", "Num", n), -1);
    EXPECT_EQ(c_compo::read_bool(&ini, "S", "None", b), -1);
    // read_bool also fills a std::uint8_t.
    EXPECT_EQ(c_compo::read_bool(&ini, "S", "None", flag), -1);
    EXPECT_EQ(c_compo::read_string(&ini, "S", "None", s), -1);
    EXPECT_EQ(c_compo::read_string(&ini, "T", "Word", t), -1);
    // Not a number: read, but the field keeps its value.
    EXPECT_EQ(c_compo::read_int(&ini, "S", "Word", n), 0);
    EXPECT_EQ(c_compo::read_bool(&ini, "S", "Word", b), 0);
    EXPECT_EQ(n, 42);
    EXPECT_TRUE(b);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(s.view(), "keep");
    EXPECT_EQ(t, "keep");

    // Numbers: quotes are removed first; any number but 0 is true.
    EXPECT_EQ(c_compo::read_int(&ini, "s", "num", n), 0);
    // The quotes round 7 were removed before the number was parsed.
    EXPECT_EQ(n, 7);
    // Zero=0 sets false.
    EXPECT_EQ(c_compo::read_bool(&ini, "S", "Zero", b), 0);
    EXPECT_FALSE(b);
    // flag is cleared first, so the check shows the read set it.
    flag = 0;
    // 2 is a number other than 0, so flag becomes 1, not 2.
    EXPECT_EQ(c_compo::read_bool(&ini, "S", "Two", flag), 0);
    EXPECT_EQ(flag, 1);
    // read_string takes an unquoted value as it stands.
    EXPECT_EQ(c_compo::read_string(&ini, "S", "Two", s), 0);
    EXPECT_EQ(s.view(), "2");
}

TEST(compo, names_not_given_give_minus_one) {
    temp_dir d;
    std::string file = d.file("m.ini");
    profile_file ini;
    ini.load(file.c_str());
    std::int32_t n = 3;
    bool b = false;
    c_string s("s");
    struct args {
        profile_file* f;
        const char* section;
        const char* key;
    };
    // A null file object, an empty section and an empty key: each must give -1 from every helper
    // without touching anything.
    const args cases[] = {{nullptr, "S", "K"}, {&ini, "", "K"}, {&ini, "S", ""}};
    for (const args& a : cases) {
        EXPECT_EQ(c_compo::write_string(a.f, a.section, a.key, "v"), -1);
        EXPECT_EQ(c_compo::write_int(a.f, a.section, a.key, 1), -1);
        EXPECT_EQ(c_compo::write_bool(a.f, a.section, a.key, true), -1);
        EXPECT_EQ(c_compo::read_int(a.f, a.section, a.key, n), -1);
        EXPECT_EQ(c_compo::read_bool(a.f, a.section, a.key, b), -1);
        EXPECT_EQ(c_compo::read_string(a.f, a.section, a.key, s), -1);
        // The by-path overloads get the real file where a file object was given and an empty path
        // otherwise, so each row still has one name missing.
        EXPECT_EQ(c_compo::write_string(a.f ? file : std::string(), a.section, a.key, "v"), -1);
        EXPECT_EQ(c_compo::read_int(a.f ? file : std::string(), a.section, a.key, n), -1);
    }
    // No read changed its field, and no write created the file or marked the object modified.
    EXPECT_EQ(n, 3);
    EXPECT_FALSE(b);
    EXPECT_EQ(s.view(), "s");
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(ini.modified());

    // A file object without a path cannot be written.
    profile_file nameless;
    // A profile_file that was never loaded has no path, so a write cannot be saved and gives -1.
    EXPECT_EQ(c_compo::write_int(&nameless, "S", "K", 1), -1);
}

// By path, every call reads the file afresh: a change made by another
// window between two calls is seen, and kept by the next write.
TEST(compo, by_path_each_call_reads_the_file_afresh) {
    temp_dir d;
    std::string file = d.file("Vantrel2s.ini");
    std::string help = "x";
    std::int32_t width = 5;
    // Reading from an absent file gives -1 and does not create it.
    EXPECT_EQ(c_compo::read_string(file, "System", "HelpFile", help), -1);
    EXPECT_EQ(help, "x");
    EXPECT_FALSE(fs::exists(file));

    // A write by path creates the file with the section and key.
    EXPECT_EQ(c_compo::write_string(file, "System", "HelpFile", std::string("/opt/h.html")), 0);
    // Another writer appends a key to the file between the two calls.
    d.write("Vantrel2s.ini", temp_dir::read(file) + "panelWinWidth=250\r\n");
    // The next read sees the appended key, though section and key are given in another case.
    EXPECT_EQ(c_compo::read_int(file, "system", "PANELWINWIDTH", width), 0);
    EXPECT_EQ(width, 250);
    // A new section goes at the end after a blank line, and the line the other writer appended is
    // kept.
    EXPECT_EQ(c_compo::write_bool(file, "Vantrel2s", "linkDataAndIni", false), 0);
    EXPECT_EQ(temp_dir::read(file), "[System]\r\nHelpFile=\"/opt/h.html\"\r\npanelWinWidth=250\r\n"
                                    "\r\n[Vantrel2s]\r\nlinkDataAndIni=0\r\n");
    EXPECT_EQ(c_compo::read_string(file, "System", "HelpFile", help), 0);
    EXPECT_EQ(help, "/opt/h.html");
    bool link = true;
    EXPECT_EQ(c_compo::read_bool(file, "Vantrel2s", "linkDataAndIni", link), 0);
    EXPECT_FALSE(link);

    // Not a file at the path: nothing read, nothing written.
    fs::create_directory(d.file("dir.ini"));
    // A folder at the path gives -2 for reads and writes, and help keeps its value.
    EXPECT_EQ(c_compo::read_string(d.file("dir.ini"), "System", "HelpFile", help), -2);
    EXPECT_EQ(c_compo::write_int(d.file("dir.ini"), "System", "W", 1), -2);
    // A missing parent folder also gives -2 for a write by path.
    EXPECT_EQ(c_compo::write_int(d.file("no/x.ini"), "System", "W", 1), -2);
    EXPECT_EQ(help, "/opt/h.html");
}

TEST(compo, failed_file_operations_give_minus_two) {
    temp_dir d;
    // The folder does not exist yet: the write fails, the change stays held
    // and goes out with the next write once the folder is there.
    std::string file = d.file("later/w.ini");
    profile_file ini;
    // The load result is not checked: the folder is missing, so there is no file yet.
    ini.load(file.c_str());
    // Saving fails with -2 and no file appears, but the change is held in the object.
    EXPECT_EQ(c_compo::write_int(&ini, "S", "A", 1), -2);
    EXPECT_FALSE(fs::exists(file));
    fs::create_directory(d.file("later"));
    // Now the save succeeds; A=1 appears once, since the held change and the repeated write set
    // the same key.
    EXPECT_EQ(c_compo::write_int(&ini, "S", "A", 1), 0);
    EXPECT_EQ(temp_dir::read(file), "[S]\r\nA=1\r\n");

    // Values and names the file cannot hold: nothing is written.
    EXPECT_EQ(c_compo::write_string(&ini, "S", "B", "two\r\nlines"), -2);
    // A key holding = gives -2.
    EXPECT_EQ(c_compo::write_string(&ini, "S", "B=C", "v"), -2);
    // A section name holding ] gives -2.
    EXPECT_EQ(c_compo::write_bool(&ini, "S]", "B", true), -2);
    // The file still holds only the earlier write.
    EXPECT_EQ(temp_dir::read(file), "[S]\r\nA=1\r\n");

    // Something that is not a file stands at the path: reads leave the
    // fields alone, writes touch nothing.
    std::string dir = d.file("dir.ini");
    fs::create_directory(dir);
    profile_file bad;
    // Loading a folder gives -2; the reads and the write below then give -2 as well.
    EXPECT_EQ(bad.load(dir.c_str()), -2);
    std::int32_t n = 9;
    c_string s("s");
    bool b = true;
    EXPECT_EQ(c_compo::read_int(&bad, "S", "A", n), -2);
    EXPECT_EQ(c_compo::read_string(&bad, "S", "A", s), -2);
    EXPECT_EQ(c_compo::read_bool(&bad, "S", "A", b), -2);
    EXPECT_EQ(n, 9);
    EXPECT_EQ(s.view(), "s");
    EXPECT_TRUE(b);
    EXPECT_EQ(c_compo::write_string(&bad, "S", "A", "v"), -2);
    // The write left the folder in place.
    EXPECT_TRUE(fs::is_directory(dir));
}

TEST(compo, writes_replace_first_duplicate_and_keep_the_rest) {
    temp_dir d;
    // LF line ends, a duplicate key in another case, a comment, then a second section whose name
    // differs only in case.
    const std::string before = "[Win]\nLeft=1\nleft=2\n; note\n[win]\nTop=3\n";
    std::string file = d.write("w.ini", before);
    profile_file ini;
    ASSERT_EQ(ini.load(file.c_str()), 0);
    // Only the first matching key, Left, is replaced, and left=2 is kept; rewritten lines end in
    // CRLF while untouched lines keep their LF.
    EXPECT_EQ(c_compo::write_int(&ini, "WIN", "LEFT", 10), 0);
    // The first [Win] has no Top, so the key found in the second section, [win], is the one
    // replaced.
    EXPECT_EQ(c_compo::write_int(&ini, "win", "top", 30), 0);
    // A new key goes into the first matching section, after its last key line and ahead of the
    // comment that follows.
    EXPECT_EQ(c_compo::write_bool(&ini, "Win", "Maximized", false), 0);
    EXPECT_EQ(temp_dir::read(file),
              "[Win]\nLeft=10\r\nleft=2\nMaximized=0\r\n; note\n[win]\nTop=30\r\n");
    std::int32_t left = 0;
    // Of the two duplicates, the read finds the first, now 10.
    EXPECT_EQ(c_compo::read_int(&ini, "Win", "Left", left), 0);
    EXPECT_EQ(left, 10);
}

} // namespace
