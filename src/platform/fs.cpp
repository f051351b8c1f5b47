/*
 * Maps the Shift-JIS path calls of fs.h onto Linux system calls: each path goes through to_native
 * before the call, and names handed back go through from_native. File facts come from statx,
 * following a symbolic link once and falling back to the link itself when its target is gone.
 * Copies and whole-file saves write a randomly named temporary beside the target, then rename or
 * link it into place, unlinking the temporary on failure. Failures return -1 and store the errno
 * value through the optional err pointer by way of fail.
 */
#include "platform/fs.h"

#include "platform/native_path.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace platform {
namespace {

// The default argument reads errno at the call, so callers write `return fail(err)` right after
// the failing call; a null err just drops the code.
int fail(int* err, int e = errno) {
    if (err) *err = e;
    return -1;
}

// tv_nsec stays below one second and always counts forward, so {2, 500} gives 2000000500 and
// negative seconds still combine correctly.
std::int64_t to_ns(const statx_timestamp& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// "a/b.txt" gives "b.txt", a name without a slash comes back whole, and a trailing slash gives an
// empty name.
std::string_view base_name(std::string_view native) {
    auto slash = native.find_last_of('/');
    return slash == std::string_view::npos ? native : native.substr(slash + 1);
}

void fill_facts(const struct statx& st, std::string_view name, bool is_link, file_facts& out) {
    out.size = static_cast<std::int64_t>(st.stx_size);
    out.write_time = to_ns(st.stx_mtime);
    out.access_time = to_ns(st.stx_atime);
    out.change_time = to_ns(st.stx_ctime);
    // A birth time counts only when statx filled it and it is not zero seconds; otherwise
    // creation_time repeats the write time.
    out.has_birth_time = (st.stx_mask & STATX_BTIME) != 0 && st.stx_btime.tv_sec != 0;
    out.creation_time = out.has_birth_time ? to_ns(st.stx_btime) : out.write_time;

    std::uint32_t a = 0;
    mode_t m = st.stx_mode;
    if (S_ISDIR(m))
        a |= k_attr_directory;
    else if (S_ISREG(m))
        a |= k_attr_archive;
    else if (!S_ISLNK(m))
        a |= k_attr_system;
    // Read-only follows the owner-write bit alone, whoever runs the process; a regular ".profile"
    // with mode 0444 gets archive | readonly | hidden = 0x23.
    if (!(m & S_IWUSR)) a |= k_attr_readonly;
    if (!name.empty() && name[0] == '.' && name != "." && name != "..") a |= k_attr_hidden;
    if (is_link) a |= k_attr_link;
    // k_attr_normal is used only when no other bit was set.
    if (a == 0) a = k_attr_normal;
    out.attributes = a;
}

// Birth time is requested, but the file system may not supply it, which is why fill_facts checks
// stx_mask.
constexpr unsigned k_statx_mask = STATX_BASIC_STATS | STATX_BTIME;

// The first statx does not follow links, so a link is recognised; the second follows it. dirfd
// lets dir_reader query names relative to the open folder, and name only feeds the hidden bit.
int facts_at(int dirfd, const std::string& native, std::string_view name, file_facts& out,
             int* err) {
    struct statx st {};
    if (statx(dirfd, native.c_str(), AT_SYMLINK_NOFOLLOW, k_statx_mask, &st) != 0) return fail(err);
    if (S_ISLNK(st.stx_mode)) {
        struct statx target {};
        if (statx(dirfd, native.c_str(), 0, k_statx_mask, &target) == 0) {
            fill_facts(target, name, true, out);
            return 0;
        }
        fill_facts(st, name, true, out); // dangling link: the link itself
        return 0;
    }
    fill_facts(st, name, false, out);
    return 0;
}

int sync_parent(const std::string& native) {
    std::string folder = native;
    auto slash = folder.find_last_of('/');
    // "a/b" syncs "a", "/x" syncs "/", and "x" syncs "."; fsync on the folder makes a rename or
    // new link durable. Callers ignore the result.
    folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : folder.substr(0, slash));
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    int r = ::fsync(fd);
    ::close(fd);
    return r;
}

std::string random_suffix(std::size_t n) {
    // One generator per thread, seeded from random_device with the process id mixed into the high
    // bits; names are kept unique by O_EXCL at the open, not by the randomness.
    static thread_local std::mt19937_64 gen{std::random_device{}() ^
                                            (static_cast<std::uint64_t>(::getpid()) << 32)};
    static constexpr char k_chars[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string s(n, 'x');
    for (auto& c : s)
        c = k_chars[gen() % (sizeof k_chars - 1)];
    return s;
}

// Copies contents from one descriptor to another. 0, or -1 with errno set.
int copy_contents(int in, int out) {
    // copy_file_range with null offsets advances both file offsets, so after an "unsupported"
    // error the read/write loop below continues where the kernel stopped. Any other error fails
    // the copy.
    for (;;) {
        ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
        if (n == 0) return 0;
        if (n > 0) continue;
        if (errno == EINTR) continue;
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP &&
            errno != EBADF)
            return -1;
        break; // fall back to a plain loop
    }
    // A 1 MiB buffer; the inner loop repeats short writes until the whole chunk is out.
    static constexpr std::size_t k_chunk = 1 << 20;
    auto buf = std::make_unique<char[]>(k_chunk);
    for (;;) {
        ssize_t n = ::read(in, buf.get(), k_chunk);
        if (n == 0) return 0;
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(out, buf.get() + done, static_cast<std::size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR) continue;
                return -1;
            }
            done += w;
        }
    }
}

