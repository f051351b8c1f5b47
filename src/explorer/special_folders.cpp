/*
 * Maps special-folder names to platform place identifiers and back through one table, and resolves
 * a name to its path. Name lookup ignores ASCII case. The path call passes the platform's nonzero
 * results through and writes out only on success.
 */
#include "explorer/special_folders.h"

#include "platform/places.h"

#include <cstddef>
#include <cstring>

namespace {

struct named_place {
    const char* name;
    int id;
};

// Both lookups scan this table from the start and stop at the first match.
constexpr named_place k_places[] = {
    {"APPDATA", platform::k_place_appdata},
    {"BITBUCKET", platform::k_place_bitbucket},
    {"COMMON_ALTSTARTUP", platform::k_place_common_altstartup},
    {"COMMON_DESKTOPDIRECTORY", platform::k_place_common_desktopdirectory},
    {"COMMON_FAVORITES", platform::k_place_common_favorites},
    {"COMMON_PROGRAMS", platform::k_place_common_programs},
    {"COMMON_STARTMENU", platform::k_place_common_startmenu},
    {"COMMON_STARTUP", platform::k_place_common_startup},
    {"CONTROLS", platform::k_place_controls},
    {"COOKIES", platform::k_place_cookies},
    {"DESKTOP", platform::k_place_desktop},
    {"DESKTOPDIRECTORY", platform::k_place_desktopdirectory},
    {"DRIVES", platform::k_place_drives},
    {"FAVORITES", platform::k_place_favorites},
    {"FONTS", platform::k_place_fonts},
    {"HISTORY", platform::k_place_history},
    {"INTERNET", platform::k_place_internet},
    {"INTERNET_CACHE", platform::k_place_internet_cache},
    {"NETHOOD", platform::k_place_nethood},
    {"NETWORK", platform::k_place_network},
    {"PERSONAL", platform::k_place_personal},
    {"PRINTERS", platform::k_place_printers},
    {"PRINTHOOD", platform::k_place_printhood},
    {"PROGRAMS", platform::k_place_programs},
    {"RECENT", platform::k_place_recent},
    {"SENDTO", platform::k_place_sendto},
    {"STARTMENU", platform::k_place_startmenu},
    {"STARTUP", platform::k_place_startup},
    {"TEMPLATES", platform::k_place_templates},
};

// The caller's buffer for a special-folder path is this large.
constexpr std::size_t k_path_buffer = 1024;

// Only ASCII a-z are folded, so the bytes of double-byte characters compare exactly; "sendto"
// matches "SENDTO".
bool same_ignoring_case(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        char x = *a, y = *b;
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    // Equal only when both texts ended together, so "SEND" does not match "SENDTO".
    return *a == *b;
}

} // namespace

int special_folder_id(const char* name) {
    if (!name) return -1;
    for (const auto& p : k_places)
        if (same_ignoring_case(name, p.name)) return p.id;
    return -1;
}

const char* special_folder_name(int id) {
    for (const auto& p : k_places)
        if (p.id == id) return p.name;
    return nullptr;
}

int special_folder_path(const char* name, const char* settings_folder, std::string& out) {
    const int id = special_folder_id(name);
    if (id < 0) return -11;
    std::string path;
    int r = platform::special_place(id, settings_folder, path);
    // Nonzero platform results are returned unchanged, and out is untouched on every failure.
    if (r != 0) return r;
    // The path must fit a 1024-byte buffer together with its terminating zero, so 1023 bytes pass
    // and 1024 give -12.
    if (path.size() >= k_path_buffer) return -12;
    out.swap(path);
    return 0;
}
