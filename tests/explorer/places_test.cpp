/*
 * Tests mount-table parsing and classification, drive-type lookups against the running system's
 * mounts, user-folder and special-place resolution against a fake home in a temporary directory,
 * and case-insensitive lookup of special folder names. fake_home writes a user-dirs file under a
 * home whose name contains non-ASCII bytes, and special_place results are compared with sjis_home,
 * the home in the byte form those results use, rather than env.home.
 */
#include "explorer/special_folders.h"
#include "platform/places.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using testsupport::temp_dir;

namespace {

// Each line holds mount id, parent id, major:minor, root, mount point, options, any number of
// optional fields up to "-", then fs type, source and options. mount_point.root holds the mount
// point field, octal escapes such as \040 and \011 become a space and a tab, and the last line is
// parsed without a trailing newline.
TEST(mountinfo, parse_fields_escapes_and_optional_fields) {
    const std::string text =
        "22 1 253:1 / / rw,relatime shared:1 - ext4 /dev/vda rw\n"
        "30 22 0:5 / /proc rw - proc proc rw\n"
        // No optional fields; a mount point with a space and a tab (octal escapes).
        "31 22 8:17 / /media/USB\\040STICK\\011x rw,nosuid - vfat /dev/sdb1 rw\n"
        // Several optional fields.
        "32 22 0:50 / /net/share rw shared:7 master:3 propagate_from:2 - nfs4 srv:/exp rw\n"
        "broken line\n"
        "33 22 x:y / /bad rw - ext4 /dev/x rw\n"
        // UTF-8 mount point becomes Shift-JIS: /mnt/ソ
        "34 22 0:60 / /mnt/\xE3\x82\xBD rw - tmpfs tmpfs rw";
    std::vector<platform::mount_point> m;
    // The return value is the number of entries kept: "broken line" and the line with device "x:y"
    // are skipped, leaving 5 of 7.
    ASSERT_EQ(platform::parse_mountinfo(text, m), 5);
    ASSERT_EQ(m.size(), 5u);
    EXPECT_EQ(m[0].root, "/");
    EXPECT_EQ(m[0].fs_type, "ext4");
    EXPECT_EQ(m[0].source, "/dev/vda");
    EXPECT_EQ(m[0].major, 253u);
    EXPECT_EQ(m[0].minor, 1u);
    EXPECT_EQ(m[1].root, "/proc");
    EXPECT_EQ(m[2].root, "/media/USB STICK\tx");
    EXPECT_EQ(m[2].fs_type, "vfat");
    EXPECT_EQ(m[2].major, 8u);
    EXPECT_EQ(m[2].minor, 17u);
    EXPECT_EQ(m[3].root, "/net/share");
    EXPECT_EQ(m[3].fs_type, "nfs4");
    EXPECT_EQ(m[3].source, "srv:/exp");
    EXPECT_EQ(m[4].root, "/mnt/\x83\x5C");
}

// Inputs to classify_mount: fs type, mount source, device major number and a removable flag, plus
// the expected drive kind.
struct kind_row {
    const char* name;
    const char* fs_type;
    const char* source;
    unsigned major;
    bool removable;
    int expected;
};

class kind_test : public testing::TestWithParam<kind_row> {};

TEST_P(kind_test, drive_type) {
    const kind_row& r = GetParam();
    EXPECT_EQ(platform::classify_mount(r.fs_type, r.source, r.major, r.removable), r.expected);
}

// nfs4, cifs and fuse.sshfs count as remote, iso9660 and udf as cdrom, tmpfs as ramdisk, proc and
// cgroup2 as unknown and overlay as fixed; for disk devices the removable flag separates removable
// from fixed.
INSTANTIATE_TEST_SUITE_P(
    kinds, kind_test,
    testing::Values(kind_row{"disk", "ext4", "/dev/sda1", 8, false, platform::k_drive_fixed},
                    kind_row{"usb_stick", "vfat", "/dev/sdb1", 8, true,
                             platform::k_drive_removable},
                    kind_row{"nfs", "nfs4", "srv:/e", 0, false, platform::k_drive_remote},
                    kind_row{"smb", "cifs", "//srv/s", 0, false, platform::k_drive_remote},
                    kind_row{"sshfs", "fuse.sshfs", "u@h:", 0, false, platform::k_drive_remote},
                    kind_row{"dvd", "iso9660", "/dev/sr0", 11, true, platform::k_drive_cdrom},
                    kind_row{"bluray", "udf", "/dev/sr1", 11, true, platform::k_drive_cdrom},
                    kind_row{"tmpfs", "tmpfs", "tmpfs", 0, false, platform::k_drive_ramdisk},
                    kind_row{"proc", "proc", "proc", 0, false, platform::k_drive_unknown},
                    kind_row{"cgroup", "cgroup2", "cgroup2", 0, false, platform::k_drive_unknown},
                    kind_row{"overlay", "overlay", "overlay", 0, false, platform::k_drive_fixed}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs against the live mount table: each mount point must give the same kind through drive_type,
// with or without a trailing slash, and never no_root_dir. Passing true drops unknown kinds, so it
// lists no more than the full set. A fresh temp directory, a missing path, a relative path, "" and
// nullptr all give no_root_dir.
TEST(drive_roots, mount_points_are_roots_and_other_paths_not) {
    std::vector<platform::mount_point> all;
    ASSERT_EQ(platform::mounted_volumes(all, false), 0);
    bool has_root = false;
    for (const auto& m : all) {
        SCOPED_TRACE(m.root);
        has_root |= m.root == "/";
        EXPECT_EQ(platform::drive_type(m.root.c_str()), m.drive_type);
        EXPECT_NE(m.drive_type, platform::k_drive_no_root_dir);
        if (m.root != "/") {
            EXPECT_EQ(platform::drive_type((m.root + "/").c_str()), m.drive_type);
        }
    }
    EXPECT_TRUE(has_root);

    std::vector<platform::mount_point> volumes;
    ASSERT_EQ(platform::mounted_volumes(volumes, true), 0);
    for (const auto& m : volumes)
        EXPECT_NE(m.drive_type, platform::k_drive_unknown) << m.root;
    EXPECT_LE(volumes.size(), all.size());

    temp_dir d;
    EXPECT_EQ(platform::drive_type(d.path().c_str()), platform::k_drive_no_root_dir);
    EXPECT_EQ(platform::drive_type("/nonexistent_v2"), platform::k_drive_no_root_dir);
    EXPECT_EQ(platform::drive_type("relative"), platform::k_drive_no_root_dir);
    EXPECT_EQ(platform::drive_type(""), platform::k_drive_no_root_dir);
    EXPECT_EQ(platform::drive_type(nullptr), platform::k_drive_no_root_dir);
}

// A home folder of our own with a user-dirs file.
struct fake_home {
    temp_dir d;
    platform::place_environment env;
    fake_home() {
        env.home = d.path() + "/h\xE3\x82\xBD"; // UTF-8 ソ: Shift-JIS 0x83 0x5C
        env.config_home = env.home + "/cfg";
        env.data_home = env.home + "/data";
        fs::create_directories(env.config_home);
        // The file covers a comment line, leading spaces with a CRLF ending, a commented-out
        // entry, and an absolute path with a trailing slash.
        d.write("h\xE3\x82\xBD/cfg/user-dirs.dirs", "# written by xdg-user-dirs-update\n"
                                                    "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                                                    "  XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\r\n"
                                                    "#XDG_TEMPLATES_DIR=\"$HOME/commented\"\n"
                                                    "XDG_MUSIC_DIR=\"/srv/music/\"\n");
    }
    std::string sjis_home() const {
        std::string h = d.path() + "/h\x83\x5C";
        return h;
    }
};

// $HOME expands to env.home, leading spaces and the CR are tolerated, the commented TEMPLATES
// falls back to home plus "/Templates", the trailing slash of "/srv/music/" is dropped, and an
// empty environment yields "".
TEST(places, user_folders_from_the_user_dirs_file_or_defaults) {
    fake_home h;
    EXPECT_EQ(platform::user_folder(h.env, "DESKTOP"), h.env.home + "/Schreibtisch");
    EXPECT_EQ(platform::user_folder(h.env, "DOCUMENTS"), h.env.home + "/Dokumente");
    EXPECT_EQ(platform::user_folder(h.env, "TEMPLATES"), h.env.home + "/Templates");
    EXPECT_EQ(platform::user_folder(h.env, "MUSIC"), "/srv/music");
    platform::place_environment none;
    EXPECT_EQ(platform::user_folder(none, "DESKTOP"), "");
}

TEST(places, special_places_on_this_system) {
    fake_home h;
    const std::string home = h.sjis_home();
    // Returns the path, or "error N" on failure, so a mismatch shows the code; the settings
    // directory defaults to "/opt/v2".
    auto place = [&](int id, const char* settings = "/opt/v2") {
        std::string out = "unset";
        int r = platform::special_place(id, h.env, settings, out);
        return r == 0 ? out : "error " + std::to_string(r);
    };
    EXPECT_EQ(place(platform::k_place_desktop), home + "/Schreibtisch");
    EXPECT_EQ(place(platform::k_place_desktopdirectory), home + "/Schreibtisch");
    // The desktop folder is returned without existing on disk, but personal falls back to home
    // until the documents folder is created.
    EXPECT_EQ(place(platform::k_place_personal), home) << "documents folder missing: home";
    fs::create_directories(h.env.home + "/Dokumente");
    EXPECT_EQ(place(platform::k_place_personal), home + "/Dokumente");
    // appdata is config_home, startup sits under it, and programs, fonts and the trash files
    // folder sit under data_home.
    EXPECT_EQ(place(platform::k_place_appdata), home + "/cfg");
    EXPECT_EQ(place(platform::k_place_startup), home + "/cfg/autostart");
    EXPECT_EQ(place(platform::k_place_programs), home + "/data/applications");
    EXPECT_EQ(place(platform::k_place_fonts), home + "/data/fonts");
    EXPECT_EQ(place(platform::k_place_bitbucket), home + "/data/Trash/files");
    EXPECT_EQ(place(platform::k_place_templates), home + "/Templates");
    EXPECT_EQ(place(platform::k_place_drives), "/");
    // SENDTO is appended to the settings directory with no doubled slash when it ends in one; a
    // null settings directory returns -1, and nethood, printers and the unknown id 0x7F return
    // -11.
    EXPECT_EQ(place(platform::k_place_sendto), "/opt/v2/SendTo");
    EXPECT_EQ(place(platform::k_place_sendto, "/opt/v2/"), "/opt/v2/SendTo");
    EXPECT_EQ(place(platform::k_place_sendto, nullptr), "error -1");
    EXPECT_EQ(place(platform::k_place_nethood), "error -11");
    EXPECT_EQ(place(platform::k_place_printers), "error -11");
    EXPECT_EQ(place(0x7F), "error -11");

    platform::place_environment homeless;
    std::string out;
    // With an empty environment home-based places return -11, while drives still yields "/".
    EXPECT_EQ(platform::special_place(platform::k_place_desktop, homeless, nullptr, out), -11);
    EXPECT_EQ(platform::special_place(platform::k_place_drives, homeless, nullptr, out), 0);
    EXPECT_EQ(out, "/");
}

// Matching ignores case but needs the whole name: a missing or extra last letter, "" and nullptr
// give -1. The loop checks that each of the 29 listed names maps to an id whose name reads back as
// the same uppercase string.
TEST(special_folders, names_are_looked_up_ignoring_case) {
    EXPECT_EQ(special_folder_id("DESKTOP"), platform::k_place_desktop);
    EXPECT_EQ(special_folder_id("DeskTop"), platform::k_place_desktop);
    EXPECT_EQ(special_folder_id("drives"), platform::k_place_drives);
    EXPECT_EQ(special_folder_id("common_startmenu"), platform::k_place_common_startmenu);
    EXPECT_EQ(special_folder_id("MYMUSIC"), -1);
    EXPECT_EQ(special_folder_id("DESKTO"), -1);
    EXPECT_EQ(special_folder_id("DESKTOPS"), -1);
    EXPECT_EQ(special_folder_id(""), -1);
    EXPECT_EQ(special_folder_id(nullptr), -1);

    const char* known[] = {"APPDATA",
                           "BITBUCKET",
                           "COMMON_ALTSTARTUP",
                           "COMMON_DESKTOPDIRECTORY",
                           "COMMON_FAVORITES",
                           "COMMON_PROGRAMS",
                           "COMMON_STARTMENU",
                           "COMMON_STARTUP",
                           "CONTROLS",
                           "COOKIES",
                           "DESKTOP",
                           "DESKTOPDIRECTORY",
                           "DRIVES",
                           "FAVORITES",
                           "FONTS",
                           "HISTORY",
                           "INTERNET",
                           "INTERNET_CACHE",
                           "NETHOOD",
                           "NETWORK",
                           "PERSONAL",
                           "PRINTERS",
                           "PRINTHOOD",
                           "PROGRAMS",
                           "RECENT",
                           "SENDTO",
                           "STARTMENU",
                           "STARTUP",
                           "TEMPLATES"};
    for (const char* n : known) {
        int id = special_folder_id(n);
        ASSERT_GE(id, 0) << n;
        EXPECT_STREQ(special_folder_name(id), n);
    }
}

TEST(special_folders, path_lookup) {
    std::string out = "kept";
    // An unknown or null name and a known name with no place here return -11, a null settings
    // directory for SENDTO returns -1, and a 1100-byte settings directory returns -12; out stays
    // "kept" throughout.
    EXPECT_EQ(special_folder_path("MYMUSIC", "/opt/v2", out), -11);
    EXPECT_EQ(special_folder_path(nullptr, "/opt/v2", out), -11);
    EXPECT_EQ(special_folder_path("NETHOOD", "/opt/v2", out), -11) << "no such place here";
    EXPECT_EQ(special_folder_path("SENDTO", nullptr, out), -1);
    EXPECT_EQ(special_folder_path("SendTo", std::string(1100, 'a').c_str(), out), -12);
    EXPECT_EQ(out, "kept");

    // Drives needs no settings directory, and settings bytes are kept unchanged in the SendTo
    // result.
    ASSERT_EQ(special_folder_path("Drives", nullptr, out), 0);
    EXPECT_EQ(out, "/");
    ASSERT_EQ(special_folder_path("sendto", "/opt/\x83\x5C", out), 0);
    EXPECT_EQ(out, "/opt/\x83\x5C/SendTo");
    // PERSONAL resolves against the real environment, so only a non-empty absolute path is
    // checked.
    ASSERT_EQ(special_folder_path("PERSONAL", nullptr, out), 0);
    EXPECT_FALSE(out.empty());
    EXPECT_EQ(out[0], '/');
}

} // namespace
