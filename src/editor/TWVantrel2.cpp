/*
 * Builds the main window of a simple text-processing tool and hands its behavior to a c_Vantrel2
 * controller. The constructor only creates and lays out widgets: menus, a pop-up menu, a toolbar,
 * a scroll panel on the left, the text box in the middle, an operation panel on the right, a
 * status line and a timer. All of them are reachable through public fields. open creates the
 * controller and gives it this window; the controller is told closing() when the window is opened
 * again, accepts a close, or is destroyed. usable_family chooses the editor's font face.
 */
#include "editor/TWVantrel2.h"

#include "editor/c_textbox.h"

#include "editor/c_Vantrel2.h"
#include "editor/c_updown.h"
#include "platform/ui/ui_text.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The preferred editor font; usable_family replaces it when it is not installed.
const char* const k_default_font_utf8 = "ＭＳ ゴシック";
// This pixel size is used both for the editor font and for measuring faces in looks_fixed, so both
// see the same glyph metrics.
constexpr int k_default_font_pixels = 12;

// Adds a captioned action to a menu; a null shortcut leaves the action without a key.
QAction* add_action(QMenu* menu, const char* name, const char* caption, const char* shortcut) {
    QAction* a = menu->addAction(ui::u8(caption));
    a->setObjectName(QString::fromLatin1(name));
    if (shortcut) a->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
    return a;
}

QToolButton* add_button(QWidget* parent, QBoxLayout* layout, const char* name,
                        const char* caption) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(ui::u8(caption));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The button takes no focus, so clicking a panel button leaves the keyboard focus where it
    // was.
    b->setFocusPolicy(Qt::NoFocus);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A null layout lets the caller place the button itself, as is done for the range buttons.
    if (layout) layout->addWidget(b);
    return b;
}

QToolButton* add_tool(QToolBar* bar, const char* name, const char* caption) {
    QToolButton* b = add_button(bar, nullptr, name, caption);
    // Toolbar buttons keep their natural width instead of the expanding width of the panel
    // buttons.
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    bar->addWidget(b);
    return b;
}

// Equal advances for narrow and wide letters: a fixed-pitch face, also for
// the "dual width" Japanese faces that fontconfig does not call monospace.
bool looks_fixed(const QString& family) {
    QFont f(family);
    f.setPixelSize(k_default_font_pixels);
    QFontMetrics m(f);
    // Only Latin letters are measured. A proportional face, with 'i' narrower than 'M', fails at
    // the first pair.
    return m.horizontalAdvance(QLatin1Char('i')) == m.horizontalAdvance(QLatin1Char('M')) &&
           m.horizontalAdvance(QLatin1Char('.')) == m.horizontalAdvance(QLatin1Char('W'));
}

} // namespace

QString TWVantrel2::usable_family(const QString& name) {
    // An installed name is used as given; an empty or unknown name takes the fallback.
    if (!name.isEmpty() && QFontDatabase::hasFamily(name)) return name;
    // Computed the first time a fallback is needed and kept for the life of the process: the first
    // non-private Japanese family that passes looks_fixed, or else the system's fixed font. Fonts
    // installed later are not seen.
    static const QString fallback = [] {
        const QStringList families = QFontDatabase::families(QFontDatabase::Japanese);
        for (const QString& family : families)
            if (!QFontDatabase::isPrivateFamily(family) && looks_fixed(family)) return family;
        return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    }();
    return fallback;
}

