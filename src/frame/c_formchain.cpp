/*
 * Keeps the registry of tool windows as chain nodes, each carrying one t_formitem, and mirrors the
 * base chain's index array in items_ so that rows map to positions. add_item and remove_form
 * change the chain and then call rebuild, so items_ and item_count_ follow every change.
 */
#include "frame/c_formchain.h"

#include <memory>
#include <new>

void c_formchain::rebuild() {
    items_ = reinterpret_cast<t_formitem* const*>(index_array());
    item_count_ = items_ ? index_count() : 0;
}

t_formitem* c_formchain::add_item(QWidget* form, std::int32_t kind, const std::string& name,
                                  const std::string& path) {
    std::unique_ptr<t_formitem> item(new (std::nothrow)
                                         t_formitem{form, nullptr, kind, name, path});
    if (!item) return nullptr;
    c_chain* node = add_object(item.get());
    if (!node) return nullptr;
    item->node = node;
    rebuild();
    return item.release();
}

int c_formchain::remove_form(QWidget* form) {
    if (!form) return -1;
    std::int32_t row = row_of(form);
    if (row < 0) return -2;
    // Clearing current first means it never refers to an item that has been taken out of the
    // chain.
    if (current == items_[row]) current = nullptr;
    remove(items_[row]->node);
    rebuild();
    return 0;
}

std::int32_t c_formchain::row_of(const QWidget* form) const {
    for (std::int32_t i = 0; i < item_count_; ++i)
        if (items_[i]->form == form) return i;
    return -1;
}
