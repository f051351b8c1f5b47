// Where things are on this system: the special folders that the explorer
// names, drive roots (mount points) and their drive types. Paths in and out
// are Shift-JIS (converted with native_path.h), except the place_environment
// strings, which are the system's own bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Drive types.
inline constexpr int k_drive_unknown = 0;     // a mount point that is no volume (proc, sysfs, ...)
inline constexpr int k_drive_no_root_dir = 1; // not a mount point
inline constexpr int k_drive_removable = 2;
inline constexpr int k_drive_fixed = 3;
inline constexpr int k_drive_remote = 4;
inline constexpr int k_drive_cdrom = 5;
inline constexpr int k_drive_ramdisk = 6;

struct mount_point {
    std::string root;    // Shift-JIS mount point
    std::string fs_type; // "ext4", "nfs4", "fuse.sshfs", ...
    std::string source;  // "/dev/sda1", "server:/export", ...
    unsigned major = 0;
    unsigned minor = 0;
    int drive_type = k_drive_unknown;
};

// The mount table text of /proc/<pid>/mountinfo into records (mount points
// unescaped, drive_type left unknown). Malformed lines are skipped. Returns
// the number of records taken.
int parse_mountinfo(std::string_view text, std::vector<mount_point>& out);
// The drive type of a mounted file system from its kind; removable tells
// whether its block device is removable.
int classify_mount(std::string_view fs_type, std::string_view source, unsigned major,
                   bool removable);

// The drive type of a path: k_drive_no_root_dir unless the path (without
// trailing "/") is a mount point of a folder. The mount table is read again
// only when the system reports that it changed. Safe from any thread.
int drive_type(const char* path);
// The mount points of folders, in mount order; with volumes_only, those of
// unknown type (proc, sysfs, cgroup, ...) are left out. 0, or -3 when the
// mount table could not be read ("/" alone is listed then).
int mounted_volumes(std::vector<mount_point>& out, bool volumes_only = true);

// Special places, numbered like the classic shell's folder identifiers.
enum special_place_id : int {
    k_place_desktop = 0x00,
    k_place_internet = 0x01,
    k_place_programs = 0x02,
    k_place_controls = 0x03,
    k_place_printers = 0x04,
    k_place_personal = 0x05,
    k_place_favorites = 0x06,
    k_place_startup = 0x07,
    k_place_recent = 0x08,
    k_place_sendto = 0x09,
    k_place_bitbucket = 0x0a,
    k_place_startmenu = 0x0b,
    k_place_desktopdirectory = 0x10,
    k_place_drives = 0x11,
    k_place_network = 0x12,
    k_place_nethood = 0x13,
    k_place_fonts = 0x14,
    k_place_templates = 0x15,
    k_place_common_startmenu = 0x16,
    k_place_common_programs = 0x17,
    k_place_common_startup = 0x18,
    k_place_common_desktopdirectory = 0x19,
    k_place_appdata = 0x1a,
    k_place_printhood = 0x1b,
    k_place_common_altstartup = 0x1e,
    k_place_common_favorites = 0x1f,
    k_place_internet_cache = 0x20,
    k_place_cookies = 0x21,
    k_place_history = 0x22,
};

// What the places are derived from (native bytes; empty when unknown).
struct place_environment {
    std::string home;        // $HOME, else the password database
    std::string config_home; // $XDG_CONFIG_HOME, else home + "/.config"
    std::string data_home;   // $XDG_DATA_HOME, else home + "/.local/share"
};
place_environment current_place_environment();

// A user folder ("DESKTOP", "DOCUMENTS", "TEMPLATES", ...) from
// config_home/user-dirs.dirs, else home + the default name. Native bytes;
// empty when there is no home.
std::string user_folder(const place_environment& env, std::string_view key);

// The Shift-JIS path of a special place: 0; -1 no settings folder for the
// send-to place; -11 a place this system does not have (or an unknown id, or
// no home folder to derive it from). settings_folder is Shift-JIS.
int special_place(int id, const place_environment& env, const char* settings_folder,
                  std::string& out);
int special_place(int id, const char* settings_folder, std::string& out);

} // namespace platform
