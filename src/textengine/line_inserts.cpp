// The line kinds that add text: insert at the line head or tail, and
// duplicate each line into columns.
#include "textengine/c_fileedit2.h"

int c_fileedit2::insert_line(std::int32_t line_number, const char* bytes, std::int32_t length) {
    auto& out = output();
    const auto sep = static_cast<std::int32_t>(cell_separator.size());
    if (insert_source == 1) {
        const auto n = static_cast<std::int32_t>(insert_text.size());
        if (insert_position == 0) {
            if (!out.write(insert_text.data(), n)) return -3;
            if (!out.write(bytes, length)) return -2;
        } else {
            if (!out.write(bytes, length)) return -2;
            if (!out.write(insert_text.data(), n)) return -3;
        }
    } else {
        if (!insert_table || insert_table->empty()) return -6;
        const t_row& row =
            (*insert_table)[static_cast<std::size_t>(line_number) % insert_table->size()];
        // Writes exactly table_width cells joined by cell_separator. A short row leaves empty
        // cells that are only separators, and a long row is cut: with width 2, row {z} gives "z"
        // then one separator.
        auto block = [&]() -> int {
            for (std::int32_t c = 0; c < table_width; ++c) {
                if (c > 0 && !out.write(cell_separator.data(), sep)) return -5;
                if (static_cast<std::size_t>(c) < row.size()) {
                    const t_cell& cell = row[static_cast<std::size_t>(c)];
                    if (cell.length > 0 && !out.write(cell.bytes, cell.length)) return -6;
                }
            }
            return 0;
        };
        if (insert_position == 0) {
            if (int r = block()) return r;
            // The table block is always parted from the line by one more separator, so a tail
            // insert on an empty line with row {z} and width 2 gives separator, "z", separator.
            if (!out.write(cell_separator.data(), sep)) return -8;
            if (!out.write(bytes, length)) return -2;
        } else {
            if (!out.write(bytes, length)) return -2;
            if (!out.write(cell_separator.data(), sep)) return -7;
            if (int r = block()) return r;
        }
    }
    ++count;
    return out.write_eol() ? 0 : -4;
}

// The line is written copies times with copy_separator only between copies: with 3 copies, line,
// separator, line, separator, line. With copies at 0 or below only the line end is written, but
// count still grows.
int c_fileedit2::columns_line(const char* bytes, std::int32_t length) {
    auto& out = output();
    for (std::int32_t c = 0; c < copies; ++c) {
        if (c > 0 &&
            !out.write(copy_separator.data(), static_cast<std::int32_t>(copy_separator.size())))
            return -1;
        if (!out.write(bytes, length)) return -2;
    }
    ++count;
    return out.write_eol() ? 0 : -3;
}
