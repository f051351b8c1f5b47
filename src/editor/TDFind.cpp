/*
 * Builds the find dialog and moves settings between its controls and the c_find object given to
 * setup. setup copies the object's flags, histories and texts into the controls. run copies them
 * back through take_controls, calls the editor's callback for find next, replace one or replace
 * all, and then moves the texts it used to the front of their histories. The word list commands
 * change the object's pairs and make the same change to the tree rows, so row i always shows pair
 * i. The stored rectangle places the dialog on its first show and receives the dialog's geometry
 * each time it closes.
 */
#include "editor/TDFind.h"

#include "editor/TDSimpleFind1.h"
#include "editor/c_Vantrel2.h"
#include "foundation/c_strings4.h"
#include "platform/ui/ui_clipboard.h"
#include "platform/ui/ui_dialogs.h"
#include "platform/ui/ui_text.h"
#include "textengine/c_find.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace {

// Captions of the four match kinds, indexed by match_kind; k_kind_short holds the short column
// text for the same indexes.
const char* const k_kind_captions[4] = {"完全に一致する", "先頭と一致する", "末尾と一致する",
                                        "指定した文字列が含まれる"};
const char* const k_kind_short[4] = {"完全", "先頭", "末尾", "含む"};

// A history entry is read as a pointer and a length and turned into a Qt string.
QString history_entry(const c_strings4x& h, std::int32_t i) {
    return ui::to_qt(std::string_view(h.entry(i), static_cast<std::size_t>(h.entry_length(i))));
}

// Replaces the drop-down entries with the history in its stored order and keeps the typed text,
// which clear() would otherwise wipe. A null history leaves the list empty.
void fill_history(QComboBox& box, const c_strings4x* history) {
    const QString typed = box.currentText();
    box.clear();
    if (history)
        for (std::int32_t i = 0; i < history->count(); ++i)
            box.addItem(history_entry(*history, i));
    box.setEditText(typed);
}

} // namespace