// The pop-up actions must exist before the text box is built, because some of them are added to
// it.
TWVantrel2::TWVantrel2(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("TWVantrel2"));
    setWindowTitle(ui::u8("簡易テキスト加工"));
    resize(600, 400);

    // Main menu.
    QMenuBar* bar = menuBar();
    mml_file = bar->addMenu(ui::u8("ファイル(&F)"));
    mm_open = add_action(mml_file, "mm_open", "開く(&O)...", "Ctrl+O");
    mm_save = add_action(mml_file, "mm_save", "上書き保存(&S)", "Ctrl+S");
    mm_save_as = add_action(mml_file, "mm_save_as", "名前をつけて保存(&A)...", "Ctrl+Shift+S");
    mml_file->addSeparator();
    mm_close = add_action(mml_file, "mm_close", "終了(&W)", "Ctrl+W");
    mml_edit = bar->addMenu(ui::u8("編集(&E)"));
    mm_undo = add_action(mml_edit, "mm_undo", "元に戻す(&U)", "Ctrl+Z");
    mml_edit->addSeparator();
    mm_selall = add_action(mml_edit, "mm_selall", "全て選択(&A)", "Ctrl+A");
    mm_copy = add_action(mml_edit, "mm_copy", "コピー(&C)", "Ctrl+C");
    mm_cut = add_action(mml_edit, "mm_cut", "切り取り(&X)", "Ctrl+X");
    mm_paste = add_action(mml_edit, "mm_paste", "貼り付け(&V)", "Ctrl+V");
    mml_find = bar->addMenu(ui::u8("検索(&G)"));
    mm_find = add_action(mml_find, "mm_find", "検索(&F)...", "Ctrl+F");
    mm_find_next = add_action(mml_find, "mm_find_next", "次を検索(&N)", "Ctrl+G");
    mm_find_before = add_action(mml_find, "mm_find_before", "前に検索(&B)", "Ctrl+K");
    mm_replace = add_action(mml_find, "mm_replace", "置換(&R)...", "Ctrl+R");
    mml_setting = bar->addMenu(ui::u8("設定(&S)"));
    mm_font = add_action(mml_setting, "mm_font", "フォント(&F)", "Ctrl+T");
    mml_view = bar->addMenu(ui::u8("表示(&W)"));
    mm_property = add_action(mml_view, "mm_property", "プロパティ(&I)", "Ctrl+I");
    mm_show_parent = add_action(mml_view, "mm_show_parent", "親ウィンドウの表示(&P)", "F11");
    mml_help = bar->addMenu(ui::u8("ヘルプ(&H)"));
    mm_help = add_action(mml_help, "mm_help", "ヘルプ(&H)", "F12");
    mml_file->setObjectName(QStringLiteral("mml_file"));
    mml_edit->setObjectName(QStringLiteral("mml_edit"));
    mml_find->setObjectName(QStringLiteral("mml_find"));
    mml_setting->setObjectName(QStringLiteral("mml_setting"));
    mml_view->setObjectName(QStringLiteral("mml_view"));
    mml_help->setObjectName(QStringLiteral("mml_help"));

    // Pop-up menu.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    pp_selline = add_action(PopupMenu1, "pp_selline", "行選択", "Ctrl+L");
    pp_selall = add_action(PopupMenu1, "pp_selall", "全て選択", "Ctrl+A");
    pm_edit = PopupMenu1->addMenu(ui::u8("編集"));
    pm_edit->setObjectName(QStringLiteral("pm_edit"));
    pp_undo = add_action(pm_edit, "pp_undo", "元に戻す(&U)", "Ctrl+Z");
    pp_copy = add_action(pm_edit, "pp_copy", "コピー(&C)", "Ctrl+C");
    pp_cut = add_action(pm_edit, "pp_cut", "切り取り(&T)", "Ctrl+X");
    pp_paste = add_action(pm_edit, "pp_paste", "貼り付け(&P)", "Ctrl+V");
    pm_find = PopupMenu1->addMenu(ui::u8("検索"));
    pm_find->setObjectName(QStringLiteral("pm_find"));
    pp_find = add_action(pm_find, "pp_find", "検索(&F)...", "Ctrl+F");
    pp_find_next = add_action(pm_find, "pp_find_next", "次を検索", "Ctrl+N");
    pp_find_before = add_action(pm_find, "pp_find_before", "前に検索", "Ctrl+U");
    pp_replace = add_action(pm_find, "pp_replace", "置換(&E)...", "Ctrl+R");
    pm_kanji = PopupMenu1->addMenu(ui::u8("漢字"));
    pm_kanji->setObjectName(QStringLiteral("pm_kanji"));
    pp_ime_off = add_action(pm_kanji, "pp_ime_off", "英数", "F1");
    pp_ime_on = add_action(pm_kanji, "pp_ime_on", "漢字", "F2");
    pp_ime_exchange = add_action(pm_kanji, "pp_ime_exchange", "再変換", "F3");
    pp_font = add_action(PopupMenu1, "pp_font", "フォント", "Ctrl+T");
    pp_property = add_action(PopupMenu1, "pp_property", "プロパティ", nullptr);

    // Tool bar.
    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    tb_open = add_tool(ToolBar1, "tb_open", "開く");
    tb_save = add_tool(ToolBar1, "tb_save", "保存");
    tb_save_as = add_tool(ToolBar1, "tb_save_as", "別名");
    ToolBar1->addSeparator();
    tb_font = add_tool(ToolBar1, "tb_font", "字体");
    tb_property = add_tool(ToolBar1, "tb_property", "情報");
    ToolBar1->addSeparator();
    tb_selall = add_tool(ToolBar1, "tb_selall", "全選");
    tb_copy = add_tool(ToolBar1, "tb_copy", "複写");
    tb_cut = add_tool(ToolBar1, "tb_cut", "切取");
    tb_paste = add_tool(ToolBar1, "tb_paste", "貼付");
    ToolBar1->addSeparator();
    tb_find = add_tool(ToolBar1, "tb_find", "検索");
    tb_find_before = add_tool(ToolBar1, "tb_find_before", "↑検");
    tb_find_next = add_tool(ToolBar1, "tb_find_next", "↓検");
    tb_replace = add_tool(ToolBar1, "tb_replace", "置換");
    ToolBar1->addSeparator();
    tb_wordwrap = add_tool(ToolBar1, "tb_wordwrap", "折返");
    // Word wrap starts on, as does Editer through set_word_wrap(true) below; change both together.
    tb_wordwrap->setCheckable(true);
    tb_wordwrap->setChecked(true);
    tb_readonly = add_tool(ToolBar1, "tb_readonly", "禁止");
    // The read-only button starts unchecked.
    tb_readonly->setCheckable(true);
    tb_undo = add_tool(ToolBar1, "tb_undo", "戻す");

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("Panel_client"));
    auto* columns = new QHBoxLayout(central);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);

    // Scroll panel.
    Panel_scroll = new QWidget(central);
    Panel_scroll->setObjectName(QStringLiteral("Panel_scroll"));
    Panel_scroll->setFixedWidth(48);
    auto* scroll = new QVBoxLayout(Panel_scroll);
    scroll->setContentsMargins(1, 1, 1, 1);
    scroll->setSpacing(1);
    sb_top = add_button(Panel_scroll, scroll, "sb_top", "￣");
    sb_bottom = add_button(Panel_scroll, scroll, "sb_bottom", "＿");
    sb_page_up = add_button(Panel_scroll, scroll, "sb_page_up", "▲");
    sb_page_down = add_button(Panel_scroll, scroll, "sb_page_down", "▼");
    sb_half_page_up = add_button(Panel_scroll, scroll, "sb_half_page_up", "△");
    sb_half_page_down = add_button(Panel_scroll, scroll, "sb_half_page_down", "▽");
    sb_some_line_up = add_button(Panel_scroll, scroll, "sb_some_line_up", "*↑");
    sb_some_line_down = add_button(Panel_scroll, scroll, "sb_some_line_down", "*↓");
    auto* some = new QHBoxLayout;
    some->setSpacing(0);
    ed_some_line = new QLineEdit(Panel_scroll);
    ed_some_line->setObjectName(QStringLiteral("ed_some_line"));
    ud_some_line = new c_updown(Panel_scroll);
    ud_some_line->setObjectName(QStringLiteral("ud_some_line"));
    // The up-down after the *↑ and *↓ buttons runs from 1 to 999 and starts at 3.
    ud_some_line->set_range(1, 999);
    ud_some_line->set_position(3);
    some->addWidget(ed_some_line);
    some->addWidget(ud_some_line);
    scroll->addLayout(some);
    sb_up = add_button(Panel_scroll, scroll, "sb_up", "↑");
    sb_down = add_button(Panel_scroll, scroll, "sb_down", "↓");
    sb_color_fg = add_button(Panel_scroll, scroll, "sb_color_fg", "前");
    sb_color_bg = add_button(Panel_scroll, scroll, "sb_color_bg", "後");
    ck_timer = new QCheckBox(ui::u8("自動"), Panel_scroll);
    ck_timer->setObjectName(QStringLiteral("ck_timer"));
    scroll->addWidget(ck_timer);
    cb_timer = new QComboBox(Panel_scroll);
    cb_timer->setObjectName(QStringLiteral("cb_timer"));
    for (const char* item : {"▲", "△", "*↑", "↑", "↓", "*↓", "▽", "▼"})
        cb_timer->addItem(ui::u8(item));
    // The items list the scroll buttons from the largest step up to the largest step down, so
    // index 5 is *↓.
    cb_timer->setCurrentIndex(5);
    scroll->addWidget(cb_timer);
    auto* timer_row = new QHBoxLayout;
    timer_row->setSpacing(0);
    ed_timer = new QLineEdit(Panel_scroll);
    ed_timer->setObjectName(QStringLiteral("ed_timer"));
    ud_timer = new c_updown(Panel_scroll);
    ud_timer->setObjectName(QStringLiteral("ud_timer"));
    // The interval up-down runs from 1 to 30 and starts at 5. Timer1 is created separately with
    // 5000 ms and is not started here.
    ud_timer->set_range(1, 30);
    ud_timer->set_position(5);
    timer_row->addWidget(ed_timer);
    timer_row->addWidget(ud_timer);
    scroll->addLayout(timer_row);
    // The stretch keeps the panel's controls packed at the top.
    scroll->addStretch(1);
    columns->addWidget(Panel_scroll);

    // The text box.
    Editer = new c_textbox(central);
    Editer->setObjectName(QStringLiteral("Editer"));
    // usable_family replaces a missing face, and the TypeWriter hint asks for a fixed-pitch face
    // when fonts are matched.
    QFont font(usable_family(ui::u8(k_default_font_utf8)));
    font.setPixelSize(k_default_font_pixels);
    font.setStyleHint(QFont::TypeWriter);
    Editer->setFont(font);
    Editer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The horizontal bar is off because lines start wrapped.
    Editer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Editer->set_word_wrap(true);
    // With the custom policy, only the request signal is emitted; no menu appears until a handler
    // shows one.
    Editer->setContextMenuPolicy(Qt::CustomContextMenu);
    // Enabled so that an input method can compose Japanese text in the box.
    Editer->setAttribute(Qt::WA_InputMethodEnabled, true);
    // The pop-up items without a twin in the main menu work by key as well.
    for (QAction* a :
         {pp_selline, pp_find_next, pp_find_before, pp_ime_off, pp_ime_on, pp_ime_exchange})
        Editer->addAction(a);
    // Stretch 1 gives the text box all the width left between the fixed 48- and 84-pixel side
    // panels.
    columns->addWidget(Editer, 1);

    // Operation panel.
    Panel_operation = new QWidget(central);
    Panel_operation->setObjectName(QStringLiteral("Panel_operation"));
    Panel_operation->setFixedWidth(84);
    auto* ops = new QVBoxLayout(Panel_operation);
    ops->setContentsMargins(1, 1, 1, 1);
    ops->setSpacing(1);
    auto* range = new QHBoxLayout;
    range->setSpacing(0);
    tb_select = add_button(Panel_operation, nullptr, "tb_select", "選択");
    tb_all = add_button(Panel_operation, nullptr, "tb_all", "全体");
    range_group = new QButtonGroup(this);
    range_group->setObjectName(QStringLiteral("range_group"));
    // Exclusive: checking one range button unchecks the other, and clicking the checked one does
    // not clear it.
    range_group->setExclusive(true);
    for (QToolButton* b : {tb_select, tb_all}) {
        b->setCheckable(true);
        range_group->addButton(b);
        range->addWidget(b);
    }
    // The whole-text range is the starting choice.
    tb_all->setChecked(true);
    ops->addLayout(range);
    sb_kugyo = add_button(Panel_operation, ops, "sb_kugyo", "空行除去");
    sb_kugyo2 = add_button(Panel_operation, ops, "sb_kugyo2", "空行詰め");
    sb_trim = add_button(Panel_operation, ops, "sb_trim", "空白詰め");
    sb_sameline = add_button(Panel_operation, ops, "sb_sameline", "同行除去");
    sb_ewbun_eng = add_button(Panel_operation, ops, "sb_ewbun_eng", "英文除去");
    sb_ewbun_jpn = add_button(Panel_operation, ops, "sb_ewbun_jpn", "和文除去");
    sb_insrt_head = add_button(Panel_operation, ops, "sb_insrt_head", "行頭挿入");
    sb_insrt_rear = add_button(Panel_operation, ops, "sb_insrt_rear", "行末挿入");
    sb_colmn = add_button(Panel_operation, ops, "sb_colmn", "行→列化");
    sb_bigSmall = add_button(Panel_operation, ops, "sb_bigSmall", "Ａ → ａ");
    sb_smallBig = add_button(Panel_operation, ops, "sb_smallBig", "ａ → Ａ");
    sb_zenHan = add_button(Panel_operation, ops, "sb_zenHan", "全角半角");
    sb_hanZen = add_button(Panel_operation, ops, "sb_hanZen", "半角全角");
    sb_htmltxt = add_button(Panel_operation, ops, "sb_htmltxt", "HTML変換");
    sb_eibun = add_button(Panel_operation, ops, "sb_eibun", "英文整形");
    ops->addStretch(1);
    columns->addWidget(Panel_operation);
    setCentralWidget(central);

    // Status line.
    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(true);
    ProgressBar1 = new QProgressBar(StatusBar1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setFixedWidth(100);
    StatusBar1->addWidget(ProgressBar1);
    // The first two panes are fixed at 300 and 100 pixels. The third has a 50-pixel minimum and
    // stretch 1, so it takes the rest of the status line's width.
    constexpr int widths[3] = {300, 100, 50};
    for (int i = 0; i < 3; ++i) {
        auto* pane = new QLabel(StatusBar1);
        pane->setObjectName(QStringLiteral("StatusPane%1").arg(i));
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Sunken);
        if (i < 2)
            pane->setFixedWidth(widths[i]);
        else
            pane->setMinimumWidth(widths[i]);
        StatusBar1->addWidget(pane, i == 2 ? 1 : 0);
        // status_panes keeps the panes in creation order, from 0 to 2.
        status_panes[static_cast<std::size_t>(i)] = pane;
    }

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Five seconds; the constructor does not start the timer.
    Timer1->setInterval(5000);
}

// controller_ is not reset after closing(), so for a window that is closed and then destroyed,
// closing() is reached from both closeEvent and here.
TWVantrel2::~TWVantrel2() {
    if (controller_) controller_->closing();
}

int TWVantrel2::open(c_formctrl& main, const std::string& file) {
    // When the window is opened again, the old controller is told to close first; the assignment
    // then destroys it and installs the new one.
    if (controller_) controller_->closing();
    controller_ = std::make_unique<c_Vantrel2>();
    // The controller receives this window and main, and its result is returned unchanged.
    return controller_->open_window(*this, main, file);
}

void TWVantrel2::closeEvent(QCloseEvent* event) {
    // The base handler runs first and isAccepted is read after it, so a close that ends up ignored
    // does not reach the controller.
    QMainWindow::closeEvent(event);
    if (event->isAccepted() && controller_) controller_->closing();
}
