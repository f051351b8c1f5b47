/*
 * Builds the main frame window: a menu bar, a fixed tool bar of flat buttons, a window list
 * filling the centre above a thin toggle button, and a pop-up menu for that list. Each control is
 * created here and kept in a public member of the form. The c_exectrl controller is made last; it
 * connects the controls, fills the list and runs the program's windows. Closing or destroying the
 * frame first closes the registered windows through the controller.
 */
#include "frame/TMainForm.h"

#include "frame/c_exectrl.h"
#include "platform/ui/ui_text.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Creates an action owned by owner, with its caption converted by ui::u8 and its object name set
// to name; an empty key sequence leaves the action without a shortcut.
QAction* make_action(QObject* owner, const char* name, const char* caption,
                     const QKeySequence& keys = {}) {
    auto* a = new QAction(ui::u8(caption), owner);
    a->setObjectName(QString::fromLatin1(name));
    if (!keys.isEmpty()) a->setShortcut(keys);
    return a;
}

// Creates an auto-raised tool button, which looks flat until the pointer is over it, with the same
// naming and caption conversion as make_action.
QToolButton* make_button(QWidget* owner, const char* name, const char* caption) {
    auto* b = new QToolButton(owner);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(ui::u8(caption));
    b->setAutoRaise(true);
    return b;
}

} // namespace