TDFind::TDFind(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TDFind"));
    setWindowTitle(ui::u8("文字列の検索"));
    setWindowFlag(Qt::Tool);
    setSizeGripEnabled(true);
    // Helper lambdas give each control its object name and the settings shared by controls of that
    // kind.
    auto check = [this](const char* name, const char* caption) {
        auto* box = new QCheckBox(ui::u8(caption), this);
        box->setObjectName(QString::fromLatin1(name));
        return box;
    };
    auto combo = [this](const char* name) {
        auto* box = new QComboBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setEditable(true);
        // NoInsert keeps typed text out of the list, so entries come only from the find object's
        // histories through fill_history.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMinimumWidth(260);
        return box;
    };
    auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(ui::u8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        // Auto-default is off so that Enter goes to bt_find_next, the only default button, rather
        // than to whichever button has focus.
        b->setAutoDefault(false);
        return b;
    };

    auto* outer = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    outer->addLayout(left, 1);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet1, ui::u8("単"));
    PageControl1->addTab(TabSheet2, ui::u8("複"));
    left->addWidget(PageControl1, 1);

    // Page 単: the own pair's find text and the options the word list
    // entries start from.
    auto* single = new QVBoxLayout(TabSheet1);
    ed_find = combo("ed_find");
    ck_spacial0 = check("ck_spacial0", "特殊");
    auto* find_row = new QHBoxLayout;
    find_row->addWidget(new QLabel(ui::u8("検索する文字列"), TabSheet1));
    find_row->addWidget(ed_find, 1);
    find_row->addWidget(ck_spacial0);
    single->addLayout(find_row);
    auto* kinds = new QGroupBox(TabSheet1);
    auto* kinds_layout = new QVBoxLayout(kinds);
    // The radio buttons share one group box and are exclusive, so at most one match kind is
    // checked at a time.
    for (std::size_t i = 0; i < 4; ++i) {
        rd_kind[i] = new QRadioButton(ui::u8(k_kind_captions[i]), kinds);
        rd_kind[i]->setObjectName(QStringLiteral("rd_kind%1").arg(i));
        kinds_layout->addWidget(rd_kind[i]);
    }
    single->addWidget(kinds);
    ck_ignore = check("ck_ignore", "大文字／小文字を同一視する");
    ck_zenhan = check("ck_zenhan", "全角／半角を同一視する");
    single->addWidget(ck_ignore);
    single->addWidget(ck_zenhan);
    single->addStretch(1);

    // Page 複: the word list.
    auto* multi = new QVBoxLayout(TabSheet2);
    auto* tools = new QHBoxLayout;
    auto tool = [&](QToolButton*& b, const char* name, const char* caption) {
        b = new QToolButton(TabSheet2);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(ui::u8(caption));
        b->setToolTip(ui::u8(caption));
        tools->addWidget(b);
    };
    tool(sb_word_add, "sb_word_add", "追加");
    tool(sb_word_change, "sb_word_change", "変更");
    tool(sb_word_del, "sb_word_del", "削除");
    tool(sb_word_delall, "sb_word_delall", "クリア");
    tool(sb_word_copy, "sb_word_copy", "コピー");
    tool(sb_word_cut, "sb_word_cut", "切り取り");
    tool(sb_word_paste, "sb_word_paste", "貼り付け");
    tool(sb_word_load, "sb_word_load", "データファイルの読み込み");
    tool(sb_word_save, "sb_word_save", "データファイルの保存");
    tools->addStretch(1);
    multi->addLayout(tools);
    lv_word = new QTreeWidget(TabSheet2);
    lv_word->setObjectName(QStringLiteral("lv_word"));
    lv_word->setRootIsDecorated(false);
    lv_word->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lv_word->setContextMenuPolicy(Qt::CustomContextMenu);
    // Seven columns in the order show_word fills them: find text, its escape flag, match kind,
    // case, width, replace text and its escape flag.
    const std::pair<const char*, int> columns[] = {{"文字列", 150},  {"特殊", 70},   {"種別", 70},
                                                   {"大小文字", 80}, {"全半角", 70}, {"置換", 150},
                                                   {"特殊", 70}};
    QStringList headers;
    for (const auto& c : columns)
        headers << ui::u8(c.first);
    lv_word->setHeaderLabels(headers);
    for (int i = 0; i < 7; ++i)
        lv_word->setColumnWidth(i, columns[i].second);
    multi->addWidget(lv_word, 1);
    ck_replace_multi = check("ck_replace_multi", "それぞれで置換する");
    multi->addWidget(ck_replace_multi);

    pm_word = new QMenu(this);
    pm_word->setObjectName(QStringLiteral("pm_word"));
    // Each action is also added to the tree, so its shortcut works while the tree or its children
    // have focus, and not only from the pop-up menu.
    auto item = [this](QAction*& a, const char* name, const char* caption, QKeySequence key) {
        a = pm_word->addAction(ui::u8(caption));
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        lv_word->addAction(a);
    };
    item(pp_word_add, "pp_word_add", "追加", QKeySequence(Qt::Key_F1));
    item(pp_word_change, "pp_word_change", "変更", QKeySequence(Qt::Key_F2));
    item(pp_word_del, "pp_word_del", "削除", QKeySequence(Qt::Key_Delete));
    item(pp_word_selall, "pp_word_selall", "全て選択", QKeySequence(Qt::CTRL | Qt::Key_A));
    item(pp_word_copy, "pp_word_copy", "コピー", QKeySequence(Qt::CTRL | Qt::Key_C));
    item(pp_word_cut, "pp_word_cut", "切り取り", QKeySequence(Qt::CTRL | Qt::Key_X));
    item(pp_word_paste, "pp_word_paste", "貼り付け", QKeySequence(Qt::CTRL | Qt::Key_V));

    // The replace row, shared by both pages.
    auto* replace_row = new QHBoxLayout;
    ed_replace = combo("ed_replace");
    ck_spacial1 = check("ck_spacial1", "特殊");
    replace_row->addWidget(ed_replace, 1);
    replace_row->addWidget(ck_spacial1);
    left->addLayout(replace_row);
    ck_orient = check("ck_orient", "逆向き（上方向）へ検索する");
    ck_replace = check("ck_replace", "置換");
    left->addWidget(ck_orient);
    left->addWidget(ck_replace);

    auto* right = new QVBoxLayout;
    outer->addLayout(right);
    bt_find_next = button("bt_find_next", "次を検索");
    bt_find_next->setDefault(true);
    bt_replace = button("bt_replace", "置き換える");
    bt_replace_all = button("bt_replace_all", "全て置換");
    bt_close = button("bt_close", "閉じる");
    right->addWidget(bt_find_next);
    right->addWidget(bt_replace);
    right->addWidget(bt_replace_all);
    right->addStretch(1);
    right->addWidget(bt_close);

    // ck_replace only shows or hides the replace controls; it sets nothing in the find object.
    connect(ck_replace, &QCheckBox::toggled, this, [this](bool on) { show_replace_row(on); });
    connect(bt_find_next, &QPushButton::clicked, this, [this] { run(0); });
    connect(bt_replace, &QPushButton::clicked, this, [this] { run(1); });
    connect(bt_replace_all, &QPushButton::clicked, this, [this] { run(2); });
    connect(bt_close, &QPushButton::clicked, this, &QDialog::reject);

    connect(sb_word_add, &QToolButton::clicked, this, [this] { word_add(); });
    connect(pp_word_add, &QAction::triggered, this, [this] { word_add(); });
    connect(sb_word_change, &QToolButton::clicked, this, [this] { word_change(); });
    connect(pp_word_change, &QAction::triggered, this, [this] { word_change(); });
    // Double-clicking a row does the same as the change command.
    connect(lv_word, &QTreeWidget::itemDoubleClicked, this, [this] { word_change(); });
    connect(sb_word_del, &QToolButton::clicked, this, [this] { word_delete(); });
    connect(pp_word_del, &QAction::triggered, this, [this] { word_delete(); });
    connect(sb_word_delall, &QToolButton::clicked, this, [this] { word_clear(); });
    connect(pp_word_selall, &QAction::triggered, lv_word, &QTreeWidget::selectAll);
    connect(sb_word_copy, &QToolButton::clicked, this, [this] { word_copy(); });
    connect(pp_word_copy, &QAction::triggered, this, [this] { word_copy(); });
    connect(sb_word_cut, &QToolButton::clicked, this, [this] { word_cut(); });
    connect(pp_word_cut, &QAction::triggered, this, [this] { word_cut(); });
    connect(sb_word_paste, &QToolButton::clicked, this, [this] { word_paste(); });
    connect(pp_word_paste, &QAction::triggered, this, [this] { word_paste(); });
    connect(sb_word_load, &QToolButton::clicked, this, [this] { word_load(); });
    connect(sb_word_save, &QToolButton::clicked, this, [this] { word_save(); });
    connect(lv_word, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pm_word->popup(lv_word->viewport()->mapToGlobal(at)); });
}

