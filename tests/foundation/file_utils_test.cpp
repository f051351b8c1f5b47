/*
 * Checks the file helpers against real files in a per-test temporary folder, comparing each result
 * code and output. Loaded files are expected to come back as a private copy padded with zero
 * bytes, and the region length is checked against the rounding rule. The other tests cover status,
 * times and attributes, local time conversion, moving, copying and deleting, byte and stream
 * writing, temporary names and folders, numbered names, the executable path, and global blocks.
 * Two tests fork child processes: one to feed standard input, the other to race two name
 * generators against each other.
 */
#include "foundation/file_utils.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testsupport::temp_dir;

namespace {

// region is the expected mapped length: the size rounded up to a multiple of 4, plus 4 zero bytes.
// Five bytes give 8 + 4 = 12, and one, three or four bytes give 8.
struct load_case {
    const char* label;
    std::string content;
    std::size_t region;
};

const load_case k_loads[] = {
    {"five_bytes", "hello", 12},
    {"four_bytes", "abcd", 8},
    {"one_byte", "x", 8},
    {"with_nul", std::string("a\0b", 3), 8},
};

class load : public ::testing::TestWithParam<load_case> {};

TEST_P(load, region_is_rounded_and_zero_tailed) {
    temp_dir d;
    std::string p = d.write("f", GetParam().content);
    t_region r;
    char* data = nullptr;
    std::int32_t size = 0;
    ASSERT_EQ(load_file(p.c_str(), &r, &data, &size), 0);
    EXPECT_EQ(static_cast<std::size_t>(size), GetParam().content.size());
    EXPECT_EQ(r.length, GetParam().region);
    EXPECT_EQ(std::string(data, size), GetParam().content);
    // Every byte from the end of the content to the end of the region must be zero.
    for (std::size_t i = static_cast<std::size_t>(size); i < r.length; ++i)
        EXPECT_EQ(data[i], 0) << i;
    unload_file(&r, data);
    // Unloading clears the region's base pointer.
    EXPECT_EQ(r.base, nullptr);
}

INSTANTIATE_TEST_SUITE_P(sizes, load, ::testing::ValuesIn(k_loads),
                         [](const auto& i) { return std::string(i.param.label); });

TEST(load_file, large_files_are_private_copies_with_a_zero_tail) {
    temp_dir d;
    // Sizes on, just below and just after a page boundary.
    for (std::size_t n :
         {std::size_t(3) << 20, (std::size_t(3) << 20) - 2, (std::size_t(3) << 20) + 5}) {
        std::string content(n, '\0');
        for (std::size_t i = 0; i < n; ++i)
            content[i] = static_cast<char>('a' + i % 26);
        std::string p = d.write("big", content);
        t_region r;
        char* data = nullptr;
        std::int32_t size = 0;
        ASSERT_EQ(load_file(p.c_str(), &r, &data, &size), 0);
        ASSERT_EQ(static_cast<std::size_t>(size), n);
        // Only a lower bound is checked here, because a large region may be rounded further.
        EXPECT_GE(r.length, (n + 3) / 4 * 4 + 4);
        EXPECT_EQ(std::memcmp(data, content.data(), n), 0);
        for (std::size_t i = n; i < (n + 3) / 4 * 4 + 4; ++i)
            ASSERT_EQ(data[i], 0) << n << " at " << i;
        // The loaded copy no longer depends on the file.
        fs::resize_file(p, 10);
        // Opening with in as well as out does not truncate, so the file stays at the 10 bytes set
        // just above.
        std::ofstream(p, std::ios::binary | std::ios::in) << "XXXXXXXXXX";
        EXPECT_EQ(data[n - 1], content[n - 1]);
        EXPECT_EQ(data[0], 'a');
        data[5] = 'Z'; // the copy is writable and private
        unload_file(&r, data);
        // The write into data[5] did not reach the file.
        EXPECT_EQ(temp_dir::read(p), "XXXXXXXXXX");
    }
}

TEST(load_file, failures_give_their_codes) {
    temp_dir d;
    t_region r;
    char* data = nullptr;
    std::int32_t size = 0;
    // The codes are -1 for a null path, -2 for a missing file and -5 for an empty one.
    EXPECT_EQ(load_file(nullptr, &r, &data, &size), -1);
    EXPECT_EQ(load_file(d.file("missing").c_str(), &r, &data, &size), -2);
    EXPECT_EQ(load_file(d.write("empty", "").c_str(), &r, &data, &size), -5);
    std::string locked = d.write("locked", "data");
    ::chmod(locked.c_str(), 0);
    // The unreadable case is skipped as root, which ignores permission bits.
    if (::geteuid() != 0) {
        EXPECT_EQ(load_file(locked.c_str(), &r, &data, &size), -4);
    }
    // A sparse file of 2 GiB costs no disk space.
    std::string big = d.file("big");
    { std::ofstream(big) << ""; }
    // A size of 2^31 cannot be reported through the int32 size output, so the load is refused with
    // -6.
    fs::resize_file(big, std::uintmax_t(1) << 31);
    EXPECT_EQ(load_file(big.c_str(), &r, &data, &size), -6);
    EXPECT_EQ(r.base, nullptr);
}

TEST(file_facts, status_times_and_attributes) {
    temp_dir d;
    std::string p = d.write("f.txt", "12345");
    std::int64_t size = 0;
    std::time_t access = 0, write = 0, created = 0;
    ASSERT_EQ(file_status(p.c_str(), &size, &access, &write, &created), 0);
    EXPECT_EQ(size, 5);
    EXPECT_EQ(file_size(p.c_str()), 5);
    EXPECT_EQ(file_size(d.file("none").c_str()), -1);
    // The write time is compared in seconds and must be within a minute of now. The creation time
    // must not come after it by more than a second.
    EXPECT_LE(std::abs(write - std::time(nullptr)), 60);
    EXPECT_LE(created, write + 1);
    EXPECT_EQ(file_status(nullptr), -1);
    EXPECT_EQ(file_status(d.file("none").c_str()), -2);

    t_filetime c = 0, a = 0, w = 0;
    int err = 0;
    ASSERT_EQ(file_times(p.c_str(), &c, &a, &w, &err), 0);
    // t_filetime counts nanoseconds, so dividing by 10^9 gives the same seconds that file_status
    // reported.
    EXPECT_EQ(w / 1000000000, write);
    // A null creation-time pointer is refused.
    EXPECT_EQ(file_times(p.c_str(), nullptr, &a, &w), -1);
    EXPECT_EQ(file_times(d.file("none").c_str(), &c, &a, &w, &err), -2);
    // The optional error output receives the errno of the failed lookup.
    EXPECT_EQ(err, ENOENT);

    std::uint32_t attr = 0;
    ASSERT_EQ(file_attributes(p.c_str(), &attr), 0);
    // A regular file carries the archive attribute and a folder the directory attribute.
    EXPECT_TRUE(is_archive(attr));
    ASSERT_EQ(file_attributes(d.path().c_str(), &attr), 0);
    EXPECT_TRUE(is_directory(attr));
    EXPECT_EQ(file_attributes(d.file("none").c_str(), &attr), -2);
}

TEST(to_local_time, uses_the_system_time_zone) {
    const char* old = std::getenv("TZ");
    std::string saved = old ? old : "";
    ::setenv("TZ", "JST-9", 1);
    ::tzset();
    t_filetime t = 0; // 1970-01-01 00:00:00 UTC
    t_systemtime st;
    ASSERT_EQ(to_local_time(&t, &st), 0);
    EXPECT_EQ(st.year, 1970);
    EXPECT_EQ(st.month, 1);
    EXPECT_EQ(st.day, 1);
    EXPECT_EQ(st.hour, 9);
    EXPECT_EQ(st.day_of_week, 4); // Thursday
    // 1.5 × 10^9 nanoseconds splits into 1 second and 500 milliseconds.
    t = 1500LL * 1000000;         // 1.5 s
    ASSERT_EQ(to_local_time(&t, &st), 0);
    EXPECT_EQ(st.second, 1);
    EXPECT_EQ(st.milliseconds, 500);
    EXPECT_EQ(to_local_time(nullptr, &st), -1);
    // Puts TZ back exactly as it was, unset included, so that later tests see the original zone.
    if (old)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

TEST(move_copy_delete, results_and_no_overwrite) {
    temp_dir d;
    std::string a = d.write("a", "A"), b = d.write("b", "B");
    int err = 0;
    EXPECT_EQ(move_file(nullptr, b.c_str(), true, false), -1);
    // The plain move refuses an existing target with -2 and leaves that target's contents alone.
    EXPECT_EQ(move_file_plain(a.c_str(), b.c_str(), &err), -2);
    EXPECT_EQ(temp_dir::read(b), "B");
    EXPECT_EQ(copy_file(a.c_str(), b.c_str(), false, &err), -2);
    // copy_file with false refuses the existing b, while copy_file_plain replaces it.
    EXPECT_EQ(copy_file_plain(a.c_str(), b.c_str(), &err), 0);
    EXPECT_EQ(temp_dir::read(b), "A");
    EXPECT_EQ(move_file(a.c_str(), d.file("c").c_str(), false, true), 0);
    EXPECT_EQ(temp_dir::read(d.file("c")), "A");
    EXPECT_EQ(delete_file(d.file("c").c_str()), 0);
    EXPECT_EQ(delete_file(d.file("c").c_str(), &err), -2);
    EXPECT_EQ(err, ENOENT);
    // A folder path is refused by delete_file.
    EXPECT_EQ(delete_file(d.path().c_str()), -2) << "folders are not deleted as files";
    EXPECT_EQ(copy_file(nullptr, b.c_str(), true), -1);
    EXPECT_EQ(delete_file(nullptr), -1);
}

TEST(write_and_streams, write_bytes_and_save_stream) {
    temp_dir d;
    std::string p = d.file("out");
    EXPECT_EQ(write_bytes(p.c_str(), "wb", "abc", 3), 0);
    // The mode strings follow fopen, so "ab" appends to what "wb" wrote.
    EXPECT_EQ(write_bytes(p.c_str(), "ab", "de", 2), 0);
    EXPECT_EQ(temp_dir::read(p), "abcde");
    EXPECT_EQ(write_bytes(d.file("no/such/dir").c_str(), "wb", "x", 1), -1);
    if (fs::exists("/dev/full")) {
        // Writes to /dev/full fail with no space left, which shows as -2 after a successful open.
        EXPECT_EQ(write_bytes("/dev/full", "wb", "x", 1), -2) << "full disk";
    }

    std::string src = d.write("in", std::string(5000, 'k') + "\x83\x5C");
    std::FILE* in = std::fopen(src.c_str(), "rb");
    char small[7];
    // The 5002 bytes pass through a 7-byte buffer: 714 full chunks and a final 4 bytes.
    EXPECT_EQ(save_stream(d.file("copy").c_str(), in, small, sizeof small), 0);
    std::fclose(in);
    EXPECT_EQ(temp_dir::read(d.file("copy")), temp_dir::read(src));
    EXPECT_EQ(save_input_stream(nullptr), -1);
    in = std::fopen(src.c_str(), "rb");
    // -3 means the target could not be opened and -4 means the write failed. The stream reopened
    // above is reused for both.
    EXPECT_EQ(save_stream(d.file("no/dir").c_str(), in), -3);
    if (fs::exists("/dev/full")) {
        EXPECT_EQ(save_stream("/dev/full", in), -4);
    }
    std::fclose(in);
}

TEST(save_input_stream, copies_standard_input) {
    temp_dir d;
    std::string src = d.write("in", "line 1\r\nline 2");
    std::string out = d.file("captured");
    pid_t pid = ::fork();
    // The child swaps its standard input for the file and reports the result only through its exit
    // status. _exit skips the test framework's exit handlers in the child.
    if (pid == 0) {
        std::freopen(src.c_str(), "rb", stdin);
        ::_exit(save_input_stream(out.c_str()) == 0 ? 0 : 1);
    }
    int st = 0;
    ::waitpid(pid, &st, 0);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    // The carriage returns survive, so the copy is byte for byte.
    EXPECT_EQ(temp_dir::read(out), "line 1\r\nline 2");
}

TEST(temp_names, prefix_folder_uniqueness_and_errors) {
    temp_dir d;
    char buf[4096];
    ASSERT_EQ(temp_name_into(d.path().c_str(), nullptr, buf, sizeof buf), 0);
    // Without a prefix, temp_name_into starts names with "tmp." and temp_name starts them with
    // "tmp_".
    EXPECT_EQ(std::string(buf).rfind(d.path() + "/tmp.", 0), 0u);
    std::string s;
    ASSERT_EQ(temp_name(d.path().c_str(), nullptr, &s), 0);
    EXPECT_EQ(s.rfind(d.path() + "/tmp_", 0), 0u);
    ASSERT_EQ(temp_name(d.path().c_str(), "Vantrel2_", &s), 0);
    EXPECT_EQ(s.rfind(d.path() + "/Vantrel2_", 0), 0u);
    EXPECT_EQ(temp_name_into(d.path().c_str(), nullptr, nullptr, 10), -1);
    // A buffer too short for the name gives -2.
    EXPECT_EQ(temp_name_into(d.path().c_str(), nullptr, buf, 5), -2);
    EXPECT_EQ(temp_name(d.path().c_str(), nullptr, nullptr), -1);
    EXPECT_EQ(temp_name(d.file("missing").c_str(), nullptr, &s), -2);
    EXPECT_EQ(fs::directory_iterator(d.path()) == fs::directory_iterator(), false);
    std::size_t files = std::distance(fs::directory_iterator(d.path()), fs::directory_iterator());
    // The three files are the ones made by the three successful calls, so each success creates its
    // file and the failures create none.
    EXPECT_EQ(files, 3u) << "the too-short buffer left no file behind";
}

TEST(temp_names, two_processes_at_once_never_share_a_name) {
    temp_dir d;
    const std::string list_a = d.file("a.list"), list_b = d.file("b.list");
    // A separate subfolder keeps the two list files out of the folder whose names are being
    // generated.
    fs::create_directory(d.file("t"));
    auto child = [&](const std::string& list) {
        std::FILE* f = std::fopen(list.c_str(), "wb");
        for (int i = 0; i < 300; ++i) {
            std::string n;
            // Any failure makes the child exit with 1, which the parent's status checks catch.
            if (temp_name(d.file("t").c_str(), "x", &n) != 0) ::_exit(1);
            std::fprintf(f, "%s\n", n.c_str());
        }
        std::fclose(f);
        ::_exit(0);
    };
    pid_t p1 = ::fork();
    if (p1 == 0) child(list_a);
    pid_t p2 = ::fork();
    if (p2 == 0) child(list_b);
    int s1 = 0, s2 = 0;
    ::waitpid(p1, &s1, 0);
    ::waitpid(p2, &s2, 0);
    ASSERT_EQ(WEXITSTATUS(s1), 0);
    ASSERT_EQ(WEXITSTATUS(s2), 0);
    std::set<std::string> names;
    for (const auto& l : {list_a, list_b}) {
        std::ifstream in(l);
        for (std::string line; std::getline(in, line);)
            EXPECT_TRUE(names.insert(line).second) << line;
    }
    // 600 distinct names means neither process ever returned a name the other had.
    EXPECT_EQ(names.size(), 600u);
}

TEST(folders, usable_folder_and_make_folder) {
    temp_dir d;
    // usable_folder gives 0 for a usable folder, -1 for null or missing, -2 for a file, and -3 for
    // a folder it cannot write to.
    EXPECT_EQ(usable_folder(d.path().c_str()), 0);
    EXPECT_EQ(usable_folder(nullptr), -1);
    EXPECT_EQ(usable_folder(d.file("none").c_str()), -1);
    EXPECT_EQ(usable_folder(d.write("f", "x").c_str()), -2);
    std::string ro = d.file("ro");
    EXPECT_EQ(make_folder(ro.c_str()), 0);
    std::ofstream(ro + "/keep") << "k";
    // Making a folder that already exists gives -2 and leaves its contents in place.
    EXPECT_EQ(make_folder(ro.c_str()), -2);
    EXPECT_TRUE(fs::exists(ro + "/keep")) << "an existing folder is left alone";
    ::chmod(ro.c_str(), 0555);
    EXPECT_EQ(usable_folder(ro.c_str()), -3);
    EXPECT_EQ(make_folder(nullptr), -1);
    // A missing parent makes make_folder give -3.
    EXPECT_EQ(make_folder(d.file("no/parent").c_str()), -3);
}

TEST(folders, temp_folder_falls_through_in_order) {
    temp_dir d;
    std::string ro = d.file("ro"), tmp = d.file("temp"), tmp2 = d.file("tmp");
    fs::create_directory(ro);
    fs::create_directory(tmp);
    fs::create_directory(tmp2);
    ::chmod(ro.c_str(), 0555);
    // Sets or unsets one environment variable and restores it at scope end, where an empty value
    // means unset. The guards unwind in reverse order, so g4 to g6 restore their values before g1
    // to g3 restore the originals.
    struct env_guard {
        std::string name, old;
        bool had;
        env_guard(const char* n, const std::string& v) : name(n) {
            const char* o = std::getenv(n);
            had = o != nullptr;
            old = o ? o : "";
            if (v.empty())
                ::unsetenv(n);
            else
                ::setenv(n, v.c_str(), 1);
        }
        ~env_guard() {
            if (had)
                ::setenv(name.c_str(), old.c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    };
    env_guard g1("TEMP", tmp), g2("TMP", tmp2), g3("TMPDIR", "");

    std::string folder = ro;
    // The preferred folder is read-only, so temp_folder moves on to TEMP.
    ASSERT_EQ(temp_folder(folder), 0);
    EXPECT_EQ(folder, tmp) << "a read-only preferred folder falls through to TEMP";
    folder = d.path();
    ASSERT_EQ(temp_folder(folder), 0);
    EXPECT_EQ(folder, d.path()) << "a usable preferred folder is kept";
    // With TEMP pointing at a missing folder and no preferred folder given, the search moves on to
    // TMP.
    env_guard g4("TEMP", d.file("missing"));
    folder.clear();
    ASSERT_EQ(temp_folder(folder), 0);
    EXPECT_EQ(folder, tmp2);
    // With TMP unset as well, TMPDIR is the next one tried.
    env_guard g5("TMP", "");
    env_guard g6("TMPDIR", tmp);
    folder.clear();
    ASSERT_EQ(temp_folder(folder), 0);
    EXPECT_EQ(folder, tmp);
}

TEST(numbered_name, first_free_number_and_unsafe_formats) {
    temp_dir d;
    std::string out;
    // The format gets the first number whose file does not yet exist, starting from 0.
    ASSERT_EQ(numbered_name(d.path().c_str(), "temp%08d.tmp", &out), 0);
    EXPECT_EQ(out, d.file("temp00000000.tmp"));
    d.write("temp00000000.tmp", "");
    d.write("temp00000001.tmp", "");
    // 0 and 1 are taken, so 2 is the result.
    ASSERT_EQ(numbered_name(d.path().c_str(), "temp%08d.tmp", &out), 0);
    EXPECT_EQ(out, d.file("temp00000002.tmp"));
    ASSERT_EQ(numbered_name(d.path().c_str(), "Vantrel2_%04d.tmp", &out), 0);
    EXPECT_EQ(out, d.file("Vantrel2_0000.tmp"));
    // %% stands for a literal percent sign and does not count as the number's conversion.
    ASSERT_EQ(numbered_name(d.path().c_str(), "100%%_%d", &out), 0);
    EXPECT_EQ(out, d.file("100%_0"));
    EXPECT_EQ(numbered_name(nullptr, "t%d", &out), -1);
    EXPECT_EQ(numbered_name(d.path().c_str(), nullptr, &out), -1);
    // Each format is refused: no conversion, a non-integer conversion, two conversions, %n, an
    // oversized width, or a lone trailing %.
    for (const char* bad : {"none", "%s", "%d%d", "%n", "%99999d", "%"})
        EXPECT_EQ(numbered_name(d.path().c_str(), bad, &out), -1) << bad;
}

TEST(misc, executable_path_and_global_block) {
    char buf[4096];
    ASSERT_EQ(executable_path(buf, sizeof buf), 0);
    // The path leads to the running test binary.
    EXPECT_EQ(fs::path(buf).filename(), "foundation_tests");
    // A 3-byte buffer cannot hold the path.
    EXPECT_EQ(executable_path(buf, 3), -1);
    void* h = nullptr;
    void* p = nullptr;
    ASSERT_EQ(alloc_global_block(64, &h, &p), 0);
    // The block is expected to come back zero-filled up to its last byte.
    EXPECT_EQ(static_cast<unsigned char*>(p)[63], 0);
    free_global_block(h);
    // A null handle output is refused.
    EXPECT_EQ(alloc_global_block(8, nullptr, &p), -1);
}

} // namespace
