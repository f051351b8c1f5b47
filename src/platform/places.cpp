/*
 * Reads the kernel's mount table from /proc/self/mountinfo, gives each mount point a drive type
 * and answers which paths are drive roots. It also derives the explorer's special folders from
 * HOME, the XDG variables and user-dirs.dirs. parse_mountinfo turns lines into records, and
 * classify_mount with the sysfs removable flag types them. mount_cache keeps the results both in
 * mount order (points_) and by native path (types_). drive_type and mounted_volumes reach the
 * single cache only while holding g_mount_mutex. Paths are converted with to_native on the way in
 * and from_native on the way out.
 */
#include "platform/places.h"

#include "platform/native_path.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <chrono>
#include <mutex>
#include <poll.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace platform {

namespace {

// Mount points are written with octal escapes for space, tab, newline and
// backslash.
std::string unescape_mount_field(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Only a backslash with three octal digits, the first 0 to 3, is decoded, so the value
        // fits one byte: "\040" becomes a space (0*64 + 4*8 + 0 = 32). Any other backslash is kept
        // as it is.
        if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '3' &&
            s[i + 2] >= '0' && s[i + 2] <= '7' && s[i + 3] >= '0' && s[i + 3] <= '7') {
            out.push_back(
                static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0')));
            i += 3;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

// Only the space character separates fields; a run of spaces yields no empty fields.
std::vector<std::string_view> split_fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ')
            ++i;
        if (i > start) fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

// Accepts ASCII digits only, no sign; an empty field fails, and out is left unchanged on failure.
bool parse_number(std::string_view s, unsigned& out) {
    if (s.empty()) return false;
    unsigned v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<unsigned>(c - '0');
    }
    out = v;
    return true;
}

bool one_of(std::string_view s, std::initializer_list<std::string_view> list) {
    for (auto x : list)
        if (s == x) return true;
    return false;
}

// Exact matches only: a fuse type that is not listed counts as neither network nor pseudo.
bool is_network_kind(std::string_view fs) {
    return one_of(fs, {"nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "9p", "afs", "ceph",
                       "glusterfs", "coda", "lustre", "davfs", "fuse.sshfs", "fuse.rclone",
                       "fuse.s3fs", "fuse.curlftpfs", "fuse.davfs2", "fuse.glusterfs"});
}

bool is_pseudo_kind(std::string_view fs) {
    return one_of(fs,
                  {"proc",        "sysfs",  "devtmpfs",       "devpts",      "cgroup",
                   "cgroup2",     "mqueue", "securityfs",     "debugfs",     "tracefs",
                   "pstore",      "bpf",    "configfs",       "fusectl",     "hugetlbfs",
                   "binfmt_misc", "autofs", "efivarfs",       "nsfs",        "rpc_pipefs",
                   "selinuxfs",   "nfsd",   "ramfs_internal", "fuse.portal", "fuse.gvfsd-fuse"});
}

// A lone "/" is kept so the root stays nonempty; "/mnt//" becomes "/mnt".
std::string strip_trailing_slashes(std::string s) {
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

// A missing or unreadable flag file counts as not removable.
bool block_device_removable(unsigned major, unsigned minor) {
    const std::string base =
        "/sys/dev/block/" + std::to_string(major) + ":" + std::to_string(minor);
    // A partition has no flag of its own; its disk (the parent folder) has.
    for (const char* rel : {"/removable", "/../removable"}) {
        std::ifstream in(base + rel);
        int flag = 0;
        // The first file that yields a number decides, even when that number is 0.
        if (in >> flag) return flag == 1;
    }
    return false;
}

// stat follows symbolic links, so a link to a folder counts as a folder.
bool is_folder_native(const std::string& native) {
    struct stat st {};
    if (::stat(native.c_str(), &st) != 0) return true; // unknown: keep it
    return S_ISDIR(st.st_mode);
}

// The table of mount points, re-read when the kernel reports a change on the
// open mount table (poll gives POLLPRI/POLLERR after every mount or unmount).
class mount_cache {
  public:
    ~mount_cache() {
        if (fd_ >= 0) ::close(fd_);
    }

    // Refreshes when needed; true when a table is available.
    bool refresh() {
        // The descriptor stays open between calls so that poll can report changes on it; a fresh
        // open forces a full reload.
        if (fd_ < 0) {
            fd_ = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
            if (fd_ < 0) return false;
            loaded_ = false;
        }
        if (loaded_) {
            // Folder listings ask for every entry: a table at most a quarter
            // of a second old is fresh enough.
            const auto now = std::chrono::steady_clock::now();
            // Within 250 ms of the last poll the held table is returned without asking the kernel.
            if (now - last_poll_ < std::chrono::milliseconds(250)) return true;
            last_poll_ = now;
            struct pollfd p {
                fd_, POLLPRI, 0
            };
            int r = ::poll(&p, 1, 0);
            // No event, or an event without POLLPRI or POLLERR, means the table is unchanged; a
            // poll error (r < 0) falls through to a reread.
            if (r == 0 || (r > 0 && (p.revents & (POLLPRI | POLLERR)) == 0)) return true;
        }
        std::string text;
        // The file is read again from offset 0; if seeking or reading fails, an older table still
        // counts as available and stays as it was.
        if (::lseek(fd_, 0, SEEK_SET) < 0) return loaded_;
        char chunk[8192];
        for (;;) {
            ssize_t n = ::read(fd_, chunk, sizeof chunk);
            // A read interrupted by a signal is retried.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return loaded_;
            if (n == 0) break;
            text.append(chunk, static_cast<std::size_t>(n));
        }
        // load runs only after the whole file was read, so the held table is never replaced by a
        // partial one.
        load(text);
        return true;
    }

    const std::vector<mount_point>& points() const { return points_; }
    const std::unordered_map<std::string, int>& types() const { return types_; }

  private:
    // Time of the last poll; it starts at the clock's epoch, so the first call after the first
    // load polls.
    std::chrono::steady_clock::time_point last_poll_{};
    // Rebuilds points_ and types_ from scratch; a mount that fails the folder check takes no place
    // and no type, and leaves an earlier mount on that point in effect.
    void load(std::string_view text) {
        std::vector<mount_point> parsed;
        parse_mountinfo(text, parsed);
        points_.clear();
        types_.clear();
        std::unordered_map<std::string, std::size_t> position;
        for (auto& m : parsed) {
            const std::string native = to_native(m.root);
            const bool network = is_network_kind(m.fs_type);
            // The sysfs flag is read only for mounts backed by a device (nonzero major) that are
            // not network kinds.
            const bool removable =
                m.major != 0 && !network && block_device_removable(m.major, m.minor);
            m.drive_type = classify_mount(m.fs_type, m.source, m.major, removable);
            // A file mounted over a file (containers do this) is no drive. Network
            // and automount points are not touched: a query could hang on them.
            if (m.drive_type != k_drive_remote && m.drive_type != k_drive_unknown &&
                !is_folder_native(native))
                continue;
            // A later mount on the same point hides the earlier one.
            auto it = position.find(native);
            // Replacing in place keeps the first mount's position in the order while taking the
            // later mount's data.
            if (it != position.end()) {
                points_[it->second] = m;
            } else {
                position.emplace(native, points_.size());
                points_.push_back(m);
            }
            types_[native] = m.drive_type;
        }
        loaded_ = true;
    }

    int fd_ = -1;
    bool loaded_ = false;
    std::vector<mount_point> points_;
    std::unordered_map<std::string, int> types_;
};

std::mutex g_mount_mutex;
// Created on first use and closed by its destructor at exit; every caller here holds g_mount_mutex
// while using it.
mount_cache& cache() {
    static mount_cache c;
    return c;
}

// An unset variable and an empty one both give an empty string.
std::string env_value(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : std::string();
}

} // namespace

int parse_mountinfo(std::string_view text, std::vector<mount_point>& out) {
    int taken = 0;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline is still parsed.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);

        auto f = split_fields(line);
        // id parent major:minor root mount-point options [optional...] - type source super
        if (f.size() < 10) continue;
        // Optional fields start at index 6 and run until the "-" separator; a line without one, or
        // without two fields after it, is dropped.
        std::size_t dash = 6;
        while (dash < f.size() && f[dash] != "-")
            ++dash;
        if (dash + 2 >= f.size()) continue;
        std::size_t colon = f[2].find(':');
        mount_point m;
        if (colon == std::string_view::npos || !parse_number(f[2].substr(0, colon), m.major) ||
            !parse_number(f[2].substr(colon + 1), m.minor))
            continue;
        // Field 4 is the mount point; field 3 (the root inside the file system) is not used.
        std::string native = unescape_mount_field(f[4]);
        if (native.empty() || native[0] != '/') continue;
        // Stored in Shift-JIS; names that CP932 cannot spell survive as escape pairs.
        m.root = from_native(strip_trailing_slashes(native));
        m.fs_type = std::string(f[dash + 1]);
        m.source = unescape_mount_field(f[dash + 2]);
        out.push_back(std::move(m));
        ++taken;
    }
    return taken;
}

