// The main frame's form: it holds the controls; its controller c_exectrl
// does everything else.
#pragma once

#include <QMainWindow>
#include <memory>

class QAction;
class QMenu;
class QPushButton;
class QToolButton;
class QTreeWidget;
class c_exectrl;

class TMainForm : public QMainWindow {
    Q_OBJECT
  public:
    // Builds the controls and the controller; args are the command-line
    // arguments after the program name.
    explicit TMainForm(const QStringList& args, QWidget* parent = nullptr);
    ~TMainForm() override;

    c_exectrl& controller() { return *controller_; }

    // Main menu.
    QAction* mm_win_new = nullptr;
    QAction* mm_fileopen = nullptr;
    QAction* mm_win_close_all = nullptr;
    QAction* mm_close = nullptr;
    QAction* mm_change_dataPath = nullptr;
    QAction* mm_linkDataAndIni = nullptr;
    QAction* mm_help = nullptr;
    QAction* mm_help_file = nullptr;
    QAction* mm_about = nullptr;
    // Pop-up menu of the window list.
    QMenu* PopupMenu1 = nullptr;
    QAction* pp_win_selall = nullptr;
    QAction* pp_win_nosel = nullptr;
    QAction* pp_win_close = nullptr;
    QAction* pp_win_hide = nullptr;
    QAction* pp_win_show = nullptr;
    QAction* pp_win_hide_all = nullptr;
    QAction* pp_win_show_all = nullptr;
    QAction* pp_win_close_all = nullptr;
    // Speed buttons.
    QToolButton* sb_win_new = nullptr;
    QToolButton* sb_fileopen = nullptr;
    QToolButton* sb_win_close_all = nullptr;
    QToolButton* sb_help = nullptr;
    QToolButton* sb_about = nullptr;
    QToolButton* sb_win_selall = nullptr;
    QToolButton* sb_win_close = nullptr;
    QToolButton* sb_win_hide = nullptr;
    QToolButton* sb_win_show = nullptr;
    QToolButton* sb_win_hide_all = nullptr;
    QToolButton* sb_win_show_all = nullptr;
    // The window list and its panels.
    QWidget* Panel_win = nullptr;
    QTreeWidget* lv_win = nullptr;
    QPushButton* Panel_button = nullptr;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    std::unique_ptr<c_exectrl> controller_;
};