// Keeps pointers to the find object and the rectangle, so both must stay alive while the dialog is
// in use. A match kind outside 0..3 is shown as 'anywhere' (3).
void TDFind::setup(c_find& find, t_dialog_rect& rect, int mode) {
    find_ = &find;
    rect_ = &rect;
    PageControl1->setCurrentIndex(find.list_mode ? 1 : 0);
    const int kind = find.match_kind >= 0 && find.match_kind < 4 ? find.match_kind : 3;
    rd_kind[static_cast<std::size_t>(kind)]->setChecked(true);
    ck_spacial0->setChecked(find.find_escapes);
    ck_spacial1->setChecked(find.replace_escapes);
    ck_ignore->setChecked(find.ignore_case);
    ck_zenhan->setChecked(find.ignore_width);
    ck_orient->setChecked(find.upward);
    ck_replace_multi->setChecked(find.replace_each);
    // The edit texts are cleared first so that fill_history keeps an empty typed text instead of
    // text left from an earlier setup; the object's own texts are set afterwards.
    ed_find->setEditText(QString());
    ed_replace->setEditText(QString());
    fill_history(*ed_find, find.find_history());
    fill_history(*ed_replace, find.replace_history());
    ed_find->setEditText(ui::to_qt(find.find_text()));
    ed_replace->setEditText(ui::to_qt(find.replace_text()));
    // Mode 1 opens with the replace controls shown; any other mode hides them.
    ck_replace->setChecked(mode == 1);
    show_replace_row(mode == 1);
    fill_words();
}

void TDFind::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The stored place wins over the place near the mouse, once.
    if (!placed_ && rect_ && rect_->valid && rect_->width > 0 && rect_->height > 0)
        setGeometry(rect_->left, rect_->top, rect_->width, rect_->height);
    // placed_ stays set after the first show, so later shows leave the placement alone.
    placed_ = true;
}

// Accept and reject both end in done, so the rectangle gets the latest geometry, marked valid,
// however the dialog is closed.
void TDFind::done(int result) {
    if (rect_) {
        const QRect g = geometry();
        *rect_ = t_dialog_rect{true, g.left(), g.top(), g.width(), g.height()};
    }
    QDialog::done(result);
}

void TDFind::show_replace_row(bool on) {
    ed_replace->setVisible(on);
    bt_replace->setVisible(on);
    bt_replace_all->setVisible(on);
    ck_spacial1->setVisible(on);
}