int copy_native(const std::string& from, const std::string& to, bool overwrite, bool write_through,
                int* err) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return fail(err);
    struct stat st {};
    // When fstat fails, st stays zeroed and errno is fstat's; a folder source reports EISDIR.
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        int e = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(in);
        return fail(err, e == 0 ? EINVAL : e);
    }
    // lstat counts a dangling link as an existing target. This early check is repeated without a
    // race by link() below.
    if (!overwrite) {
        struct stat tst {};
        if (::lstat(to.c_str(), &tst) == 0) {
            ::close(in);
            return fail(err, EEXIST);
        }
    }
    // Write beside the target, then rename into place.
    std::string folder = to;
    auto slash = folder.find_last_of('/');
    // "dir/name" gives the prefix "dir/", a bare name gives "", so the temporary sits on the
    // target's file system and rename can work.
    std::string prefix = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
    std::string temp;
    int out = -1;
    // Up to 100 names are tried; only EEXIST leads to another try.
    for (int attempt = 0; attempt < 100 && out < 0; ++attempt) {
        temp = prefix + ".vantrel2-copy-" + random_suffix(10);
        out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (out < 0 && errno != EEXIST) break;
    }
    if (out < 0) {
        int e = errno;
        ::close(in);
        return fail(err, e);
    }
    int r = copy_contents(in, out);
    // errno is saved at once because fchmod, futimens and close below may change it.
    int e = errno;
    // Permission bits and access/modify times are copied from the source; their failures are
    // ignored.
    if (r == 0) {
        ::fchmod(out, st.st_mode & 07777);
        struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::futimens(out, times);
        if (write_through && ::fsync(out) != 0) r = -1, e = errno;
    }
    // A failing close can report delayed write errors, so it fails the copy.
    if (::close(out) != 0 && r == 0) r = -1, e = errno;
    ::close(in);
    // rename replaces the target atomically; without overwrite, link refuses an existing name and
    // the temporary is then dropped.
    if (r == 0) {
        if (overwrite) {
            r = ::rename(temp.c_str(), to.c_str());
        } else {
            // link() fails when the name appeared meanwhile: never overwrite.
            r = ::link(temp.c_str(), to.c_str());
            if (r == 0) ::unlink(temp.c_str());
        }
        e = errno;
    }
    // On any failure the temporary is removed and the target is left as it was.
    if (r != 0) {
        ::unlink(temp.c_str());
        return fail(err, e);
    }
    if (write_through) sync_parent(to);
    return 0;
}

} // namespace

int query_facts(const char* path, file_facts& out, int* err) {
    if (!path) return fail(err, EINVAL);
    // The base name of the converted path decides the hidden bit.
    std::string native = to_native(path);
    return facts_at(AT_FDCWD, native, base_name(native), out, err);
}

struct dir_reader::impl {
    // Null while no folder is open; next then returns false.
    DIR* dir = nullptr;
};

dir_reader::dir_reader() : m_(std::make_unique<impl>()) {}
dir_reader::~dir_reader() {
    close();
}

