/*
 * Accepts drags on one registered widget through an event filter, taking only drags whose data
 * carries a local file URL. On a drop it builds a list entry whose children each get a full path,
 * a split and an entry type; children that fail any step are removed, and the list reaches the
 * handler only when some child remains. The destructor calls revoke.
 */
#include "editor/c_filedrop.h"

#include "explorer/c_pathtree.h"
#include "platform/ui/ui_text.h"

#include <QAbstractScrollArea>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {

// Null data or data without URLs gives false.
bool has_local_files(const QMimeData* data) {
    if (!data || !data->hasUrls()) return false;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) return true;
    return false;
}

} // namespace

c_filedrop::c_filedrop(t_handler handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)) {}

c_filedrop::~c_filedrop() {
    revoke();
}

int c_filedrop::register_target(QWidget* widget) {
    if (!widget) return -1;
    // One target at a time; revoke clears it so another can be registered.
    if (target_) return -2;
    // A scroll area's mouse events reach its viewport, so the filter and drop acceptance go there.
    auto* area = qobject_cast<QAbstractScrollArea*>(widget);
    target_ = area ? area->viewport() : widget;
    widget->setAcceptDrops(true);
    target_->setAcceptDrops(true);
    target_->installEventFilter(this);
    return 0;
}

void c_filedrop::revoke() {
    if (target_) target_->removeEventFilter(this);
    target_ = nullptr;
}

std::unique_ptr<c_pathtree> c_filedrop::entries_of(const QMimeData* data) {
    if (!has_local_files(data)) return nullptr;
    auto list = std::make_unique<c_pathtree>();
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) continue;
        const std::string path = ui::path_to_sjis(url.toLocalFile());
        c_pathtree* entry = list->add_new_child();
        if (!entry) continue;
        if (entry->set_full_path(path) != 0 || entry->split() != 0 ||
            entry->determine_entry_type() < 0)
            list->remove_child(entry);
    }
    list->rebuild_index();
    if (list->child_count() == 0) return nullptr;
    return list;
}

bool c_filedrop::eventFilter(QObject* watched, QEvent* event) {
    if (watched != target_) return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so this cast fits both cases.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        // Returning false leaves other drags, such as text moved inside the box, to the widget.
        if (!has_local_files(drag->mimeData())) return false;
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!has_local_files(drop->mimeData())) return false;
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // The list is destroyed at the end of this statement, so the handler must not keep it.
        if (auto list = entries_of(drop->mimeData()); list && handler_) handler_(*list);
        return true;
    }
    default:
        return false;
    }
}
