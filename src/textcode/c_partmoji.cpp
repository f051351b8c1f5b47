/*
 * Keeps separator records in the inherited chain storage and tells, for a byte position, whether a
 * separator starts there and with which role. Loading, whether load_defaults or load, adds 8-byte
 * records one at a time through add_record and then calls rebuild. rebuild takes the base's index
 * of record pointers and fills two 256-entry tables: a role plus one for each single-byte
 * separator, and a flag for each byte that starts a two-byte one. match reads those tables first,
 * so rebuild must follow every load before match is used.
 */
#include "textcode/c_partmoji.h"

namespace {

// One row of k_defaults: bytes holds length bytes (1 or 2), and role is a k_role value, where 3
// and 4 are k_role_open and k_role_close.
struct default_row {
    const char* bytes;
    std::uint8_t length;
    std::uint8_t role;
};

// The default separators, in their fixed order.
constexpr default_row k_defaults[] = {
    {"\r\n", 2, k_role_line_end},
    {" ", 1, k_role_space},
    {"\t", 1, k_role_space},
    {"\x81\x40", 2, k_role_space},
    {".", 1, 0},
    {",", 1, 0},
    {":", 1, 0},
    {";", 1, 0},
    {"!", 1, 0},
    {"?", 1, 0},
    {"(", 1, 3},
    {")", 1, 4},
    {"{", 1, 3},
    {"}", 1, 4},
    {"[", 1, 3},
    {"]", 1, 4},
    {"<", 1, 3},
    {">", 1, 4},
    {"\xA5", 1, 0},
    {"\xA1", 1, 0},
    {"\xA4", 1, 0},
    {"\xA2", 1, 3},
    {"\xA3", 1, 4},
    {"\x81\x49", 2, 0},
    {"\x81\x48", 2, 0},
    {"\x81\x46", 2, 0},
    {"\x81\x47", 2, 0},
    {"\x81\x42", 2, 0},
    {"\x81\x41", 2, 0},
    {"\x81\x43", 2, 0},
    {"\x81\x44", 2, 0},
    {"\x81\x45", 2, 0},
    {"\x81\x65", 2, 3},
    {"\x81\x66", 2, 4},
    {"\x81\x67", 2, 3},
    {"\x81\x68", 2, 4},
    {"\x81\x69", 2, 3},
    {"\x81\x6A", 2, 4},
    {"\x81\x6B", 2, 3},
    {"\x81\x6C", 2, 4},
    {"\x81\x6D", 2, 3},
    {"\x81\x6E", 2, 4},
    {"\x81\x6F", 2, 3},
    {"\x81\x70", 2, 4},
    {"\x81\x71", 2, 3},
    {"\x81\x72", 2, 4},
    {"\x81\x73", 2, 3},
    {"\x81\x74", 2, 4},
    {"\x81\x75", 2, 3},
    {"\x81\x76", 2, 4},
    {"\x81\x77", 2, 3},
    {"\x81\x78", 2, 4},
    {"\x81\x79", 2, 3},
    {"\x81\x7A", 2, 4},
    {"\x81\x83", 2, 3},
    {"\x81\x84", 2, 4},
    {"\x81\xE1", 2, 3},
    {"\x81\xE2", 2, 4},
    {"\x87\x80", 2, 3},
    {"\x87\x81", 2, 4},
};
// load_defaults picks rows by position (rows 0..3 are the line end and the three spaces), so both
// the count and the order of this table are fixed.
static_assert(sizeof k_defaults / sizeof k_defaults[0] == 60);

} // namespace

int c_partmoji::add_record(std::uint8_t flag, std::uint8_t first, std::uint8_t second,
                           std::uint8_t length, std::uint8_t role) {
    // The three padding bytes are zeroed so every stored record is fully defined.
    t_partmoji r{flag, first, second, length, role, {0, 0, 0}};
    return add(&r, sizeof r, false) ? 0 : -2;
}

int c_partmoji::rebuild() {
    // The pointer and the count are read again on every rebuild, never kept from an earlier one.
    records_ = reinterpret_cast<t_partmoji* const*>(index_array());
    record_count_ = index_count();
    // Both tables are refilled from all records, so nothing is left over from an earlier build.
    single_.fill(0);
    lead_.fill(false);
    for (std::int32_t i = 0; i < record_count_; ++i) {
        const t_partmoji& r = *records_[i];
        // Records with flag 0 stay in the index but never match.
        if (r.flag != 1) continue;
        if (r.length == 1) {
            // The first single-byte record for a byte wins, and later duplicates are ignored. The
            // role is stored plus one so that 0 means no separator: ")" with role 4 is stored as
            // 5.
            if (!single_[r.first]) single_[r.first] = static_cast<std::uint8_t>(r.role + 1);
        } else {
            // This flag only says that some pair starts with this byte; match still scans the
            // records for the exact second byte.
            lead_[r.first] = true;
        }
    }
    if (record_count_ > 0 && !records_) return -2;
    return 0;
}

int c_partmoji::load_defaults(int mode) {
    // Mode 0 takes row 0 only; mode 1 takes rows 4..59; any other mode takes rows 0..59.
    int from = 0, to = 60;
    if (mode == 0) {
        to = 1;
    } else if (mode == 1) {
        from = 4;
    }
    for (int i = from; i < to; ++i) {
        const auto& d = k_defaults[i];
        auto b0 = static_cast<std::uint8_t>(d.bytes[0]);
        auto b1 = static_cast<std::uint8_t>(d.length == 2 ? d.bytes[1] : 0);
        // A failed add returns at once: the rows added so far stay and rebuild is not run.
        if (add_record(1, b0, b1, d.length, d.role) != 0) return -2;
    }
    return rebuild();
}

int c_partmoji::load(const t_partmoji_input* records, int count) {
    int refused = 0;
    // A null array adds nothing, and so does a count of zero or less.
    for (int i = 0; records && i < count; ++i) {
        const auto& in = records[i];
        if ((in.flag != 0 && in.flag != 1) || (in.length != 1 && in.length != 2) || !in.bytes) {
            ++refused;
            continue;
        }
        auto b0 = static_cast<std::uint8_t>(in.bytes[0]);
        auto b1 = static_cast<std::uint8_t>(in.length == 2 ? in.bytes[1] : 0);
        if (add_record(static_cast<std::uint8_t>(in.flag), b0, b1,
                       static_cast<std::uint8_t>(in.length), 0) != 0)
            return -2;
    }
    // rebuild runs even when every record was refused.
    if (rebuild() != 0) return -2;
    return refused;
}

int c_partmoji::match(const char* bytes, std::int32_t available, std::uint8_t* role) const {
    if (!bytes || available < 1) return 0;
    auto b0 = static_cast<std::uint8_t>(bytes[0]);
    // Pairs are tried first, by a linear scan of the records, so a pair beats a single-byte
    // separator on its lead byte.
    if (lead_[b0] && available >= 2) {
        auto b1 = static_cast<std::uint8_t>(bytes[1]);
        for (std::int32_t i = 0; i < record_count_; ++i) {
            const t_partmoji& r = *records_[i];
            if (r.flag == 1 && r.length == 2 && r.first == b0 && r.second == b1) {
                if (role) *role = r.role;
                return 2;
            }
        }
    }
    // This is also reached when the lead byte's pair did not match or only one byte was available;
    // the byte alone may then still match.
    if (single_[b0]) {
        if (role) *role = static_cast<std::uint8_t>(single_[b0] - 1);
        return 1;
    }
    return 0;
}
