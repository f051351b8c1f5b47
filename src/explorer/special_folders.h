// The special folders that entries and settings name: DESKTOP, DRIVES,
// PERSONAL, SENDTO, ... (names compared ignoring case).
#pragma once

#include <string>

// The platform identifier of a special-folder name (platform/places.h), or
// -1 for a null or unknown name.
int special_folder_id(const char* name);
// The upper-case name of an identifier, or null.
const char* special_folder_name(int id);

// The Shift-JIS path of a named special folder: 0; -1 SENDTO without a
// settings folder; -11 an unknown name, or a folder this system does not
// have; -12 a path of 1024 bytes or more.
int special_folder_path(const char* name, const char* settings_folder, std::string& out);
