// The text editor window's form: it builds and holds the controls; the
// controller c_Vantrel2 does everything else.
#pragma once

#include <QMainWindow>
#include <array>
#include <memory>
#include <string>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class c_textbox;
class QProgressBar;
class QStatusBar;
class QTimer;
class QToolBar;
class QToolButton;
class c_Vantrel2;
class c_formctrl;
class c_updown;

class TWVantrel2 : public QMainWindow {
  public:
    explicit TWVantrel2(QWidget* parent = nullptr);
    ~TWVantrel2() override;

    // Makes a new controller (replacing an earlier one) and opens the window
    // on the file (empty: a new text): the controller's result.
    int open(c_formctrl& main, const std::string& file);
    c_Vantrel2* controller() const { return controller_.get(); }

    // The family to use for a font name: the name when it is installed, else
    // the installed Japanese fixed-pitch family (fontconfig has no alias for
    // the Windows names), else the system's fixed font.
    static QString usable_family(const QString& name);

    // Main menu.
    QMenu* mml_file = nullptr;
    QMenu* mml_edit = nullptr;
    QMenu* mml_find = nullptr;
    QMenu* mml_setting = nullptr;
    QMenu* mml_view = nullptr;
    QMenu* mml_help = nullptr;
    QAction* mm_open = nullptr;
    QAction* mm_save = nullptr;
    QAction* mm_save_as = nullptr;
    QAction* mm_close = nullptr;
    QAction* mm_undo = nullptr;
    QAction* mm_selall = nullptr;
    QAction* mm_copy = nullptr;
    QAction* mm_cut = nullptr;
    QAction* mm_paste = nullptr;
    QAction* mm_find = nullptr;
    QAction* mm_find_next = nullptr;
    QAction* mm_find_before = nullptr;
    QAction* mm_replace = nullptr;
    QAction* mm_font = nullptr;
    QAction* mm_property = nullptr;
    QAction* mm_show_parent = nullptr;
    QAction* mm_help = nullptr;

    // Pop-up menu of the text box.
    QMenu* PopupMenu1 = nullptr;
    QMenu* pm_edit = nullptr;
    QMenu* pm_find = nullptr;
    QMenu* pm_kanji = nullptr;
    QAction* pp_selline = nullptr;
    QAction* pp_selall = nullptr;
    QAction* pp_undo = nullptr;
    QAction* pp_copy = nullptr;
    QAction* pp_cut = nullptr;
    QAction* pp_paste = nullptr;
    QAction* pp_find = nullptr;
    QAction* pp_find_next = nullptr;
    QAction* pp_find_before = nullptr;
    QAction* pp_replace = nullptr;
    QAction* pp_ime_off = nullptr;
    QAction* pp_ime_on = nullptr;
    QAction* pp_ime_exchange = nullptr;
    QAction* pp_font = nullptr;
    QAction* pp_property = nullptr;

    // Tool bar.
    QToolBar* ToolBar1 = nullptr;
    QToolButton* tb_open = nullptr;
    QToolButton* tb_save = nullptr;
    QToolButton* tb_save_as = nullptr;
    QToolButton* tb_font = nullptr;
    QToolButton* tb_property = nullptr;
    QToolButton* tb_selall = nullptr;
    QToolButton* tb_copy = nullptr;
    QToolButton* tb_cut = nullptr;
    QToolButton* tb_paste = nullptr;
    QToolButton* tb_find = nullptr;
    QToolButton* tb_find_before = nullptr;
    QToolButton* tb_find_next = nullptr;
    QToolButton* tb_replace = nullptr;
    QToolButton* tb_wordwrap = nullptr;
    QToolButton* tb_readonly = nullptr;
    QToolButton* tb_undo = nullptr;

    // Scroll panel.
    QWidget* Panel_scroll = nullptr;
    QToolButton* sb_top = nullptr;
    QToolButton* sb_bottom = nullptr;
    QToolButton* sb_page_up = nullptr;
    QToolButton* sb_page_down = nullptr;
    QToolButton* sb_half_page_up = nullptr;
    QToolButton* sb_half_page_down = nullptr;
    QToolButton* sb_some_line_up = nullptr;
    QToolButton* sb_some_line_down = nullptr;
    QLineEdit* ed_some_line = nullptr;
    c_updown* ud_some_line = nullptr;
    QToolButton* sb_up = nullptr;
    QToolButton* sb_down = nullptr;
    QToolButton* sb_color_fg = nullptr;
    QToolButton* sb_color_bg = nullptr;
    QCheckBox* ck_timer = nullptr;
    QComboBox* cb_timer = nullptr;
    QLineEdit* ed_timer = nullptr;
    c_updown* ud_timer = nullptr;

    // Operation panel.
    QWidget* Panel_operation = nullptr;
    QButtonGroup* range_group = nullptr;
    QToolButton* tb_select = nullptr;
    QToolButton* tb_all = nullptr;
    QToolButton* sb_kugyo = nullptr;
    QToolButton* sb_kugyo2 = nullptr;
    QToolButton* sb_trim = nullptr;
    QToolButton* sb_sameline = nullptr;
    QToolButton* sb_ewbun_eng = nullptr;
    QToolButton* sb_ewbun_jpn = nullptr;
    QToolButton* sb_insrt_head = nullptr;
    QToolButton* sb_insrt_rear = nullptr;
    QToolButton* sb_colmn = nullptr;
    QToolButton* sb_bigSmall = nullptr;
    QToolButton* sb_smallBig = nullptr;
    QToolButton* sb_zenHan = nullptr;
    QToolButton* sb_hanZen = nullptr;
    QToolButton* sb_htmltxt = nullptr;
    QToolButton* sb_eibun = nullptr;

    // The text box.
    c_textbox* Editer = nullptr;

    // Status line: progress bar, then the hint, search-text and result panes.
    QStatusBar* StatusBar1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    std::array<QLabel*, 3> status_panes{};

    QTimer* Timer1 = nullptr;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    std::unique_ptr<c_Vantrel2> controller_;
};
