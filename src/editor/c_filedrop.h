// The drop receiver of single-control windows: files dropped on the control
// (text/uri-list) reach the owner's handler as an entry list. Other drags
// (text moved inside a text box, text from other programs) pass by.
#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QMimeData;
class QWidget;
class c_pathtree;

class c_filedrop : public QObject {
  public:
    // Gets the dropped entries as the children of a list entry, which is
    // destroyed after the call.
    using t_handler = std::function<void(c_pathtree& list)>;

    explicit c_filedrop(t_handler handler, QObject* parent = nullptr);
    ~c_filedrop() override;

    // Takes drops on the widget (on its viewport for a scroll area): 0; -1
    // no widget; -2 already registered on one.
    int register_target(QWidget* widget);
    void revoke();
    QWidget* target() const { return target_; }

    // The local files and folders of the drag data as entries with their
    // entry types; names that do not exist are skipped. Null when none is
    // left.
    static std::unique_ptr<c_pathtree> entries_of(const QMimeData* data);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    t_handler handler_;
    QWidget* target_ = nullptr;
};
