/*
 * Tests the platform file layer, whose calls take paths in the program's Shift-JIS form and act on
 * the native files those paths map to. Each test builds files in a fresh temp_dir and calls
 * platform functions with paths made by from_native. It then checks the outcome through the
 * platform API and also directly through std::filesystem, so any disagreement between the two name
 * encodings shows up. Failures come back as -1, with an errno value written through the optional
 * trailing int pointer when one is given.
 */
#include "platform/fs.h"
#include "platform/native_path.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testsupport::temp_dir;

namespace {

// Joins the folder of d, converted by from_native, with a name that is already in the program's
// form, giving the kind of path every platform call here expects.
std::string sjis_path(const temp_dir& d, const std::string& sjis_name) {
    return platform::from_native(d.path()) + "/" + sjis_name;
}

// Lists what is really on disk with std::filesystem, bypassing platform's conversion, so the set
// holds raw native bytes. The listing is not recursive, and std::filesystem leaves out "." and
// "..".
std::set<std::string> native_names(const std::string& folder) {
    std::set<std::string> names;
    for (auto& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

// Names that break naive code: spaces, quotes, newlines, a leading "-",
// Shift-JIS with a 0x5C trail byte, names CP932 cannot hold.
const std::pair<const char*, const char*> k_tricky[] = {
    {"with space.txt", "with space.txt"},
    {"quote\"and'.txt", "quote\"and'.txt"},
    {"new\nline", "new\nline"},
    {"-leading-dash", "-leading-dash"},
    {"\x83\x5C\x95\x5C.txt", "\xE3\x82\xBD\xE8\xA1\xA8.txt"},       // ソ表.txt
    {"caf\x85\xC3\x85\xA9", "caf\xC3\xA9"},                         // café
    {"\x85\xF0\x85\x9F\x85\x98\x85\x80.md", "\xF0\x9F\x98\x80.md"}, // 😀.md
};

// Each name must survive the whole cycle of create, list, copy, move, read and delete, and must
// keep exactly the expected native bytes at every step.
TEST(platform_fs, tricky_names_list_copy_move_and_delete_with_exact_bytes) {
    temp_dir d;
    for (auto [sjis, native] : k_tricky) {
        SCOPED_TRACE(native);
        std::string path = sjis_path(d, sjis);
        std::FILE* f = platform::open_stream(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("x", f);
        std::fclose(f);
        // The first member of each pair is what platform callers see, and the second is the name
        // the native file system must hold.
        EXPECT_TRUE(native_names(d.path()).count(native)) << "bytes on disk";

        platform::dir_reader r;
        ASSERT_EQ(r.open(platform::from_native(d.path()).c_str()), 0);
        platform::dir_entry e;
        bool listed = false;
        // The loop drains the whole listing and ORs the results, so a match anywhere counts. The
        // entry also needs facts_ok, which means its metadata could be read under the converted
        // name.
        while (r.next(e))
            listed |= e.name == sjis && e.facts_ok;
        EXPECT_TRUE(listed);

        // The copy is moved rather than the original, so both operations have to cope with the
        // tricky name. Both flags are false, so neither call may replace an existing file.
        std::string copy = path + ".copy", moved = path + ".moved";
        ASSERT_EQ(platform::copy_regular_file(path.c_str(), copy.c_str(), false, false, nullptr),
                  0);
        ASSERT_EQ(platform::move_path(copy.c_str(), moved.c_str(), false, false, nullptr), 0);
        EXPECT_TRUE(native_names(d.path()).count(std::string(native) + ".moved"));
        EXPECT_EQ(temp_dir::read(d.file(std::string(native) + ".moved")), "x");
        EXPECT_EQ(platform::remove_file(moved.c_str(), nullptr), 0);
        EXPECT_EQ(platform::remove_file(path.c_str(), nullptr), 0);
    }
    // Each pass deletes its original and its moved copy, so anything left here is a file that a
    // delete missed or that a name conversion put somewhere else.
    EXPECT_TRUE(native_names(d.path()).empty());
}

// One file kind per case: make creates the object at p, and expected is the whole attribute word,
// which is compared exactly. The label names both the test instance and the file.
struct attr_case {
    const char* label;
    void (*make)(const std::string& p);
    std::uint32_t expected;
};

const attr_case k_attr_cases[] = {
    {"regular", [](const std::string& p) { std::ofstream(p) << "a"; }, platform::k_attr_archive},
    {"readonly",
     [](const std::string& p) {
         // chmod 0444 clears every write bit, and that is what must add k_attr_readonly on top of
         // k_attr_archive.
         std::ofstream(p) << "a";
         ::chmod(p.c_str(), 0444);
     },
     platform::k_attr_archive | platform::k_attr_readonly},
    {"folder", [](const std::string& p) { fs::create_directory(p); }, platform::k_attr_directory},
    {"fifo", [](const std::string& p) { ::mkfifo(p.c_str(), 0644); }, platform::k_attr_system},
    {"link_to_folder",
     [](const std::string& p) {
         // The comma operator runs the calls in order, so the target folder exists before the link
         // is made. The expected directory|link bits show that the kind comes from the target
         // while the link bit is still kept.
         fs::create_directory(p + ".target"), fs::create_directory_symlink(p + ".target", p);
     },
     platform::k_attr_directory | platform::k_attr_link},
};

class attributes : public ::testing::TestWithParam<attr_case> {};

// EXPECT_EQ on the whole word means any extra bit, such as a stray hidden or archive bit, fails
// the case.
TEST_P(attributes, map_linux_kinds_to_attribute_bits) {
    temp_dir d;
    std::string p = d.file(GetParam().label);
    GetParam().make(p);
    platform::file_facts f;
    ASSERT_EQ(platform::query_facts(p.c_str(), f), 0);
    EXPECT_EQ(f.attributes, GetParam().expected);
}

// Instances are named by their label, so each label must be a unique, valid test-name identifier.
INSTANTIATE_TEST_SUITE_P(kinds, attributes, ::testing::ValuesIn(k_attr_cases),
                         [](const auto& info) { return std::string(info.param.label); });

// A leading dot adds k_attr_hidden to an ordinary file. A link whose target is missing still
// returns 0 with the link bit set and the directory bit clear. Only a path that does not exist at
// all returns -1.
TEST(platform_fs, hidden_bit_comes_from_a_leading_dot_and_dangling_links_still_report) {
    temp_dir d;
    std::ofstream(d.file(".profile")) << "a";
    // The target "nowhere" is never created, which is what makes this link dangling.
    fs::create_symlink(d.file("nowhere"), d.file("dangling"));
    platform::file_facts f;
    ASSERT_EQ(platform::query_facts(d.file(".profile").c_str(), f), 0);
    EXPECT_EQ(f.attributes, platform::k_attr_archive | platform::k_attr_hidden);
    ASSERT_EQ(platform::query_facts(d.file("dangling").c_str(), f), 0);
    EXPECT_TRUE(f.attributes & platform::k_attr_link);
    EXPECT_FALSE(f.attributes & platform::k_attr_directory);
    EXPECT_EQ(platform::query_facts(d.file("missing").c_str(), f), -1);
}

// With both flags false, moving onto an existing file fails with EEXIST and leaves b's contents
// alone. With both flags true, the same move replaces b and the source disappears.
TEST(platform_fs, move_never_replaces_unless_asked) {
    temp_dir d;
    d.write("a", "A");
    d.write("b", "B");
    int err = 0;
    EXPECT_EQ(platform::move_path(d.file("a").c_str(), d.file("b").c_str(), false, false, &err),
              -1);
    EXPECT_EQ(err, EEXIST);
    EXPECT_EQ(temp_dir::read(d.file("b")), "B");
    EXPECT_EQ(platform::move_path(d.file("a").c_str(), d.file("b").c_str(), true, true, &err), 0);
    EXPECT_EQ(temp_dir::read(d.file("b")), "A");
    EXPECT_FALSE(fs::exists(d.file("a")));
}

// The test runs only where /dev/shm is writable and sits on a different device from the temp
// folder, because a same-device move could be a plain rename. The 3 << 20 file is 3,145,728 bytes,
// and it must arrive whole while its source is removed.
TEST(platform_fs, move_across_file_systems_copies_then_deletes) {
    struct stat a {
    }, b{};
    if (::stat("/dev/shm", &b) != 0 || ::access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "no /dev/shm";
    temp_dir d;
    ::stat(d.path().c_str(), &a);
    if (a.st_dev == b.st_dev) GTEST_SKIP() << "/dev/shm is on the same file system";
    std::string src = d.write("big.bin", std::string(3 << 20, 'z'));
    // The process id in the name keeps parallel runs from colliding in the shared /dev/shm.
    std::string dst = "/dev/shm/v2test-move-" + std::to_string(::getpid());
    ASSERT_EQ(platform::move_path(src.c_str(), dst.c_str(), false, true, nullptr), 0);
    EXPECT_FALSE(fs::exists(src));
    EXPECT_EQ(fs::file_size(dst), 3u << 20);
    fs::remove(dst);
}

// A copy onto an existing file fails with EEXIST unless the third argument is true. The copy
// carries the source's 0640 mode, leaves no temporary file behind, and a folder as the source is
// refused.
TEST(platform_fs, copy_keeps_target_unless_overwrite_and_carries_mode) {
    temp_dir d;
    d.write("src", "new");
    d.write("dst", "old");
    ::chmod(d.file("src").c_str(), 0640);
    int err = 0;
    EXPECT_EQ(platform::copy_regular_file(d.file("src").c_str(), d.file("dst").c_str(), false,
                                          false, &err),
              -1);
    EXPECT_EQ(err, EEXIST);
    EXPECT_EQ(temp_dir::read(d.file("dst")), "old");
    ASSERT_EQ(platform::copy_regular_file(d.file("src").c_str(), d.file("dst").c_str(), true, false,
                                          &err),
              0);
    EXPECT_EQ(temp_dir::read(d.file("dst")), "new");
    // 0640 is owner read and write plus group read, and masking with perms::all ignores any
    // file-type bits.
    EXPECT_EQ(fs::status(d.file("dst")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(native_names(d.path()).size(), 2u) << "no temporary copy left";
    EXPECT_EQ(
        platform::copy_regular_file(d.path().c_str(), d.file("x").c_str(), false, false, &err), -1);
}

// The first call checks that a successful replacement also keeps the 0640 mode. The forked part
// then checks that a failed write leaves the previous contents and no stray file.
TEST(platform_fs, replacing_contents_keeps_the_old_file_on_failure) {
    temp_dir d;
    std::string p = d.write("doc.txt", "old text");
    ::chmod(p.c_str(), 0640);
    ASSERT_EQ(platform::replace_file_contents(p.c_str(), "new", 3, nullptr), 0);
    EXPECT_EQ(temp_dir::read(p), "new");
    EXPECT_EQ(fs::status(p).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // A full disk: the child may write only a few bytes per file.
    std::string big(1 << 16, 'x');
    // The file-size limit is set only in the child, so the parent and the rest of the suite are
    // unaffected.
    pid_t pid = ::fork();
    if (pid == 0) {
        // Without ignoring SIGXFSZ, going past RLIMIT_FSIZE would kill the child instead of making
        // write fail with an error.
        std::signal(SIGXFSZ, SIG_IGN);
        // The soft and hard limits are both 1024 bytes, while the write is 65,536 bytes, so the
        // write must fail partway.
        rlimit lim{1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &lim);
        int err = 0;
        ::_exit(platform::replace_file_contents(p.c_str(), big.data(), big.size(), &err) == -1 ? 0
                                                                                               : 1);
    }
    int st = 0;
    ::waitpid(pid, &st, 0);
    // The child exits 0 only when replace_file_contents returned -1, so a call that falsely
    // reported success shows up as exit status 1.
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << "the write was reported as failed";
    EXPECT_EQ(temp_dir::read(p), "new") << "the old file stays";
    // Only doc.txt may remain, so any temporary file written before the failure must have been
    // removed.
    EXPECT_EQ(native_names(d.path()).size(), 1u) << "nothing left behind";
    int err = 0;
    EXPECT_EQ(platform::replace_file_contents(d.path().c_str(), "x", 1, &err), -1)
        << "a folder is not replaced";
}

// Two hundred calls in one folder must each create a new file whose path starts with the folder
// plus "/tmp_". No returned path may repeat, and 200 files must be on disk afterwards.
TEST(platform_fs, unique_files_never_collide) {
    temp_dir d;
    std::set<std::string> names;
    for (int i = 0; i < 200; ++i) {
        std::string n;
        ASSERT_EQ(platform::create_unique_file(d.path().c_str(), "tmp_", n, nullptr), 0);
        // rfind with position 0 can only match at the start, so a result of 0 means the path
        // begins with that prefix.
        EXPECT_EQ(n.rfind(d.path() + "/tmp_", 0), 0u);
        EXPECT_TRUE(names.insert(n).second);
    }
    EXPECT_EQ(native_names(d.path()).size(), 200u);
}

} // namespace
