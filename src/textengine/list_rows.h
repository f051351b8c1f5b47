// The rows of the list reader as the pasted table of an insert job. The
// cells point into the reader, which must outlive the table.
#pragma once

#include "grep/c_fkwdlist.h"
#include "textengine/job_interfaces.h"

inline t_row_table rows_of(const c_fkwdlist& list) {
    t_row_table rows;
    rows.reserve(static_cast<std::size_t>(list.item_count()));
    for (std::int32_t i = 0; i < list.item_count(); ++i) {
        const c_fkwditem* item = list.item(i);
        t_row row;
        for (std::int32_t k = 0; k < item->field_count(); ++k)
            row.push_back(t_cell{item->field(k).bytes, item->field(k).length});
        rows.push_back(std::move(row));
    }
    return rows;
}
