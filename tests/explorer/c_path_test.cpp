/*
 * Tests the explorer's path entries at three levels: c_path splitting and joining Shift-JIS paths,
 * c_path2 reading size, attributes and times from real files, and c_path4 entry types, user fields
 * and copying. The split table feeds one parameterised test that checks every part, rebuilds the
 * path with join and reparses the name with split_name; null in a row means the part must be
 * unset. The real-file tests create files in a temp_dir and convert its native paths with sjis
 * before handing them to the entries.
 */
#include "explorer/c_path.h"
#include "platform/native_path.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace fs = std::filesystem;
using testsupport::temp_dir;

namespace {

// Expected parts; null means "not set".
struct split_row {
    const char* name;
    const char* path;
    const char* folder;
    const char* file;
    const char* base;
    const char* ext;
    const char* drive;
};

// Checks one part. An expected value requires the part to be set with exactly that text, and null
// requires it to be unset with empty text; otherwise the message shows what the part held.
void expect_part(bool has, const char* got, const char* want, const char* what) {
    if (want) {
        EXPECT_TRUE(has) << what;
        EXPECT_EQ(std::string(got), std::string(want)) << what;
    } else {
        EXPECT_FALSE(has) << what << " is \"" << got << "\"";
        EXPECT_STREQ(got, "") << what;
    }
}

class split_test : public testing::TestWithParam<split_row> {};

// None of these paths exists, so none is a mount point.
const split_row k_split_rows[] = {
    {"plain", "/nonexistent_v2/u/doc.txt", "/nonexistent_v2/u", "doc.txt", "doc", "txt", nullptr},
    // ソ表.txt under ソフト: 0x5C trail bytes are not separators here.
    {"sjis_5c_trail", "/nonexistent_v2/\x83\x5C\x83\x74\x83\x67/\x83\x5C\x95\x5C.txt",
     "/nonexistent_v2/\x83\x5C\x83\x74\x83\x67", "\x83\x5C\x95\x5C.txt", "\x83\x5C\x95\x5C", "txt",
     nullptr},
    // 亜 is 0x88 0x9F: its trail byte is also a lead-byte value, so a scan that
    // looks backwards for lead bytes would swallow the following "/".
    {"trail_in_lead_range", "/nonexistent_v2/\x88\x9F/\x88\x9F", "/nonexistent_v2/\x88\x9F",
     "\x88\x9F", "\x88\x9F", nullptr, nullptr},
    {"sjis_extension", "/nonexistent_v2/\x83\x65\x83\x4C.\x95\xB6", "/nonexistent_v2",
     "\x83\x65\x83\x4C.\x95\xB6", "\x83\x65\x83\x4C", "\x95\xB6", nullptr},
    {"ascii_backslash_is_a_name_byte", "/nonexistent_v2/a\\b.txt", "/nonexistent_v2", "a\\b.txt",
     "a\\b", "txt", nullptr},
    {"escaped_native_bytes", "/nonexistent_v2/caf\x85\xC3\x85\xA9.md", "/nonexistent_v2",
     "caf\x85\xC3\x85\xA9.md", "caf\x85\xC3\x85\xA9", "md", nullptr},
    {"no_extension", "/nonexistent_v2/README", "/nonexistent_v2", "README", "README", nullptr,
     nullptr},
    {"dot_in_folder_only", "/nonexistent_v2/a.dir/file", "/nonexistent_v2/a.dir", "file", "file",
     nullptr, nullptr},
    {"last_dot_wins", "/nonexistent_v2/a.tar.gz", "/nonexistent_v2", "a.tar.gz", "a.tar", "gz",
     nullptr},
    {"hidden_name", "/nonexistent_v2/.profile", "/nonexistent_v2", ".profile", ".profile", nullptr,
     nullptr},
    {"hidden_name_with_extension", "/nonexistent_v2/.config.bak", "/nonexistent_v2", ".config.bak",
     ".config", "bak", nullptr},
    {"trailing_dot", "/nonexistent_v2/name.", "/nonexistent_v2", "name.", "name", nullptr, nullptr},
    {"top_level", "/nonexistent_v2", "/", "nonexistent_v2", "nonexistent_v2", nullptr, nullptr},
    {"relative", "name.txt", nullptr, "name.txt", "name", "txt", nullptr},
    {"trailing_separator", "/nonexistent_v2/sub/", "/nonexistent_v2/sub", nullptr, nullptr, nullptr,
     nullptr},
    {"drive_letter", "C:/nonexistent_v2/y.txt", "C:/nonexistent_v2", "y.txt", "y", "txt", "C:"},
};

TEST_P(split_test, parts) {
    const split_row& r = GetParam();
    c_path p;
    ASSERT_EQ(p.set_full_path(r.path), 0);
    // None of the table's paths is a drive root; the root case has its own test below.
    EXPECT_FALSE(p.is_drive_root());
    ASSERT_EQ(p.split(), 0);
    // Splitting leaves the full path exactly as it was given.
    EXPECT_STREQ(p.full_path(), r.path);
    expect_part(p.has_folder_part(), p.folder_part(), r.folder, "folder");
    expect_part(p.has_name_part(), p.name_part(), r.file, "name");
    expect_part(p.has_base_name(), p.base_name(), r.base, "base");
    expect_part(p.has_extension(), p.extension(), r.ext, "extension");
    expect_part(p.has_drive(), p.drive(), r.drive, "drive");

    // Joining the parts gives the path back.
    if (r.folder && r.file) {
        c_path q;
        ASSERT_EQ(q.join(r.folder, r.file), 0);
        EXPECT_STREQ(q.full_path(), r.path);
    }
    // split_name on the name alone agrees with split.
    if (r.file) {
        // Run again on the already split entry, split_name must reproduce the base and extension
        // that split found.
        ASSERT_EQ(p.split_name(), 0);
        expect_part(p.has_base_name(), p.base_name(), r.base, "base again");
        expect_part(p.has_extension(), p.extension(), r.ext, "extension again");
    }
}

INSTANTIATE_TEST_SUITE_P(paths, split_test, testing::ValuesIn(k_split_rows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(c_path, root_is_a_drive_root_without_name) {
    c_path p;
    ASSERT_EQ(p.set_full_path("/"), 0);
    EXPECT_TRUE(p.is_drive_root());
    ASSERT_EQ(p.split(), 0);
    EXPECT_FALSE(p.has_name_part());
    EXPECT_FALSE(p.has_base_name());
    EXPECT_FALSE(p.has_extension());
    EXPECT_STREQ(p.folder_part(), "/");
    // The root splits into folder "/" with no name, so split_name has nothing to work on and
    // returns -1.
    EXPECT_EQ(p.split_name(), -1);
}

TEST(c_path, failures_leave_the_entry_as_it_was) {
    c_path p;
    // Before any path is set, both split calls fail with -1.
    EXPECT_EQ(p.split(), -1);
    EXPECT_EQ(p.split_name(), -1);
    ASSERT_EQ(p.set_full_path("/nonexistent_v2/a.txt"), 0);
    ASSERT_EQ(p.split(), 0);

    // Each rejected call below returns -1 and must not disturb the path or the parts from the last
    // successful split, which the final two checks confirm.
    EXPECT_EQ(p.set_full_path(nullptr), -1);
    EXPECT_EQ(p.set_full_path(""), -1);
    EXPECT_EQ(p.join(nullptr, "x"), -1);
    EXPECT_EQ(p.join("/d", nullptr), -1);
    EXPECT_EQ(p.join("/d", ""), -1);
    EXPECT_STREQ(p.full_path(), "/nonexistent_v2/a.txt");
    EXPECT_STREQ(p.name_part(), "a.txt");
}

TEST(c_path, new_path_drops_old_parts_and_honours_length) {
    c_path p;
    ASSERT_EQ(p.set_full_path("/nonexistent_v2/a.txt"), 0);
    ASSERT_EQ(p.split(), 0);
    // The length limits the copy to the first 22 bytes, which end just after "b.doc/". The name
    // and extension from the old split are gone until split runs again.
    ASSERT_EQ(p.set_full_path("/nonexistent_v2/b.doc/tail", 22), 0);
    EXPECT_STREQ(p.full_path(), "/nonexistent_v2/b.doc/");
    EXPECT_FALSE(p.has_name_part());
    EXPECT_FALSE(p.has_extension());
    // After the new split the name is empty, so the dot in the folder b.doc gives no extension.
    ASSERT_EQ(p.split(), 0);
    EXPECT_STREQ(p.folder_part(), "/nonexistent_v2/b.doc");
    EXPECT_FALSE(p.has_extension());
}

TEST(c_path, join_adds_one_separator) {
    c_path p;
    ASSERT_EQ(p.join("/nonexistent_v2", "x.txt"), 0);
    EXPECT_STREQ(p.full_path(), "/nonexistent_v2/x.txt");
    // A folder that already ends in a separator gets no second one.
    ASSERT_EQ(p.join("/nonexistent_v2/", "x.txt"), 0);
    EXPECT_STREQ(p.full_path(), "/nonexistent_v2/x.txt");
    // A folder ending in a double-byte character whose trail is 0x5C.
    ASSERT_EQ(p.join("/nonexistent_v2/\x83\x5C", "x"), 0);
    EXPECT_STREQ(p.full_path(), "/nonexistent_v2/\x83\x5C/x");
    ASSERT_EQ(p.join("/", "etc"), 0);
    EXPECT_STREQ(p.full_path(), "/etc");
}

TEST(c_path2, kilobytes_round_up) {
    // Kilobytes are bytes divided by 1024, rounded up: 1025 gives 2. 5368709120 is exactly 5 ×
    // 1048576 KiB, so one byte more gives 5242881.
    const std::pair<std::int64_t, std::int64_t> cases[] = {{0, 0},
                                                           {1, 1},
                                                           {1023, 1},
                                                           {1024, 1},
                                                           {1025, 2},
                                                           {2048, 2},
                                                           // Past 4 GiB the size must not wrap.
                                                           {5368709120LL, 5242880},
                                                           {5368709121LL, 5242881}};
    for (auto [bytes, kb] : cases) {
        c_path2 e;
        e.set_size(bytes);
        EXPECT_EQ(e.size(), bytes);
        EXPECT_EQ(e.size_kb(), kb) << bytes;
    }
}

std::string sjis(const std::string& native) {
    // Turns a native path from temp_dir into the Shift-JIS form the entries take, the same
    // encoding the tables use.
    return platform::from_native(native);
}

TEST(c_path2, facts_of_real_files) {
    temp_dir d;
    const std::pair<std::string, std::int64_t> files[] = {{"k0", 0}, {"k1024", 1}, {"k1025", 2}};
    for (const auto& [name, kb] : files) {
        // Sizes of 0, 1024 and 1025 bytes straddle the round-up boundaries, giving 0, 1 and 2 KiB.
        std::string bytes(name == "k0" ? 0 : name == "k1024" ? 1024 : 1025, 'x');
        d.write(name, bytes);
        c_path2 e;
        ASSERT_EQ(e.set_full_path(sjis(d.file(name))), 0);
        ASSERT_EQ(e.read_facts(), 0);
        EXPECT_EQ(e.size(), static_cast<std::int64_t>(bytes.size()));
        EXPECT_EQ(e.size_kb(), kb) << name;
        EXPECT_NE(e.attributes() & 0x20, 0u) << "archive bit of a regular file";
        // 0x10 must be clear for a regular file; the folder at the end must have it set.
        EXPECT_EQ(e.attributes() & 0x10, 0u);
        ASSERT_NE(e.creation_time(), nullptr);
        ASSERT_NE(e.last_access_time(), nullptr);
        ASSERT_NE(e.last_write_time(), nullptr);
    }

    // The write time arrives as a local calendar time. Seconds and
    // milliseconds do not depend on the time zone; minutes only modulo 15.
    std::string f = d.write("\xE3\x82\xBD.txt", "abc"); // ソ.txt, 0x83 0x5C in Shift-JIS
    // 1700000000 seconds is 28333333 minutes plus 20 seconds, and 28333333 leaves 13 modulo 60,
    // hence the expected 20, 13 and 123.
    auto when = std::chrono::sys_time<std::chrono::nanoseconds>(
        std::chrono::nanoseconds(1700000000123000000LL)); // 2023-11-14 22:13:20.123 UTC
    fs::last_write_time(f, std::chrono::file_clock::from_sys(when));
    c_path2 e;
    // The entry names the file by its Shift-JIS bytes, while the file was created on disk under
    // its native name, so read_facts has to map back to find it.
    ASSERT_EQ(e.set_full_path(sjis(d.path()) + "/\x83\x5C.txt"), 0);
    ASSERT_EQ(e.read_facts(), 0);
    EXPECT_EQ(e.size(), 3);
    ASSERT_NE(e.last_write_time(), nullptr);
    EXPECT_EQ(e.last_write_time()->second, 20);
    EXPECT_EQ(e.last_write_time()->minute % 15, 13);
    EXPECT_EQ(e.last_write_time()->millisecond, 123);

    c_path2 folder;
    ASSERT_EQ(folder.set_full_path(sjis(d.path())), 0);
    ASSERT_EQ(folder.read_facts(), 0);
    EXPECT_NE(folder.attributes() & 0x10, 0u);
}

TEST(c_path2, failed_read_keeps_facts) {
    temp_dir d;
    c_path2 e;
    // With no path set, reading fails with -1.
    EXPECT_EQ(e.read_facts(), -1);
    d.write("f", std::string(1025, 'x'));
    ASSERT_EQ(e.set_full_path(sjis(d.file("f"))), 0);
    ASSERT_EQ(e.read_facts(), 0);
    fs::remove(d.file("f"));
    // A vanished file gives -3, and the size, kilobytes and write time from the earlier successful
    // read stay.
    EXPECT_EQ(e.read_facts(), -3);
    EXPECT_EQ(e.size(), 1025);
    EXPECT_EQ(e.size_kb(), 2);
    EXPECT_NE(e.last_write_time(), nullptr);
}

TEST(c_path4, entry_types_on_a_real_folder) {
    temp_dir d;
    d.write("file.txt", "x");
    fs::create_directory(d.file("sub"));
    fs::create_directory_symlink(d.file("sub"), d.file("link"));
    const std::string base = sjis(d.path());

    EXPECT_EQ(c_path4::entry_type_of((base + "/file.txt").c_str()), k_entry_file);
    EXPECT_EQ(c_path4::entry_type_of((base + "/sub").c_str()), k_entry_folder);
    // A symbolic link to a folder reports the folder's type, not a separate link type.
    EXPECT_EQ(c_path4::entry_type_of((base + "/link").c_str()), k_entry_folder);
    // A missing path gives -2, while null or empty gives -1.
    EXPECT_EQ(c_path4::entry_type_of((base + "/missing").c_str()), -2);
    EXPECT_EQ(c_path4::entry_type_of("/"), k_entry_drive_root);
    EXPECT_EQ(c_path4::entry_type_of(nullptr), -1);
    EXPECT_EQ(c_path4::entry_type_of(""), -1);

    c_path4 e;
    ASSERT_EQ(e.set_full_path(base + "/sub"), 0);
    EXPECT_EQ(e.determine_entry_type(), k_entry_folder);
    EXPECT_EQ(e.entry_type(), k_entry_folder);
    ASSERT_EQ(e.set_full_path(base + "/missing"), 0);
    // A failed determine_entry_type returns -2 and keeps the type found before.
    EXPECT_EQ(e.determine_entry_type(), -2);
    EXPECT_EQ(e.entry_type(), k_entry_folder) << "unchanged after a failure";
}

TEST(c_path4, defaults_user_fields_and_copy) {
    c_path4 e;
    // A fresh entry is a file, with flag 0 set and flag 1 clear.
    EXPECT_EQ(e.entry_type(), k_entry_file);
    EXPECT_EQ(e.flag(0), 1);
    EXPECT_EQ(e.flag(1), 0);
    // Text index 4 and number index -1 are out of range and rejected with -1; text 3 and number 2
    // below are accepted.
    EXPECT_EQ(e.set_text(4, "x"), -1);
    EXPECT_EQ(e.set_number(-1, 1), -1);
    EXPECT_STREQ(e.text(4), "");

    ASSERT_EQ(e.set_full_path("/nonexistent_v2/a.b"), 0);
    ASSERT_EQ(e.split(), 0);
    ASSERT_EQ(e.set_display_name("\x95\x5C"), 0);
    ASSERT_EQ(e.set_text(3, "-x"), 0);
    ASSERT_EQ(e.set_number(2, -7), 0);
    e.set_size(4097);
    e.set_entry_type(k_entry_virtual);
    const t_filetime t = 1700000000000000000LL;
    // Sets the creation time and the third time, leaving last access null.
    ASSERT_EQ(e.set_times(&t, nullptr, &t), 0);

    c_path4 c;
    // The copy carries the path and split parts, display name, user fields, size, entry type and
    // times. Its 4097 bytes give 5 KiB.
    ASSERT_EQ(c.copy_entry_from(e), 0);
    EXPECT_STREQ(c.full_path(), "/nonexistent_v2/a.b");
    EXPECT_STREQ(c.extension(), "b");
    EXPECT_STREQ(c.display_name(), "\x95\x5C");
    EXPECT_STREQ(c.text(3), "-x");
    EXPECT_EQ(c.number(2), -7);
    EXPECT_EQ(c.size_kb(), 5);
    EXPECT_EQ(c.entry_type(), k_entry_virtual);
    ASSERT_NE(c.creation_time(), nullptr);
    EXPECT_EQ(c.last_access_time(), nullptr);
    // The copy holds its own time values rather than pointers shared with e.
    EXPECT_NE(c.creation_time(), e.creation_time()) << "own copy";

    // Setting an empty text unsets it.
    ASSERT_EQ(c.set_display_name(""), 0);
    EXPECT_FALSE(c.has_display_name());
}

} // namespace
