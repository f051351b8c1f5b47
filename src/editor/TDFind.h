// The find dialog: edits the window's find object and calls back into the
// editor for find next, replace one and replace all. Page 単 searches with
// the dialog's own pair, page 複 with the word list.
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QMenu;
class QAction;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class c_find;
class c_finddata;
struct t_dialog_rect;

class TDFind : public QDialog {
  public:
    explicit TDFind(QWidget* parent = nullptr);

    // Shows the find object; mode 0 find, 1 replace. The rectangle is used
    // when valid and receives the dialog's place when it closes.
    void setup(c_find& find, t_dialog_rect& rect, int mode);

    // The editor's side of the three actions.
    std::function<void()> on_find_next;
    std::function<void()> on_replace;
    std::function<void()> on_replace_all;

    // Copies the controls into the find object (the replace text too when
    // asked): 0; 1 nothing to search for (the message has been shown).
    int take_controls(bool with_replace);

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr; // 単
    QWidget* TabSheet2 = nullptr; // 複
    QComboBox* ed_find = nullptr;
    QComboBox* ed_replace = nullptr;
    QCheckBox* ck_spacial0 = nullptr;
    QCheckBox* ck_spacial1 = nullptr;
    // Whole line, line head, line end, anywhere.
    std::array<QRadioButton*, 4> rd_kind{};
    QCheckBox* ck_ignore = nullptr;
    QCheckBox* ck_zenhan = nullptr;
    QCheckBox* ck_orient = nullptr;
    QCheckBox* ck_replace = nullptr;
    QCheckBox* ck_replace_multi = nullptr;
    QPushButton* bt_find_next = nullptr;
    QPushButton* bt_replace = nullptr;
    QPushButton* bt_replace_all = nullptr;
    QPushButton* bt_close = nullptr;

    QTreeWidget* lv_word = nullptr;
    QToolButton* sb_word_add = nullptr;
    QToolButton* sb_word_change = nullptr;
    QToolButton* sb_word_del = nullptr;
    QToolButton* sb_word_delall = nullptr;
    QToolButton* sb_word_copy = nullptr;
    QToolButton* sb_word_cut = nullptr;
    QToolButton* sb_word_paste = nullptr;
    QToolButton* sb_word_load = nullptr;
    QToolButton* sb_word_save = nullptr;
    QMenu* pm_word = nullptr;
    QAction* pp_word_add = nullptr;
    QAction* pp_word_change = nullptr;
    QAction* pp_word_del = nullptr;
    QAction* pp_word_selall = nullptr;
    QAction* pp_word_copy = nullptr;
    QAction* pp_word_cut = nullptr;
    QAction* pp_word_paste = nullptr;

    // The word list commands.
    int word_add();
    int word_change();
    void word_delete();
    void word_clear();
    void word_copy();
    void word_cut();
    int word_paste();
    int word_load();
    int word_save();

    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void show_replace_row(bool on);
    void fill_words();
    void show_word(QTreeWidgetItem& row, const c_finddata& pair);
    // The entry dialog for the pair: true on OK.
    bool edit_pair(c_finddata& pair, bool replace_shown);
    std::vector<int> selected_rows() const;
    // The text (as typed) to the front of its history and drop-down list.
    void update_history(int history);
    // 0 find next, 1 replace one, 2 replace all.
    void run(int action);

    c_find* find_ = nullptr;
    t_dialog_rect* rect_ = nullptr;
    bool placed_ = false;
};