TMainForm::TMainForm(const QStringList& args, QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Vantrel2"));

    mm_win_new =
        make_action(this, "mm_win_new", "新規作成(&N)", QKeySequence(Qt::CTRL | Qt::Key_N));
    mm_fileopen = make_action(this, "mm_fileopen", "データファイルを開く(&O)",
                              QKeySequence(Qt::CTRL | Qt::Key_O));
    mm_win_close_all = make_action(this, "mm_win_close_all", "全て閉じる");
    mm_close = make_action(this, "mm_close", "終了(&X)", QKeySequence(Qt::CTRL | Qt::Key_W));
    mm_change_dataPath = make_action(this, "mm_change_dataPath", "データフォルダの変更");
    mm_linkDataAndIni =
        make_action(this, "mm_linkDataAndIni", "データファイル毎に設定ファイルを作成する");
    mm_linkDataAndIni->setCheckable(true);
    mm_help = make_action(this, "mm_help", "ヘルプ");
    mm_help_file = make_action(this, "mm_help_file", "ヘルプファイルの変更");
    mm_about = make_action(this, "mm_about", "バージョン情報(&A)...");

    QMenu* file = menuBar()->addMenu(ui::u8("ファイル(&F)"));
    file->addActions({mm_win_new, mm_fileopen, mm_win_close_all});
    file->addSeparator();
    file->addAction(mm_close);
    QMenu* settings = menuBar()->addMenu(ui::u8("設定(&S)"));
    settings->addActions({mm_change_dataPath, mm_linkDataAndIni, mm_help_file});
    QMenu* help = menuBar()->addMenu(ui::u8("ヘルプ(&H)"));
    help->addActions({mm_help, mm_about});

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setMovable(false);
    addToolBar(bar);
    sb_win_new = make_button(bar, "sb_win_new", "新規作成");
    sb_fileopen = make_button(bar, "sb_fileopen", "開く");
    sb_win_close_all = make_button(bar, "sb_win_close_all", "全て閉じる");
    sb_win_selall = make_button(bar, "sb_win_selall", "全て選択");
    sb_win_close = make_button(bar, "sb_win_close", "閉じる");
    sb_win_hide = make_button(bar, "sb_win_hide", "隠す");
    sb_win_show = make_button(bar, "sb_win_show", "表示");
    sb_win_hide_all = make_button(bar, "sb_win_hide_all", "全て隠す");
    sb_win_show_all = make_button(bar, "sb_win_show_all", "全て表示");
    sb_help = make_button(bar, "sb_help", "ヘルプ");
    sb_about = make_button(bar, "sb_about", "バージョン情報");
    for (QToolButton* b :
         {sb_win_new, sb_fileopen, sb_win_close_all, sb_win_selall, sb_win_close, sb_win_hide,
          sb_win_show, sb_win_hide_all, sb_win_show_all, sb_help, sb_about})
        bar->addWidget(b);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Panel_win = new QWidget(central);
    Panel_win->setObjectName(QStringLiteral("Panel_win"));
    auto* panel_layout = new QVBoxLayout(Panel_win);
    panel_layout->setContentsMargins(0, 0, 0, 0);
    lv_win = new QTreeWidget(Panel_win);
    lv_win->setObjectName(QStringLiteral("lv_win"));
    lv_win->setRootIsDecorated(false);
    lv_win->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lv_win->setSelectionBehavior(QAbstractItemView::SelectRows);
    lv_win->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lv_win->setContextMenuPolicy(Qt::CustomContextMenu);
    panel_layout->addWidget(lv_win);
    // Stretch factor 1 gives the list panel all the height that the toggle button below does not
    // take.
    layout->addWidget(Panel_win, 1);
    Panel_button = new QPushButton(central);
    Panel_button->setObjectName(QStringLiteral("Panel_button"));
    Panel_button->setFlat(true);
    // This ten-pixel flat button under the list is the control that shows and hides the list
    // panel; the controller connects it to toggle_window_list.
    Panel_button->setFixedHeight(10);
    layout->addWidget(Panel_button);
    setCentralWidget(central);

    // Parented to the list, so the pop-up and its actions belong to the list widget.
    PopupMenu1 = new QMenu(lv_win);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    pp_win_selall =
        make_action(PopupMenu1, "pp_win_selall", "全て選択", QKeySequence(Qt::CTRL | Qt::Key_A));
    pp_win_nosel = make_action(PopupMenu1, "pp_win_nosel", "選択解除");
    pp_win_close = make_action(PopupMenu1, "pp_win_close", "閉じる");
    pp_win_hide = make_action(PopupMenu1, "pp_win_hide", "隠す");
    pp_win_show = make_action(PopupMenu1, "pp_win_show", "表示する");
    pp_win_hide_all = make_action(PopupMenu1, "pp_win_hide_all", "全て隠す");
    pp_win_show_all = make_action(PopupMenu1, "pp_win_show_all", "全て表示");
    pp_win_close_all = make_action(PopupMenu1, "pp_win_close_all", "全て閉じる");
    PopupMenu1->addActions({pp_win_selall, pp_win_nosel, pp_win_close, pp_win_hide, pp_win_show,
                            pp_win_hide_all, pp_win_show_all, pp_win_close_all});
    // Shortcuts of the pop-up work while the list has the focus.
    lv_win->addActions(PopupMenu1->actions());
    // Only select-all is limited to the focused list, so its Ctrl+A does not act on the list while
    // another widget of the frame has the focus.
    pp_win_selall->setShortcutContext(Qt::WidgetShortcut);
    connect(lv_win, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(lv_win->viewport()->mapToGlobal(at)); });

    resize(400, 400);
    // The controller is made last because its constructor reads and connects the controls above,
    // sets up the list columns and may open editor windows at once.
    controller_ = std::make_unique<c_exectrl>(*this, args);
}

TMainForm::~TMainForm() {
    if (controller_) {
        // A frame that goes without being closed still takes its windows
        // with it, each with its own close handling.
        controller_->close_windows(false);
        // shutdown saves the frame and system settings once; a second call, such as the one in the
        // controller's own destructor, does nothing.
        controller_->shutdown();
    }
    // Reset in the body, so the controller is destroyed while the form's child controls still
    // exist.
    controller_.reset();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // Every registered window is asked to close before the frame accepts its own close; the
    // settings are saved by shutdown, not here.
    controller_->close_windows(false);
    event->accept();
}