int classify_mount(std::string_view fs_type, std::string_view source, unsigned major,
                   bool removable) {
    // The order of the tests decides: a network kind wins over everything, then optical and memory
    // kinds, then pseudo kinds; removable applies only to mounts backed by a device, and the rest
    // are fixed.
    if (is_network_kind(fs_type)) return k_drive_remote;
    // The "/dev/sr" prefix also catches optical drives mounted with another file system type.
    if (fs_type == "iso9660" || fs_type == "udf" || source.starts_with("/dev/sr"))
        return k_drive_cdrom;
    if (fs_type == "tmpfs" || fs_type == "ramfs") return k_drive_ramdisk;
    if (is_pseudo_kind(fs_type)) return k_drive_unknown;
    if (major != 0 && removable) return k_drive_removable;
    return k_drive_fixed;
}

int drive_type(const char* path) {
    if (!path || !*path) return k_drive_no_root_dir;
    // Trailing slashes are removed so "/mnt/usb/" matches the key "/mnt/usb"; a nonempty input
    // always gives a nonempty native string, so native[0] exists.
    std::string native = strip_trailing_slashes(to_native(path));
    if (native[0] != '/') return k_drive_no_root_dir;
    std::lock_guard lock(g_mount_mutex);
    // Without a table only "/" is taken to be a drive root, and it is called fixed.
    if (!cache().refresh()) return native == "/" ? k_drive_fixed : k_drive_no_root_dir;
    auto it = cache().types().find(native);
    // Keys are the native paths of mount points that passed the folder check.
    return it == cache().types().end() ? k_drive_no_root_dir : it->second;
}

