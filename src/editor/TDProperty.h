// The facts of one file: path parts, size and the three times.
#pragma once

#include <QDialog>
#include <string>

class QAction;
class QMenu;
class QTreeWidget;

class TDProperty : public QDialog {
  public:
    explicit TDProperty(QWidget* parent = nullptr);

    // Fills the list for the file (system text): 0; -1 when the path cannot
    // be taken apart (the list stays empty).
    int set_file(const std::string& path);
    // The Value column of the selected rows, joined by LF, with a final LF
    // when more than one row is taken (system text).
    std::string selected_values() const;

    QTreeWidget* ListView1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* pp_copy = nullptr;
    QAction* pp_selall = nullptr;

  private:
    void add_row(const char* keyword_utf8, const std::string& value, bool is_path);
};
