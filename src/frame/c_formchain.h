// The registry of open tool windows, in registration order; positions in
// its index equal row numbers in the frame's window list.
#pragma once

#include "foundation/c_chains.h"

#include <cstdint>
#include <string>

class QWidget;

struct t_formitem {
    QWidget* form = nullptr;
    c_chain* node = nullptr; // back link into the chain
    std::int32_t kind = 0;
    std::string name;
    std::string path;
};

class c_formchain : public c_chains_ex {
  public:
    // Appends an item (the chain owns it): the item, or null.
    t_formitem* add_item(QWidget* form, std::int32_t kind, const std::string& name,
                         const std::string& path);
    // Removes the form's item: 0; -1 no form; -2 not registered.
    int remove_form(QWidget* form);
    // The row of the form's item, or -1.
    std::int32_t row_of(const QWidget* form) const;

    t_formitem* const* items() const { return items_; }
    std::int32_t item_count() const { return item_count_; }
    t_formitem* item(std::int32_t row) const {
        return row >= 0 && row < item_count_ ? items_[row] : nullptr;
    }
    t_formitem* current = nullptr; // the window activated last

  private:
    void rebuild();
    t_formitem* const* items_ = nullptr;
    std::int32_t item_count_ = 0;
};