// Every flag is written even when there is nothing to search for, so the find object keeps the
// state of the controls after the message. On page 複 an empty pair list means nothing to search;
// on page 単 a non-zero return from set_find_text does.
int TDFind::take_controls(bool with_replace) {
    if (!find_) return 1;
    c_find& f = *find_;
    f.list_mode = PageControl1->currentIndex() == 1;
    f.replace_each = ck_replace_multi->isChecked();
    // If no radio button is checked, match_kind keeps its earlier value.
    for (std::size_t i = 0; i < 4; ++i)
        if (rd_kind[i]->isChecked()) f.match_kind = static_cast<int>(i);
    f.find_escapes = ck_spacial0->isChecked();
    f.replace_escapes = ck_spacial1->isChecked();
    f.ignore_case = ck_ignore->isChecked();
    f.ignore_width = ck_zenhan->isChecked();
    f.upward = ck_orient->isChecked();
    const bool nothing = f.list_mode ? f.pair_count() == 0
                                     : f.set_find_text(ui::to_sjis(ed_find->currentText())) != 0;
    // The replacement is the own one in both modes (replace one, and
    // replace all without replace each).
    if (with_replace) f.set_replace_text(ui::to_sjis(ed_replace->currentText()));
    if (nothing) {
        ui::message(this, windowTitle(), ui::u8("検索する文字列を設定してください。"));
        return 1;
    }
    return 0;
}

// When take_controls fails, which also shows its message, no callback runs and no history changes.
// Success also means find_ is set, which update_history relies on.
void TDFind::run(int action) {
    const bool with_replace = action != 0;
    if (take_controls(with_replace) != 0) return;
    // A callback that is not set is skipped, but the histories are still updated.
    const std::function<void()>& call = action == 0   ? on_find_next
                                        : action == 1 ? on_replace
                                                      : on_replace_all;
    if (call) {
        // The wait cursor is shown only while the callback runs.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        call();
        QApplication::restoreOverrideCursor();
    }
    // Find next and replace all record the find text, and both replace actions record the
    // replacement: action 1 updates only history 1, action 2 updates both.
    if (action != 1) update_history(0);
    if (with_replace) update_history(1);
}

// Looks for the typed text in the drop-down, exactly and case-sensitively. Index 0 means it is
// already first. A positive index moves that history entry to the front, and -1 adds the text as
// new. This relies on the drop-down matching the history index for index, which fill_history keeps
// true. The list is then refilled and entry 0, the text just used, is selected.
void TDFind::update_history(int history) {
    QComboBox& box = history == 0 ? *ed_find : *ed_replace;
    const QString typed = box.currentText();
    if (typed.isEmpty()) return;
    const int k = box.findText(typed, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (k == 0) return;
    if (k > 0) {
        find_->move_history_entry(history, k, 0);
    } else if (history == 0) {
        find_->add_find_history(ui::to_sjis(typed));
    } else {
        find_->add_replace_history(ui::to_sjis(typed));
    }
    fill_history(box, history == 0 ? find_->find_history() : find_->replace_history());
    box.setCurrentIndex(0);
}

// ---- word list

void TDFind::show_word(QTreeWidgetItem& row, const c_finddata& p) {
    // Flag columns show a word or stay empty, and a kind outside 0..3 shows the short name for
    // 'anywhere'.
    const QString same = ui::u8("同一視");
    const QString special = ui::u8("特殊");
    const int kind = p.match_kind >= 0 && p.match_kind < 4 ? p.match_kind : 3;
    row.setText(0, ui::to_qt(p.find_text()));
    row.setText(1, p.find_escapes ? special : QString());
    row.setText(2, ui::u8(k_kind_short[kind]));
    row.setText(3, p.ignore_case ? same : QString());
    row.setText(4, p.ignore_width ? same : QString());
    row.setText(5, ui::to_qt(p.replace_text()));
    row.setText(6, p.replace_escapes ? special : QString());
}

// Rebuilds every row from the pairs so that row i shows pair i. Commands that may change many
// pairs call this instead of editing single rows.
void TDFind::fill_words() {
    lv_word->clear();
    if (!find_) return;
    for (std::int32_t i = 0; i < find_->pair_count(); ++i)
        show_word(*new QTreeWidgetItem(lv_word), *find_->pair(i));
}

// Row indexes come back in ascending order; word_delete depends on that to remove rows from the
// end.
std::vector<int> TDFind::selected_rows() const {
    std::vector<int> rows;
    for (int i = 0; i < lv_word->topLevelItemCount(); ++i)
        if (lv_word->topLevelItem(i)->isSelected()) rows.push_back(i);
    return rows;
}

// Both the modal runner's result and the dialog's own result must report OK.
bool TDFind::edit_pair(c_finddata& pair, bool replace_shown) {
    TDSimpleFind1 d(this);
    d.setup(pair, replace_shown, find_->find_history(), find_->replace_history());
    const int r = ui::run_modal(d);
    return r == ui::k_ok && d.result() == QDialog::Accepted;
}

// A new pair starts from page 単's match kind, case option and width option. Returns -1 with no
// find object, 1 when the entry dialog is cancelled, and otherwise the result of add_pair.
int TDFind::word_add() {
    if (!find_) return -1;
    auto pair = std::make_unique<c_finddata>();
    for (std::size_t i = 0; i < 4; ++i)
        if (rd_kind[i]->isChecked()) pair->match_kind = static_cast<int>(i);
    pair->ignore_case = ck_ignore->isChecked();
    pair->ignore_width = ck_zenhan->isChecked();
    if (!edit_pair(*pair, ck_replace_multi->isChecked())) return 1;
    // The reference is taken before pair is moved away and is used only when add_pair returns 0.
    const c_finddata& shown = *pair;
    if (const int r = find_->add_pair(std::move(pair)); r != 0) return r;
    show_word(*new QTreeWidgetItem(lv_word), shown);
    return 0;
}

// Edits the current row's pair in place, always with the replace text shown, and redraws that row.
// Returns 1 when there is no current row, no pair at its index, or the edit is cancelled.
int TDFind::word_change() {
    if (!find_) return -1;
    QTreeWidgetItem* row = lv_word->currentItem();
    if (!row) return 1;
    c_finddata* pair = find_->pair(lv_word->indexOfTopLevelItem(row));
    if (!pair) return 1;
    if (!edit_pair(*pair, true)) return 1;
    show_word(*row, *pair);
    return 0;
}

void TDFind::word_delete() {
    if (!find_) return;
    const std::vector<int> rows = selected_rows();
    // From the end, so the indexes still to remove stay valid.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        // The pair and the row at the same index are removed together, so rows keep matching
        // pairs.
        find_->remove_pair(*it);
        delete lv_word->takeTopLevelItem(*it);
    }
}