int dir_reader::open(const char* folder, int* err) {
    // Any folder still open is closed first, so one reader can be reused; an empty converted name
    // reads the current folder.
    close();
    if (!folder) return fail(err, EINVAL);
    std::string native = to_native(folder);
    m_->dir = ::opendir(native.empty() ? "." : native.c_str());
    if (!m_->dir) return fail(err);
    return 0;
}

bool dir_reader::next(dir_entry& out) {
    if (!m_->dir) return false;
    for (;;) {
        // readdir leaves errno alone at the end, so after a false return a nonzero errno marks a
        // read error.
        errno = 0;
        struct dirent* d = ::readdir(m_->dir);
        if (!d) return false;
        if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
        std::string native = d->d_name;
        out.name = from_native(native);
        out.facts = file_facts{};
        // Facts are queried with the raw on-disk name; when that fails the entry is still
        // returned, with zeroed facts and facts_ok false.
        out.facts_ok = facts_at(::dirfd(m_->dir), native, native, out.facts, nullptr) == 0;
        return true;
    }
}

void dir_reader::close() {
    // Checking m_ and dir makes repeated close calls harmless.
    if (m_ && m_->dir) {
        ::closedir(m_->dir);
        m_->dir = nullptr;
    }
}

bool path_exists(const char* path) {
    if (!path) return false;
    struct stat st {};
    // lstat makes a dangling link count as existing, unlike is_folder, which follows links.
    return ::lstat(to_native(path).c_str(), &st) == 0;
}