int mounted_volumes(std::vector<mount_point>& out, bool volumes_only) {
    out.clear();
    std::lock_guard lock(g_mount_mutex);
    if (!cache().refresh()) {
        mount_point root;
        root.root = "/";
        root.drive_type = k_drive_fixed;
        out.push_back(root);
        return -3;
    }
    // With volumes_only, pseudo file systems are skipped; the order stays the cache's mount order.
    for (const auto& m : cache().points())
        if (!volumes_only || m.drive_type != k_drive_unknown) out.push_back(m);
    return 0;
}

place_environment current_place_environment() {
    place_environment env;
    env.home = env_value("HOME");
    if (env.home.empty()) {
        // getpwuid's result lives in static storage, so the folder is copied at once.
        if (const struct passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
            env.home = pw->pw_dir;
    }
    env.config_home = env_value("XDG_CONFIG_HOME");
    // The XDG defaults are built only when a home folder is known.
    if (env.config_home.empty() && !env.home.empty()) env.config_home = env.home + "/.config";
    env.data_home = env_value("XDG_DATA_HOME");
    if (env.data_home.empty() && !env.home.empty()) env.data_home = env.home + "/.local/share";
    return env;
}

std::string user_folder(const place_environment& env, std::string_view key) {
    if (env.home.empty()) return {};
    // For example key "DOWNLOAD" looks for XDG_DOWNLOAD_DIR.
    const std::string wanted = "XDG_" + std::string(key) + "_DIR";
    if (!env.config_home.empty()) {
        std::ifstream in(env.config_home + "/user-dirs.dirs", std::ios::binary);
        std::string line;
        // Lines are XDG_xxx_DIR="$HOME/yyy" or XDG_xxx_DIR="/absolute".
        while (std::getline(in, line)) {
            // Lines with CRLF endings still match.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            std::size_t start = line.find_first_not_of(" \t");
            if (start == std::string::npos || line[start] == '#') continue;
            std::string_view l(line);
            l.remove_prefix(start);
            // The name must be followed directly by "=", so a longer variable that merely starts
            // with the wanted name is not taken.
            if (!l.starts_with(wanted) || l.size() <= wanted.size() || l[wanted.size()] != '=')
                continue;
            std::string_view value = l.substr(wanted.size() + 1);
            if (value.size() < 2 || value.front() != '"') continue;
            // The value must be quoted; text after the closing quote is ignored, and a line
            // without a closing quote is skipped.
            std::size_t close = value.find('"', 1);
            if (close == std::string_view::npos) continue;
            value = value.substr(1, close - 1);
            std::string result;
            // "$HOME" must be the prefix: "$HOME/Music" becomes home + "/Music"; values that are
            // neither this nor absolute are skipped.
            if (value.starts_with("$HOME")) {
                result = env.home + std::string(value.substr(5));
            } else if (value.starts_with("/")) {
                result = std::string(value);
            } else {
                continue;
            }
            // Backslash escapes only protect '"', '\\', '$' and '`'.
            std::string plain;
            for (std::size_t i = 0; i < result.size(); ++i) {
                // Each backslash is dropped and the character after it kept; a trailing backslash
                // stays.
                if (result[i] == '\\' && i + 1 < result.size()) ++i;
                plain.push_back(result[i]);
            }
            // The first matching line decides, even if later lines name the same variable.
            return strip_trailing_slashes(plain);
        }
    }
    std::string name;
    // Without a matching line, known keys get the usual folder name under home; any other key
    // gives home itself.
    if (key == "DESKTOP")
        name = "Desktop";
    else if (key == "DOCUMENTS")
        name = "Documents";
    else if (key == "TEMPLATES")
        name = "Templates";
    else if (key == "DOWNLOAD")
        name = "Downloads";
    else if (key == "MUSIC")
        name = "Music";
    else if (key == "PICTURES")
        name = "Pictures";
    else if (key == "VIDEOS")
        name = "Videos";
    else if (key == "PUBLICSHARE")
        name = "Public";
    return name.empty() ? env.home : env.home + "/" + name;
}

int special_place(int id, const place_environment& env, const char* settings_folder,
                  std::string& out) {
    std::string native;
    // Places that do not depend on a home folder are settled first.
    switch (id) {
    case k_place_drives:
        native = "/";
        break;
    case k_place_sendto:
        if (!settings_folder || !*settings_folder) return -1;
        out = settings_folder;
        // settings_folder is already in Shift-JIS, so this result skips from_native; a "/" is
        // added only when missing.
        if (out.back() != '/') out += '/';
        out += "SendTo";
        return 0;
    case k_place_common_startup:
        native = "/etc/xdg/autostart";
        break;
    case k_place_common_programs:
    case k_place_common_startmenu:
        native = "/usr/share/applications";
        break;
    default:
        break;
    }
    // Everything else is derived from home, so without one the place is missing.
    if (native.empty()) {
        if (env.home.empty()) return -11;
        switch (id) {
        case k_place_desktop:
        case k_place_desktopdirectory:
            native = user_folder(env, "DESKTOP");
            break;
        case k_place_personal: {
            native = user_folder(env, "DOCUMENTS");
            struct stat st {};
            // Documents falls back to home itself when that folder does not exist or is no folder.
            if (::stat(native.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) native = env.home;
            break;
        }
        case k_place_templates:
            native = user_folder(env, "TEMPLATES");
            break;
        case k_place_appdata:
            native = env.config_home;
            break;
        case k_place_startup:
            native = env.config_home.empty() ? std::string() : env.config_home + "/autostart";
            break;
        case k_place_programs:
        case k_place_startmenu:
            native = env.data_home.empty() ? std::string() : env.data_home + "/applications";
            break;
        case k_place_fonts:
            native = env.data_home.empty() ? std::string() : env.data_home + "/fonts";
            break;
        case k_place_bitbucket:
            // The trashed files themselves live in Trash/files.
            native = env.data_home.empty() ? std::string() : env.data_home + "/Trash/files";
            break;
        default:
            return -11;
        }
    }
    // A place whose base is unknown, such as an empty data_home, counts as missing.
    if (native.empty()) return -11;
    out = from_native(native);
    return 0;
}

// Reads the environment again on every call.
int special_place(int id, const char* settings_folder, std::string& out) {
    return special_place(id, current_place_environment(), settings_folder, out);
}

} // namespace platform