void TDFind::word_clear() {
    if (!find_) return;
    find_->clear_list();
    lv_word->clear();
}

// Row indexes are converted to the find object's index type. The clipboard is changed only when
// list_text returns 0.
void TDFind::word_copy() {
    if (!find_) return;
    const std::vector<int> rows = selected_rows();
    if (rows.empty()) return;
    const std::vector<std::int32_t> indexes(rows.begin(), rows.end());
    std::string text;
    if (find_->list_text(indexes, false, text) == 0) ui::set_clipboard_text(text);
}

// Copy and delete both read the same selection, so the pairs removed are the ones copied.
void TDFind::word_cut() {
    if (selected_rows().empty()) return;
    word_copy();
    word_delete();
}

// The rows are rebuilt from the find object whatever load_list_text returns. Returns 1 when the
// clipboard text cannot be read.
int TDFind::word_paste() {
    if (!find_) return -1;
    std::string text;
    if (ui::clipboard_text(text) != 0) return 1;
    const int r = find_->load_list_text(text);
    fill_words();
    return r;
}

// Only the first chosen file is loaded. data_file is the start path of the file dialog and is
// updated only after a successful load.
int TDFind::word_load() {
    if (!find_) return -1;
    QStringList files;
    if (ui::choose_open_files(this, QString(), QStringLiteral("txt"),
                              ui::path_to_qt(find_->data_file), false, files) != ui::k_ok ||
        files.isEmpty())
        return 1;
    const std::string name = ui::path_to_sjis(files.front());
    const int r = find_->load_list_file(name.c_str());
    if (r == 0) find_->data_file = name;
    fill_words();
    return r;
}

// An empty list is not saved and gives 1, as does a cancelled or empty file choice; data_file
// changes only after a successful save.
int TDFind::word_save() {
    if (!find_ || find_->pair_count() == 0) return 1;
    QString file;
    if (ui::choose_save_file(this, QString(), QStringLiteral("txt"),
                             ui::path_to_qt(find_->data_file), file) != ui::k_ok ||
        file.isEmpty())
        return 1;
    const std::string name = ui::path_to_sjis(file);
    const int r = find_->save_list_file(name.c_str());
    if (r == 0) find_->data_file = name;
    return r;
}