bool is_folder(const char* path) {
    if (!path || !*path) return false;
    struct stat st {};
    return ::stat(to_native(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The checks run in order, so a missing path is -1 before anything else is tested.
int check_folder_usable(const char* path) {
    if (!path || !*path) return -1;
    std::string native = to_native(path);
    struct stat st {};
    if (::stat(native.c_str(), &st) != 0) return -1;
    if (!S_ISDIR(st.st_mode)) return -2;
    // The owner-write bit is the folder's read-only attribute: honour it even
    // where the process could write anyway (root).
    if (!(st.st_mode & S_IWUSR) || ::access(native.c_str(), W_OK | X_OK) != 0) return -3;
    return 0;
}

bool same_file(const char* a, const char* b) {
    if (!a || !b) return false;
    struct stat sa {
    }, sb{};
    // stat follows links, so a link and its target compare equal.
    if (::stat(to_native(a).c_str(), &sa) != 0 || ::stat(to_native(b).c_str(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::FILE* open_stream(const char* path, const char* mode) {
    if (!path || !mode) return nullptr;
    return std::fopen(to_native(path).c_str(), mode);
}

int move_path(const char* from, const char* to, bool replace, bool write_through, int* err) {
    if (!from || !to) return fail(err, EINVAL);
    std::string src = to_native(from), dst = to_native(to);
    int r = replace ? ::rename(src.c_str(), dst.c_str())
                    : ::renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE);
    // EINVAL or ENOSYS means the file system lacks RENAME_NOREPLACE; link refuses an existing
    // target, and unlink then removes the old name.
    if (r != 0 && !replace && (errno == EINVAL || errno == ENOSYS)) {
        // File systems without RENAME_NOREPLACE: link + unlink never overwrites.
        r = ::link(src.c_str(), dst.c_str());
        if (r == 0) r = ::unlink(src.c_str());
    }
    if (r == 0) {
        if (write_through) sync_parent(dst);
        return 0;
    }
    // errno still holds the last failing call's code; only EXDEV goes on to the copy path.
    if (errno != EXDEV) return fail(err);
    // Across file systems: copy, then delete the source.
    struct stat st {};
    if (::lstat(src.c_str(), &st) != 0) return fail(err);
    // Folders and other non-regular sources are not copied across file systems and report EXDEV.
    if (!S_ISREG(st.st_mode)) return fail(err, EXDEV);
    int e = 0;
    if (copy_native(src, dst, replace, write_through, &e) != 0) return fail(err, e);
    // If the source cannot be removed, the new copy is deleted so the file exists under one name
    // only.
    if (::unlink(src.c_str()) != 0) {
        e = errno;
        ::unlink(dst.c_str()); // keep one copy only: the source still exists
        return fail(err, e);
    }
    return 0;
}

int copy_regular_file(const char* from, const char* to, bool overwrite, bool write_through,
                      int* err) {
    if (!from || !to) return fail(err, EINVAL);
    return copy_native(to_native(from), to_native(to), overwrite, write_through, err);
}

int replace_file_contents(const char* path, const void* bytes, std::size_t count, int* err) {
    // Null bytes are accepted only with a count of 0, which writes an empty file.
    if (!path || (!bytes && count > 0)) return fail(err, EINVAL);
    std::string target = to_native(path);
    auto slash = target.find_last_of('/');
    std::string prefix = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    struct stat old {};
    bool existed = ::stat(target.c_str(), &old) == 0;
    if (existed && !S_ISREG(old.st_mode)) return fail(err, EISDIR);
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = prefix + ".vantrel2-save-" + random_suffix(10);
        // Mode 0666 is narrowed by the umask for a new file; an existing file's bits are copied
        // below.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return fail(err);
    int e = 0;
    const char* p = static_cast<const char*>(bytes);
    for (std::size_t done = 0; done < count && e == 0;) {
        ssize_t w = ::write(fd, p + done, count - done);
        if (w < 0 && errno == EINTR) continue;
        // A write that returns 0 is reported as ENOSPC, which ends the loop.
        if (w <= 0)
            e = w < 0 ? errno : ENOSPC;
        else
            done += static_cast<std::size_t>(w);
    }
    if (e == 0 && existed) ::fchmod(fd, old.st_mode & 07777);
    // fsync runs always here, not only on request, before the rename makes the new contents
    // visible.
    if (e == 0 && ::fsync(fd) != 0) e = errno;
    if (::close(fd) != 0 && e == 0) e = errno;
    if (e == 0 && ::rename(temp.c_str(), target.c_str()) != 0) e = errno;
    if (e != 0) {
        ::unlink(temp.c_str());
        return fail(err, e);
    }
    // The parent folder is synced so the rename itself survives a crash.
    sync_parent(target);
    return 0;
}

int remove_file(const char* path, int* err) {
    if (!path) return fail(err, EINVAL);
    if (::unlink(to_native(path).c_str()) != 0) return fail(err);
    return 0;
}

int create_folder(const char* path, int* err) {
    if (!path) return fail(err, EINVAL);
    if (::mkdir(to_native(path).c_str(), 0777) != 0) return fail(err);
    return 0;
}

int create_unique_file(const char* folder, const char* prefix, std::string& out, int* err) {
    // The name is built in Shift-JIS and converted at each open: folder "tmp", prefix "x" gives
    // "tmp/x" plus 8 random characters.
    std::string dir = folder && *folder ? folder : ".";
    std::string base = dir;
    if (base.back() != '/') base += '/';
    base += prefix ? prefix : "";
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::string name = base + random_suffix(8);
        // O_EXCL makes creation fail when the name exists, so two callers never get one file; the
        // descriptor is closed at once, leaving an empty file.
        int fd = ::open(to_native(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            out = std::move(name);
            return 0;
        }
        if (errno != EEXIST) return fail(err);
    }
    return fail(err, EEXIST);
}

std::string executable_path() {
    char buf[PATH_MAX + 1];
    // readlink writes no terminating NUL, so only the returned length is used.
    ssize_t n = ::readlink("/proc/self/exe", buf, PATH_MAX);
    if (n <= 0) return {};
    return from_native(std::string_view(buf, static_cast<std::size_t>(n)));
}

std::string current_folder() {
    char buf[PATH_MAX + 1];
    if (!::getcwd(buf, sizeof buf)) return {};
    return from_native(buf);
}

bool environment(const char* name, std::string& out) {
    const char* v = name ? std::getenv(name) : nullptr;
    // An empty value is reported like an unset variable.
    if (!v || !*v) return false;
    out = from_native(v);
    return true;
}

int local_calendar(std::int64_t file_time, calendar_time& out) {
    // to_seconds rounds down, so rest stays in 0..999999999: -1 ns gives secs -1, rest 999999999
    // and 999 milliseconds.
    std::time_t secs = static_cast<std::time_t>(to_seconds(file_time));
    std::int64_t rest = file_time - static_cast<std::int64_t>(secs) * 1000000000;
    struct tm tm {};
    if (!::localtime_r(&secs, &tm)) return -2;
    out.year = tm.tm_year + 1900;
    out.month = tm.tm_mon + 1;
    out.day_of_week = tm.tm_wday;
    out.day = tm.tm_mday;
    out.hour = tm.tm_hour;
    out.minute = tm.tm_min;
    out.second = tm.tm_sec;
    out.milliseconds = static_cast<int>(rest / 1000000);
    return 0;
}

} // namespace platform
