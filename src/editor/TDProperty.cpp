/*
 * Shows a file's path parts, its size and three times as a two-column list, and copies the chosen
 * values to the clipboard. set_file clears the rows and refills them through add_row, which keeps
 * each value's original bytes beside the displayed text. selected_values reads those bytes back,
 * so a copy returns the system text rather than a converted form of what is shown. Copy and
 * select-all work from the context menu and from their shortcuts on the list.
 */
#include "editor/TDProperty.h"

#include "explorer/c_path.h"
#include "explorer/time_format.h"
#include "platform/ui/ui_clipboard.h"
#include "platform/ui/ui_text.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdio>

namespace {

// Item data role under which each row keeps its raw value bytes; it keeps the displayed text and
// the copied text apart.
constexpr int k_value_role = Qt::UserRole;
// Date, Japanese weekday, 午前/午後, hour and minute: 2005/03/07(月)午前09:05
constexpr t_time_format k_property_time_format{1, 1, 1, 3, 3, 1, 1, 0, 0, 1};

// Formats one time with the fixed property layout and returns the text.
std::string time_text(const c_time* time) {
    std::string out;
    format_time(time, k_property_time_format, out);
    return out;
}

} // namespace

TDProperty::TDProperty(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TDProperty"));
    resize(600, 240);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    // Several rows can be selected at once, and selected_values joins them.
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setHeaderLabels({QStringLiteral("KeyWord"), QStringLiteral("Value")});
    ListView1->header()->resizeSection(0, 150);
    ListView1->header()->resizeSection(1, 500);
    layout->addWidget(ListView1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    pp_copy = PopupMenu1->addAction(ui::u8("コピー(&C)"));
    pp_copy->setObjectName(QStringLiteral("pp_copy"));
    pp_copy->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    pp_selall = PopupMenu1->addAction(ui::u8("全て選択"));
    pp_selall->setObjectName(QStringLiteral("pp_selall"));
    pp_selall->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    // The shortcuts work while the list has the focus, not only in the menu.
    for (QAction* a : {pp_copy, pp_selall}) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        ListView1->addAction(a);
    }
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The request position is in viewport coordinates, so it is mapped from the viewport, not
        // from the list, before the menu pops up.
        PopupMenu1->popup(ListView1->viewport()->mapToGlobal(at));
    });
    connect(pp_copy, &QAction::triggered, this, [this] {
        // With nothing selected the clipboard keeps its contents instead of being set to an empty
        // string.
        if (!ListView1->selectedItems().isEmpty()) ui::set_clipboard_text(selected_values());
    });
    connect(pp_selall, &QAction::triggered, ListView1, &QTreeWidget::selectAll);
}

void TDProperty::add_row(const char* keyword_utf8, const std::string& value, bool is_path) {
    auto* row = new QTreeWidgetItem(ListView1);
    row->setText(0, ui::u8(keyword_utf8));
    row->setText(1, is_path ? ui::path_to_qt(value) : ui::to_qt(value));
    // The exact bytes are stored because the displayed text went through a path or text
    // conversion.
    row->setData(1, k_value_role, QByteArray(value.data(), static_cast<qsizetype>(value.size())));
}

int TDProperty::set_file(const std::string& path) {
    ListView1->clear();
    c_path2 entry;
    // The list was already cleared, so a path that cannot be set or split leaves it empty.
    if (entry.set_full_path(path) != 0 || entry.split() != 0) return -1;
    // A file that is gone still shows its name; its size and times stay empty.
    const bool facts = entry.read_facts() == 0;
    add_row("FullPath", entry.full_path(), true);
    add_row("Path", entry.folder_part(), true);
    add_row("FileName", entry.name_part(), true);
    char size[64];
    // A kilobyte count of 2 and a size of 2048 bytes give "2K(2048)"; 64 bytes hold two 64-bit
    // numbers with room to spare.
    std::snprintf(size, sizeof size, "%lldK(%lld)", static_cast<long long>(entry.size_kb()),
                  static_cast<long long>(entry.size()));
    add_row("サイズ", facts ? std::string(size) : std::string(), false);
    add_row("更新日時", time_text(entry.last_write_time()), false);
    add_row("作成日時", time_text(entry.creation_time()), false);
    add_row("アクセス日時", time_text(entry.last_access_time()), false);
    return 0;
}

std::string TDProperty::selected_values() const {
    std::string out;
    int taken = 0;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = ListView1->topLevelItem(i);
        if (!row->isSelected()) continue;
        // taken counts the rows before this one, so the LF goes between values and never before
        // the first.
        if (taken++ > 0) out += '\n';
        QByteArray value = row->data(1, k_value_role).toByteArray();
        out.append(value.constData(), static_cast<std::size_t>(value.size()));
    }
    // Rows come in list order, not selection order: selecting rows a and c gives a, LF, c, LF,
    // while a single row gives just its value.
    if (taken > 1) out += '\n';
    return out;
}
