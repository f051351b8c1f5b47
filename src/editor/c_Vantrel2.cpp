/*
 * Runs the text editor window's behaviour behind the TWVantrel2 form. open_window stores the form
 * in w, reads the window's settings, loads the file, sets hints and connects every control through
 * wire; closing writes the settings back, drops the helper objects and sets w to null, and most
 * methods use w without checking it, so they belong between these two calls. The text lives in the
 * c_textbox as stored bytes. Text operations run the c_fileedit2 engine on a worker thread through
 * editor_busy::run_in_worker, and its output file replaces the chosen range in one step. While
 * such an operation runs, busy_ holds back a second operation, a close and a dropped file.
 */
#include "editor/c_Vantrel2.h"

#include "editor/TDEibun.h"
#include "editor/TDFind.h"
#include "editor/TDHtmlTxt.h"
#include "editor/TDInsStr.h"
#include "editor/TDProperty.h"
#include "editor/TDSameLine.h"
#include "editor/TDStringInput.h"
#include "editor/TDValue.h"
#include "editor/TDZenHan.h"
#include "editor/TWVantrel2.h"
#include "editor/busy_loop.h"
#include "editor/c_filedrop.h"
#include "editor/c_numedit.h"
#include "editor/c_textbox.h"
#include "editor/c_updown.h"
#include "editor/text_store.h"
#include "explorer/c_pathtree.h"
#include "foundation/c_strings4.h"
#include "foundation/file_utils.h"
#include "frame/window_kinds.h"
#include "grep/c_fkwdlist.h"
#include "platform/fs.h"
#include "platform/profile_file.h"
#include "platform/ui/ui_clipboard.h"
#include "platform/ui/ui_dialogs.h"
#include "platform/ui/ui_text.h"
#include "textengine/c_fileedit2.h"
#include "textengine/c_fileedit2_eibun.h"
#include "textengine/c_fileedit2_htmltxt.h"
#include "textengine/list_rows.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontInfo>
#include <QGuiApplication>
#include <QInputMethod>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QScrollBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Passed to attach for both of its name arguments; the settings code then uses the base's section
// member.
const char* const k_section = "Vantrel2";
// Pairs of a description and a ';'-separated pattern list, all joined by '|'; the constructor
// converts the string to Shift JIS for the file dialogs.
const char* const k_filter_utf8 =
    "扱えるファイル|*.txt;*.jtxt;*.htm;*.html;*.shtml;*.c;*.cpp;*.h;*.ini|Text|*.txt;*.jtxt|"
    "HTML|*.htm;*.html;*.shtml|Ini|*.ini|プログラム|*.c;*.cpp;*.java;*.h|C言語|*.c;*.cpp;*.h|"
    "Java|*.java;*.h";
// The question that may_replace_text asks before a changed text is replaced.
const char* const k_modified_question_utf8 = "データが変更されています。\n保存しますか？";

// The result pane's failure message, carrying the failing step's code: for example -2 when
// load_file cannot read the file.
QString failed_text(int code) {
    return ui::u8("失敗しました(%1)。").arg(code);
}

// Colours are kept as 0x00BBGGRR values.
QColor to_qcolor(std::uint32_t c) {
    // Red is the low byte: 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF.
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}
// The inverse of to_qcolor; alpha is dropped, so the result never has bits above the low 24.
std::uint32_t from_qcolor(const QColor& c) {
    return static_cast<std::uint32_t>(c.red()) | static_cast<std::uint32_t>(c.green()) << 8 |
           static_cast<std::uint32_t>(c.blue()) << 16;
}

// The whole file: 0; -2 when it cannot be read.
int read_whole(const std::string& name, std::string& out) {
    // out is emptied first, so it holds no stale bytes on any failure path.
    out.clear();
    const std::int64_t size = file_size(name.c_str());
    // A negative size means the file cannot be examined; files above k_load_limit are refused as
    // well, so a text that was loaded also passes run_operation's own limit check.
    if (size < 0 || size > k_load_limit) return -2;
    // An empty file needs no mapping: out stays empty and the result is success.
    if (size == 0) return 0;
    t_region region;
    char* data = nullptr;
    std::int32_t length = 0;
    // The global loader is called here, not the member of the same name; the mapped bytes are
    // copied into out before the region is released.
    if (load_file(name.c_str(), &region, &data, &length) != 0) return -2;
    out.assign(data, static_cast<std::size_t>(length));
    unload_file(&region, data);
    return 0;
}

// Adapter for t_clipboard_source in insert_lines; the context pointer is ignored.
int clipboard_source(void*, std::string& out) {
    return ui::clipboard_text(out);
}

} // namespace

// Hints into the first status pane; no closing while a text operation
// writes the text (the close question could save a half-written text).
class t_editor_events : public QObject {
  public:
    explicit t_editor_events(c_Vantrel2& owner) : owner_(owner) {}
    // The filter is installed on the form in set_hints, and events_ also serves as the context
    // object for every connection made in wire.
    bool eventFilter(QObject*, QEvent* event) override {
        // Ignoring the event and consuming it keeps the window open; the user has to close it
        // again once busy_ is cleared.
        if (event->type() == QEvent::Close && owner_.busy()) {
            event->ignore();
            return true;
        }
        if (event->type() != QEvent::StatusTip || !owner_.w) return false;
        // The tip is consumed here, so the form's own handling of status tips does not run.
        owner_.w->status_panes[0]->setText(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }

  private:
    c_Vantrel2& owner_;
};

t_find_settings::t_find_settings() {
    // Each history keeps at most 20 entries.
    set_find_history_max(20);
    set_replace_history_max(20);
}

namespace {

// The find object's keys in the window's section of the settings file.
class t_profile_store : public t_find_settings_store {
  public:
    // Holds references only, so the profile_file must outlive the store; in both uses here the
    // store is a local in the same scope as the file.
    t_profile_store(platform::profile_file& file, const char* section)
        : file_(file), section_(section) {}
    void read_int(const char* key, std::int32_t& value) override {
        c_compo::read_int(&file_, section_, key, value);
    }
    void read_string(const char* key, std::string& value) override {
        c_compo::read_string(&file_, section_, key, value);
    }
    int write_int(const char* key, std::int32_t value) override {
        return c_compo::write_int(&file_, section_, key, value);
    }
    int write_string(const char* key, std::string_view value) override {
        return c_compo::write_string(&file_, section_, key, value);
    }

  private:
    platform::profile_file& file_;
    const char* section_;
};

} // namespace

c_Vantrel2::c_Vantrel2() {
    // Flags read by the base class: it keeps the window's geometry and data folder, and the window
    // takes part in close handling.
    persist_geometry = true;
    persist_data_folder = true;
    close_handling = true;
    file_filter = ui::sjis_of(k_filter_utf8);
    default_extension.clear();
    // No default extension: a name chosen without one is used as typed.
    window_kind = k_kind_editor;
}

c_Vantrel2::~c_Vantrel2() = default;

// Returns -1 when the form lacks a required control, -2 when attach fails, -4 when the drop target
// cannot be registered, and 0 otherwise. A file that fails to load only shows a status message;
// the window still opens, empty. open_ is set only at the end, so closing does nothing for a
// window that stopped early.
int c_Vantrel2::open_window(TWVantrel2& form_, c_formctrl& main, const std::string& file) {
    w = &form_;
    if (!w->Editer || !w->Timer1 || !w->StatusBar1 || !w->ProgressBar1) {
        w = nullptr;
        return -1;
    }
    // The base class's progress bar is the form's bar, which run_operation also drives.
    progress_bar = w->ProgressBar1;
    // The show-parent and help entries in the base's command table are the form's menu actions.
    commands[show_parent_item] = w->mm_show_parent;
    commands[help_item] = w->mm_help;
    if (attach(&form_, &main, file, k_section, k_section) != 0) return -2;

    // Made before set_hints and wire, which install this object as a filter and use it as the
    // context of every connection.
    events_ = std::make_unique<t_editor_events>(*this);
    drop_ = std::make_unique<c_filedrop>([this](c_pathtree& list) { on_drop(list); });
    if (drop_->register_target(w->Editer) != 0) return -4;

    // Cleared here; read_editor_settings restores the rectangle when the settings have one.
    find_dialog_rect = t_dialog_rect{};
    find.clear_list();
    // The find list's data file lives in the settings folder under the default list name.
    find.data_file = settings_folder + "/" + std::string(k_list_default_name);
    // run_operation refuses a replace-all (number 0) while this is null; closing sets it back to
    // null.
    replace_search = &find;
    some_lines_ = std::make_unique<c_numedit>();
    // The number fields start from the up-down positions set by the form, and bind then keeps
    // field and up-down in step.
    some_lines_->set_value(w->ud_some_line->position());
    some_lines_->bind(w->ed_some_line, w->ud_some_line);
    timer_seconds_ = std::make_unique<c_numedit>();
    timer_seconds_->set_value(w->ud_timer->position());
    timer_seconds_->bind(w->ed_timer, w->ud_timer);
    // Seconds to milliseconds: for example 3 seconds gives 3000 ms.
    w->Timer1->setInterval(timer_seconds_->value() * 1000);
    // Applies the member defaults first, so the colours are shown even when no settings file
    // exists.
    set_colors(color_fg_, color_bg_);

    // Settings are read before the file loads and before wire connects anything, so restoring them
    // triggers no handlers.
    read_editor_settings();
    if (!file.empty())
        if (int r = load_file(file, true); r != 0) show_status(failed_text(r));
    set_hints();
    wire();
    // may_replace_text asks nothing while this hook is empty, so a changed text is replaced
    // without a question before this point and after closing.
    save_hook = [this] { save(false); };
    w->Editer->setFocus();
    open_ = true;
    return 0;
}

void c_Vantrel2::closing() {
    // Makes closing idempotent and a no-op for a window that never finished open_window.
    if (!open_) return;
    open_ = false;
    w->Timer1->stop();
    // Runs while w is still set, because writing reads the text box's font.
    write_editor_settings();
    close_settings();
    // Connections and filters go with these objects.
    drop_.reset();
    events_.reset();
    find.clear_list();
    replace_search = nullptr;
    options.clipboard_table.reset();
    save_hook = nullptr;
    some_lines_.reset();
    timer_seconds_.reset();
    // After this, show_status and show_search_text do nothing, and timer_tick and find_next stop
    // at their null checks.
    w = nullptr;
}

void c_Vantrel2::show_status(const QString& text) {
    // Pane 2 is the result pane; pane 1 shows the search text and pane 0 shows hints.
    if (w) w->status_panes[2]->setText(text);
}

void c_Vantrel2::show_search_text(const QString& text) {
    if (w) w->status_panes[1]->setText(text);
}

// ---- settings

int c_Vantrel2::read_editor_settings() {
    // Returns -3 when there is no settings file or it cannot be loaded; the current colours and
    // font then stay as they are.
    if (settings_file.empty() || !platform::path_exists(settings_file.c_str())) return -3;
    platform::profile_file f;
    if (f.load(settings_file.c_str()) != 0) return -3;
    const char* s = section.c_str();
    // Seeded with the current colours, which stand whenever a key's read leaves the value
    // unchanged.
    std::int32_t fg = static_cast<std::int32_t>(color_fg_);
    std::int32_t bg = static_cast<std::int32_t>(color_bg_);
    read_int(&f, s, "ColorFG", fg);
    read_int(&f, s, "ColorBG", bg);
    set_colors(static_cast<std::uint32_t>(fg), static_cast<std::uint32_t>(bg));

    std::string font_name;
    std::int32_t font_size = 0;
    read_string(&f, s, "FontName", font_name);
    read_int(&f, s, "FontSize", font_size);
    QFont font = w->Editer->font();
    // The family goes through usable_family, so a name that is not installed still yields an
    // installed family; only a positive size is applied.
    if (!font_name.empty()) font.setFamily(TWVantrel2::usable_family(ui::to_qt(font_name)));
    if (font_size > 0) font.setPointSize(font_size);
    w->Editer->setFont(font);

    t_profile_store store(f, s);
    find.read_settings(store);
    bool has_rect = false;
    // The four rectangle keys are read only when the flag is set, and only then is the rectangle
    // marked valid.
    read_bool(&f, s, "FindDlgRect", has_rect);
    if (has_rect) {
        read_int(&f, s, "FindDlgLeft", find_dialog_rect.left);
        read_int(&f, s, "FindDlgTop", find_dialog_rect.top);
        read_int(&f, s, "FindDlgWidth", find_dialog_rect.width);
        read_int(&f, s, "FindDlgHeight", find_dialog_rect.height);
        find_dialog_rect.valid = true;
    }
    return 0;
}

int c_Vantrel2::write_editor_settings() {
    // Returns -2 when there is no settings file or loading it gives a negative result; a failed
    // key write also gives -2, but every other key is still written.
    if (settings_file.empty()) return -2;
    platform::profile_file f;
    if (f.load(settings_file.c_str()) < 0) return -2;
    // Every key and history entry reaches the disk with one save.
    f.defer_saves(true);
    const char* s = section.c_str();
    int failed = 0;
    auto check = [&](int r) {
        if (r != 0) failed = 1;
    };
    check(write_int(&f, s, "ColorFG", static_cast<std::int32_t>(color_fg_)));
    check(write_int(&f, s, "ColorBG", static_cast<std::int32_t>(color_bg_)));
    const QFont font = w->Editer->font();
    check(write_string(&f, s, "FontName", ui::to_sjis(font.family())));
    std::int32_t points = font.pointSize();
    // A font sized in pixels reports a point size of -1. For example, 16 pixels at 96 dpi gives
    // lround(16 * 72 / 96) = 12 points; 96 dpi is assumed when the widget reports no resolution.
    if (points <= 0) {
        // A pixel-sized font: its size in points at the screen's resolution.
        const int dpi = w->Editer->logicalDpiY() > 0 ? w->Editer->logicalDpiY() : 96;
        points = static_cast<std::int32_t>(std::lround(font.pixelSize() * 72.0 / dpi));
    }
    check(write_int(&f, s, "FontSize", points));
    t_profile_store store(f, s);
    check(find.write_settings(store));
    if (find_dialog_rect.valid) {
        check(write_bool(&f, s, "FindDlgRect", true));
        check(write_int(&f, s, "FindDlgLeft", find_dialog_rect.left));
        check(write_int(&f, s, "FindDlgTop", find_dialog_rect.top));
        check(write_int(&f, s, "FindDlgWidth", find_dialog_rect.width));
        check(write_int(&f, s, "FindDlgHeight", find_dialog_rect.height));
    }
    f.defer_saves(false);
    // The file is written only when some key actually changed.
    if (f.modified() && f.save() != 0) failed = 1;
    return failed ? -2 : 0;
}

// ---- text

std::string c_Vantrel2::shown_text() const {
    // The box's bytes passed through with_line_end with "\n".
    return with_line_end(w->Editer->bytes(), "\n");
}

std::string c_Vantrel2::selected_text() const {
    return with_line_end(w->Editer->selected_bytes(), "\n");
}

void c_Vantrel2::set_shown(std::string stored) {
    // The text box lays out only the lines in view: a text of any size
    // goes in at once.
    w->Editer->set_text(std::move(stored));
    // The window's own flag; the box's flag is left to set_text, and wire keeps the two in step
    // through modificationChanged.
    modified = false;
}

void c_Vantrel2::replace_selection(std::string_view bytes) {
    // Used by replace_one, which passes bytes already converted to the text's line end.
    c_textbox& box = *w->Editer;
    // A text operation cannot be undone: the replacement leaves no undo
    // record, and older records no longer fit the text.
    // The box becomes modified, and so does the window (its signal).
    box.replace_range(box.selection_start(), box.selection_end(), bytes);
}

// Returns -1 for an empty name and -2 when the file cannot be read, in which case the text is left
// unchanged. A path that does not exist gives an empty text. With remember set, the name becomes
// data_file and the window title.
int c_Vantrel2::load_file(const std::string& name, bool remember) {
    if (name.empty()) return -1;
    if (platform::path_exists(name.c_str())) {
        std::string stored;
        if (read_whole(name, stored) != 0) return -2;
        set_shown(std::move(stored));
    } else {
        set_shown(std::string());
    }
    if (remember) {
        set_data_file(name);
        w->setWindowTitle(ui::path_to_qt(name));
    }
    w->Editer->setFocus();
    return 0;
}

int c_Vantrel2::save_file(const std::string& name, bool remember) {
    if (name.empty()) return -1;
    // The bytes as stored: lines keep their own line ends.
    const std::string& stored = w->Editer->bytes();
    // Written beside the file and renamed over it: a full disk or a
    // read-only folder leaves the old file as it was.
    if (platform::replace_file_contents(name.c_str(), stored.data(), stored.size(), nullptr) != 0)
        return -2;
    if (remember) {
        set_data_file(name);
        w->setWindowTitle(ui::path_to_qt(name));
    }
    // Both modified flags are cleared only after a successful write, so a failed save still counts
    // as unsaved.
    w->Editer->set_modified(false);
    modified = false;
    return 0;
}

// Returns 1 when the save dialog is cancelled, and otherwise save_file's result (0, -1 or -2); on
// failure the user gets both a status message and a message box naming the path.
int c_Vantrel2::save(bool choose_name) {
    std::string name = data_file;
    if (choose_name || name.empty()) {
        QString chosen;
        if (choose_save_file(chosen) != ui::k_ok) return 1;
        name = ui::path_to_sjis(chosen);
    }
    int r = save_file(name, true);
    if (r != 0) {
        show_status(failed_text(r));
        ui::message(form, caption(),
                    ui::u8("保存できませんでした。元のファイルはそのままです。\n") +
                        ui::path_to_qt(name));
    }
    return r;
}

// True means the text may be replaced. Any answer other than OK discards the changes, so only a
// failed save stops the replacement; for example, answering no returns true and the unsaved text
// is lost.
bool c_Vantrel2::may_replace_text() {
    if (!modified || !save_hook) return true;
    if (ui::question(form, caption(), ui::u8(k_modified_question_utf8)) != ui::k_ok) return true;
    return save(false) == 0;
}

// The file is chosen before the question is asked; when several names come back, only the first is
// used.
void c_Vantrel2::open_command() {
    QStringList files;
    if (choose_data_file(false, files) != ui::k_ok || files.isEmpty()) return;
    if (!may_replace_text()) return;
    const std::string name = ui::path_to_sjis(files.front());
    if (!platform::path_exists(name.c_str())) {
        // A typed name that does not exist: an empty text, the old name kept.
        set_shown(std::string());
        return;
    }
    if (int r = load_file(name, true); r != 0) show_status(failed_text(r));
}

void c_Vantrel2::on_drop(c_pathtree& list) {
    std::string name;
    // The first entry of file type among the dropped items wins; folders and any later files are
    // ignored.
    for (std::int32_t i = 0; i < list.child_count() && name.empty(); ++i)
        if (list.child(i)->entry_type() == k_entry_file) name = list.child(i)->full_path();
    if (name.empty()) return;
    // The question about changed text must not run inside the drop.
    QTimer::singleShot(0, events_.get(), [this, name] { open_dropped(name); });
}

void c_Vantrel2::open_dropped(const std::string& name) {
    // Retries every k_busy_retry_ms until the operation clears busy_; the name is copied into each
    // retry.
    if (busy_) {
        // A text operation is writing the text: the file comes after it.
        QTimer::singleShot(k_busy_retry_ms, events_.get(), [this, name] { open_dropped(name); });
        return;
    }
    if (!may_replace_text()) return;
    if (int r = load_file(name, true); r != 0) show_status(failed_text(r));
}

// ---- text operations

namespace {

// The engine's progress, written by the worker and shown by the window on
// its ticks. Positions only grow: the engine's reset at its end is not
// shown.
class t_shared_progress : public t_progress_display {
  public:
    // span is the bar's range (maximum minus minimum); the engine reports against 0..span.
    explicit t_shared_progress(int span) : span_(span) {}
    int minimum() const override { return 0; }
    int maximum() const override { return span_; }
    void set_position(int position) override {
        int seen = position_.load(std::memory_order_relaxed);
        // Keeps the largest position seen: reports of 40, 70 and then 0 leave 70. The number is
        // only displayed, so relaxed ordering is all the loads need.
        while (position > seen && !position_.compare_exchange_weak(seen, position)) {
        }
    }
    int position() const { return position_.load(std::memory_order_relaxed); }

  private:
    int span_;
    std::atomic<int> position_{0};
};

} // namespace

// number selects the engine entry and flag its variant; both come from wire, insert_lines and
// replace_all. Options are copied from options onto the job just before the run. An unknown number
// returns -1.
int c_Vantrel2::run_job(c_fileedit2& job, int number, int flag, const char* bytes,
                        std::int32_t length, std::string& out, std::int32_t& count) {
    switch (number) {
    case 0:
        return job.run_replace_all(bytes, length, replace_search, &out, &count);
    case 1:
        // The two blank-line buttons differ only in this flag: sb_kugyo passes 0 and sb_kugyo2
        // passes 1.
        job.option_squeeze = flag != 0;
        return job.run_blank_lines(bytes, length, &out, &count);
    case 2:
        return job.run_trim(bytes, length, &out, &count);
    case 3:
        job.option_keep_english = flag != 0;
        return job.run_english_lines(bytes, length, &out, &count);
    case 4:
        job.option_a = options.same_line[0];
        job.option_b = options.same_line[1];
        return job.run_same_lines(bytes, length, &out, &count);
    case 5:
        job.option_a = flag != 0;
        return job.run_case(bytes, length, &out, &count);
    case 6:
        job.option_b = flag != 0;
        job.option_groups = options.width;
        return job.run_width(bytes, length, &out, &count);
    case 7: {
        c_fileedit2_htmltxt html;
        // Entry i of options.html sets fields[i], so this order has to match the order in which
        // the HTML dialog fills options.html.
        bool* fields[13] = {
            &html.option_sjis,       &html.option_html,       &html.option_byte_form,
            &html.option_ascii_form, &html.option_kanji_form, &html.option_text,
            &html.option_href,       &html.option_src,        &html.option_url,
            &html.option_background, &html.option_content,    &html.option_comment,
            &html.option_break_at_br};
        for (std::size_t i = 0; i < 13; ++i)
            *fields[i] = options.html[i];
        return html.run(job, bytes, length, &out, &count);
    }
    case 8:
        for (std::size_t i = 0; i < options.eibun.size(); ++i)
            job.eibun().options[i] = options.eibun[i] ? 1 : 0;
        return job.run_eibun(bytes, length, &out, &count);
    case 9:
        job.insert_position = options.insert_side;
        job.insert_source = options.insert_source;
        job.insert_text = options.insert_string;
        // The row table is handed over only for source 0, the clipboard; insert_lines fills
        // insert_rows_ just before the run and clears it afterwards.
        job.insert_table = options.insert_source == 0 ? &insert_rows_ : nullptr;
        return job.run_insert(bytes, length, &out, &count);
    case 10:
        job.copies = options.column_count;
        return job.run_columns(bytes, length, &out, &count);
    default:
        return -1;
    }
}

// Returns -1 when the window is not open, an operation is already running, the range is empty or a
// replace has no search; -2 when the range exceeds k_load_limit or the engine fails; 0 when lines
// were processed; and 1 when nothing needed changing.
int c_Vantrel2::run_operation(int number, int flag) {
    // A second operation cannot start from inside the first one's wait.
    if (!w || busy_) return -1;
    c_textbox& box = *w->Editer;
    const bool selection_only = w->tb_select->isChecked();
    // With the selection button checked, only the selection is processed; otherwise the whole text
    // is.
    const std::size_t from = selection_only ? box.selection_start() : 0;
    const std::size_t to = selection_only ? box.selection_end() : box.bytes().size();
    // An empty range (no selection, or an empty text) returns without any status message.
    if (from == to) return -1;
    if (number == 0 && !replace_search) return -1;
    if (to - from > static_cast<std::size_t>(k_load_limit)) {
        show_status(failed_text(-1));
        return -2;
    }

    busy_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QProgressBar* bar = w->ProgressBar1;
    // The bar's own range is kept: with a bar of 0..100, an engine position of 37 is shown as 0 +
    // 37.
    const int bar_min = bar->minimum();
    t_shared_progress progress(bar->maximum() - bar_min);

    // The worker runs the engine on the text box's bytes where they lie:
    // the window holds back the user's input meanwhile, so nothing changes
    // them. The engine writes CR LF; the result gets the text's own line end.
    const char* input = box.bytes().data() + from;
    const auto length = static_cast<std::int32_t>(to - from);
    const c_text_store& store = box.store();
    std::int32_t count = 0;
    int error = 0;
    bool changed = false;
    // The result: the engine's output where its reader holds it, or the
    // same with the text's own line end.
    std::string_view result;
    std::string converted;
    // Outlives the worker: the result is read where the job holds it.
    auto job = std::make_unique<c_fileedit2>();
    std::string out;
    // Runs on the worker thread and captures by reference; every captured local lives on, because
    // run_in_worker joins the worker before it returns.
    auto work = [&] {
        job->progress = &progress;
        job->set_temp_folder(std::string());
        job->set_temp_name_format(options.temp_name_format);
        error = run_job(*job, number, flag, input, length, out, count);
        // With a count of 0, the output is never opened and the text stays untouched.
        if (error == 0 && count > 0) {
            // The output through the engine's own text reader, as stored.
            job->convert = false;
            job->detect_on_open = false;
            if (job->open(nullptr, out.c_str()) == 0) {
                result = std::string_view(job->data(), static_cast<std::size_t>(job->size()));
                // The engine writes CR LF: a text that uses CR LF takes the output as it is, and
                // any other text gets it converted into converted, which result then views.
                if (store.new_line() != "\r\n") result = converted = store.with_new_lines(result);
                changed = true;
            } else if (const std::int64_t size = file_size(out.c_str()); size == 0) {
                changed = true;
            } else {
                // The error becomes the output file's size, clamped to INT32_MAX, or -1 when even
                // the size is unavailable, and the status shows that number.
                error = size < 0 ? -1 : static_cast<int>(std::min<std::int64_t>(size, INT32_MAX));
            }
        }
    };
    // The tick runs on this thread, so it alone touches the bar; it runs every k_tick_ms and once
    // more after the work ends.
    editor_busy::run_in_worker(work, [&] { bar->setValue(bar_min + progress.position()); });

    // The replacement happens on this thread, only after the worker has finished, so the box is
    // never changed from two threads.
    if (changed) {
        // A text operation cannot be undone: it leaves no undo record, and
        // older records no longer fit the text.
        box.replace_range(from, to, result);
        // After a selection, the caret goes to the end of the new bytes; after a whole-text run,
        // the caret and view go back to the top.
        if (selection_only) {
            box.set_caret(from + result.size());
        } else {
            box.set_caret(0);
            box.verticalScrollBar()->setValue(box.verticalScrollBar()->minimum());
        }
    }
    // The job lets go of its output (closing it), then the file goes.
    job.reset();
    // The engine's output file is deleted whether or not the text changed.
    if (!out.empty() && platform::path_exists(out.c_str())) delete_file(out.c_str());
    bar->setValue(bar_min);
    QApplication::restoreOverrideCursor();
    // Cleared only after the text is replaced, so a close or a dropped file that waited sees the
    // finished text.
    busy_ = false;

    // Three outcomes in the result pane: the error code, the number of lines processed, or a note
    // that nothing was needed.
    if (error != 0)
        show_status(failed_text(error));
    else if (count != 0)
        show_status(ui::u8("%1行を処理しました。").arg(count));
    else
        show_status(ui::u8("必要ありませんでした。"));
    if (error != 0) return -2;
    return count > 0 ? 0 : 1;
}

// ---- dialogs

int c_Vantrel2::run_dialog(QDialog& dialog) {
    // A dialog that refused its OK (done() not passed on) did not accept.
    const int r = ui::run_modal(dialog);
    // Only an OK from run_modal together with an accepted result counts as OK; anything else
    // returns k_cancel.
    return r == ui::k_ok && dialog.result() == QDialog::Accepted ? ui::k_ok : ui::k_cancel;
}

// The option dialogs below share one pattern: the dialog is filled from options, and options are
// read back only on OK, so a cancel leaves them as they were.
int c_Vantrel2::same_line_dialog() {
    TDSameLine d(form);
    d.set_options(options.same_line);
    const int r = run_dialog(d);
    if (r == ui::k_ok) d.get_options(options.same_line);
    return r;
}

int c_Vantrel2::width_dialog() {
    TDZenHan d(form);
    d.set_options(options.width);
    const int r = run_dialog(d);
    if (r == ui::k_ok) d.get_options(options.width);
    return r;
}

int c_Vantrel2::html_dialog() {
    TDHtmlTxt d(form);
    d.set_options(options.html);
    const int r = run_dialog(d);
    if (r == ui::k_ok) d.get_options(options.html);
    return r;
}

int c_Vantrel2::eibun_dialog() {
    TDEibun d(form);
    d.set_options(options.eibun);
    const int r = run_dialog(d);
    if (r == ui::k_ok) d.get_options(options.eibun);
    return r;
}

int c_Vantrel2::column_dialog() {
    TDValue d(form);
    d.setWindowTitle(ui::u8("行を何列かに複製する"));
    // set_value receives the bounds 2 and 100 along with the current count.
    d.set_value(2, 100, options.column_count);
    const int r = run_dialog(d);
    if (r == ui::k_ok) options.column_count = d.value();
    return r;
}

int c_Vantrel2::property_dialog() {
    // Without a file name, the dialog is not shown and the result is k_cancel.
    if (data_file.empty()) return ui::k_cancel;
    TDProperty d(form);
    d.setWindowTitle(caption());
    d.set_file(data_file);
    return run_dialog(d);
}

// side 0 inserts at the head of each line and 1 at its end. Returns 1 on a cancel or a failed
// clipboard read, -2 for an unknown source, and otherwise run_operation's result. Source 0 reads a
// tab-separated table from the clipboard; source 1 asks for a non-empty string.
int c_Vantrel2::insert_lines(int side) {
    const QString title = ui::u8(side == 0 ? "行の先頭に挿入" : "行の末尾に挿入");
    TDInsStr d(form);
    d.setWindowTitle(title);
    d.set_source(options.insert_source);
    if (run_dialog(d) != ui::k_ok) return 1;
    options.insert_source = d.source();
    insert_rows_.clear();
    if (options.insert_source == 0) {
        options.clipboard_table = std::make_unique<c_fkwdlist>();
        c_fkwdlist& table = *options.clipboard_table;
        table.set_separators("\t");
        table.clipboard_source = t_clipboard_source{&clipboard_source, nullptr};
        if (table.read_clipboard() != 0) {
            options.clipboard_table.reset();
            return 1;
        }
        // The rows are a snapshot of the clipboard table, passed to the engine through run_job's
        // case 9.
        insert_rows_ = rows_of(table);
    } else if (options.insert_source == 1) {
        TDStringInput input(form);
        input.setWindowTitle(title);
        input.Label1->setText(title);
        input.Edit1->setText(ui::to_qt(options.insert_string));
        input.allow_empty = false;
        if (run_dialog(input) != ui::k_ok) return 1;
        options.insert_string = ui::to_sjis(input.Edit1->text());
    } else {
        return -2;
    }
    options.insert_side = side;
    const int r = run_operation(9, side);
    // Both the table and the rows are released after the run, so neither outlives the operation.
    options.clipboard_table.reset();
    insert_rows_.clear();
    return r;
}

int c_Vantrel2::choose_font() {
    QFont font = w->Editer->font();
    const int r = ui::choose_font(form, font);
    // The font is applied only on OK; write_editor_settings stores it when the window closes.
    if (r == ui::k_ok) w->Editer->setFont(font);
    return r;
}

int c_Vantrel2::choose_color(bool background) {
    QColor c = to_qcolor(background ? color_bg_ : color_fg_);
    const int r = ui::choose_color(form, c);
    if (r != ui::k_ok) return r;
    // Only the chosen colour changes; set_colors receives the other colour as it stands.
    if (background)
        set_colors(color_fg_, from_qcolor(c));
    else
        set_colors(from_qcolor(c), color_bg_);
    return r;
}

void c_Vantrel2::set_colors(std::uint32_t foreground, std::uint32_t background) {
    // Masked to 24 bits: 0xFF123456 becomes 0x123456, the form that to_qcolor and the settings
    // file use.
    color_fg_ = foreground & 0xFFFFFF;
    color_bg_ = background & 0xFFFFFF;
    QPalette text = w->Editer->palette();
    // Only the Active and Inactive groups are set; the Disabled group keeps the palette's colours.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        text.setColor(group, QPalette::Text, to_qcolor(color_fg_));
        text.setColor(group, QPalette::Base, to_qcolor(color_bg_));
    }
    w->Editer->setPalette(text);
    // The two colour buttons show the current colours as their text colour.
    QPalette fg = w->sb_color_fg->palette();
    fg.setColor(QPalette::ButtonText, to_qcolor(color_fg_));
    w->sb_color_fg->setPalette(fg);
    QPalette bg = w->sb_color_bg->palette();
    bg.setColor(QPalette::ButtonText, to_qcolor(color_bg_));
    w->sb_color_bg->setPalette(bg);
    w->Editer->viewport()->update();
}

void c_Vantrel2::set_wordwrap(bool on) {
    w->Editer->set_word_wrap(on);
    // A wrapped text never needs a horizontal scroll bar, so the bar is hidden; otherwise it is
    // always shown.
    w->Editer->setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    // Keeps the button in step when this is called from code rather than by a click.
    w->tb_wordwrap->setChecked(on);
}

void c_Vantrel2::set_readonly(bool on) {
    w->Editer->set_read_only(on);
    w->tb_readonly->setChecked(on);
}

void c_Vantrel2::select_line() {
    // The caret's line with its line end.
    const c_text_store& store = w->Editer->store();
    // The selection runs from the start of the caret's line to its limit, line end included; a
    // line with no bytes, such as an empty last line, selects nothing.
    const std::size_t line = store.line_of(w->Editer->caret());
    const std::size_t start = store.line_start(line);
    const std::size_t end = store.line_limit(line);
    if (end > start) select_range(start, end);
}

// ---- find and replace

void c_Vantrel2::select_range(std::size_t start, std::size_t end) {
    w->Editer->set_selection(start, end);
}

void c_Vantrel2::show_find_target() {
    // In list mode the pane shows the first pair's search text followed by "..."; with an empty
    // list the pane is left as it was.
    if (!find.list_mode) {
        show_search_text(ui::to_qt(find.search_bytes()));
    } else if (const c_finddata* first = find.pair(0)) {
        show_search_text(ui::to_qt(first->search_bytes()) + QStringLiteral("..."));
    }
}

// The search starts from the current selection, passed as start and length. Returns -1 on a search
// error, 1 (with a status message) when nothing is found, and 0 once the match is selected.
int c_Vantrel2::find_next(bool up) {
    if (!w) return -1;
    const c_textbox& box = *w->Editer;
    const std::string& bytes = box.bytes();
    const auto start = static_cast<std::int32_t>(box.selection_start());
    const auto end = static_cast<std::int32_t>(box.selection_end());
    t_find_match m;
    const int r = find.find_next(up, bytes.data(), static_cast<std::int32_t>(bytes.size()), start,
                                 end - start, m);
    if (r != 0) return -1;
    if (!m.found) {
        show_status(ui::u8("見つかりませんでした。"));
        return 1;
    }
    select_range(static_cast<std::size_t>(m.start), static_cast<std::size_t>(m.start + m.length));
    return 0;
}

int c_Vantrel2::replace_one() {
    if (!w) return -1;
    const c_textbox& box = *w->Editer;
    // Replaces only when the current selection is itself a match, as left by find_next; otherwise
    // it returns 1 and the text is unchanged.
    if (!box.has_selection()) return 1;
    const std::string& bytes = box.bytes();
    const auto start = static_cast<std::int32_t>(box.selection_start());
    const auto end = static_cast<std::int32_t>(box.selection_end());
    t_find_match m;
    const int r = find.selection_matches(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                                         start, end - start, m);
    if (r != 0) return -1;
    if (!m.found) return 1;
    // The replacement is converted to the text's own line end before it goes in.
    replace_selection(box.store().with_new_lines(find.replacement_bytes()));
    return 0;
}

int c_Vantrel2::replace_all() {
    // A replace-all is text operation 0: it runs on the worker like the others and cannot be
    // undone either.
    return run_operation(0, 0);
}

int c_Vantrel2::find_dialog(int mode) {
    if (!w) return ui::k_cancel;
    TDFind d(form);
    // mode 0 opens the dialog for finding and 1 for replacing, matching the two callers in wire.
    d.setup(find, find_dialog_rect, mode);
    // The callbacks run inside the modal dialog's loop, so a replace-all runs its worker while the
    // dialog is still open.
    d.on_find_next = [this] {
        show_find_target();
        find_next(find.upward);
    };
    d.on_replace = [this] {
        show_find_target();
        replace_one();
    };
    d.on_replace_all = [this] {
        show_find_target();
        replace_all();
    };
    return run_dialog(d);
}

void c_Vantrel2::ime_open(bool on) {
    // Input methods follow the hints: Latin-only input is the closed state.
    w->Editer->setInputMethodHints(on ? Qt::ImhNone : Qt::ImhLatinOnly | Qt::ImhNoPredictiveText);
    QInputMethod* im = QGuiApplication::inputMethod();
    // Leaving the open state first discards any composition in progress.
    if (!on) im->reset();
    im->update(Qt::ImHints | Qt::ImEnabled);
    if (on) im->show();
}

void c_Vantrel2::ime_reconvert() {
    // Best effort: the input method learns the selection as the surrounding
    // text and is shown; whether it offers candidates is its own affair.
    if (!w->Editer->has_selection()) return;
    ime_open(true);
    QGuiApplication::inputMethod()->update(Qt::ImQueryAll);
}

// ---- scrolling

int c_Vantrel2::half_page_lines() const {
    // Lines per half page. For example, a 600-pixel viewport with a 16-pixel font gives 600 / 16 =
    // 37 lines, and 37 / 2 = 18; a font with no height gives 0.
    const int font_height = std::abs(QFontInfo(w->Editer->font()).pixelSize());
    if (font_height <= 0) return 0;
    return (w->Editer->viewport()->height() / font_height) / 2;
}

void c_Vantrel2::scroll(int kind) {
    QScrollBar* bar = w->Editer->verticalScrollBar();
    // Line counts are n single steps of the vertical bar, one step at a time.
    auto lines = [bar](int n, bool up) {
        for (int i = 0; i < n; ++i)
            bar->triggerAction(up ? QAbstractSlider::SliderSingleStepSub
                                  : QAbstractSlider::SliderSingleStepAdd);
    };
    switch (kind) {
    case k_page_up:
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        break;
    case k_page_down:
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        break;
    case k_half_page_up:
    case k_half_page_down:
        lines(half_page_lines(), kind == k_half_page_up);
        break;
    case k_some_lines_up:
    case k_some_lines_down:
        // Before open_window and after closing, some_lines_ is null and this scrolls by nothing.
        lines(some_lines_ ? some_lines_->value() : 0, kind == k_some_lines_up);
        break;
    case k_line_up:
    case k_line_down:
        lines(1, kind == k_line_up);
        break;
    case k_top:
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
        break;
    case k_bottom:
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        break;
    default:
        break;
    }
}

void c_Vantrel2::timer_tick() {
    // The combo box's index is passed as the scroll kind, so entry i scrolls as kind i, and an
    // unknown index does nothing.
    if (w) scroll(w->cb_timer->currentIndex());
}

// ---- wiring

void c_Vantrel2::set_hints() {
    struct t_hint {
        QWidget* control;
        const char* hint;
    };
    // Each hint becomes both the tooltip and the status tip; t_editor_events shows the status tip
    // in pane 0.
    const t_hint hints[] = {
        {w->sb_top, "テキストの先頭へ"},
        {w->sb_bottom, "テキストの最後尾へ"},
        {w->sb_up, "１行上に"},
        {w->sb_down, "１行下に"},
        {w->sb_page_up, "１ページ上へ"},
        {w->sb_page_down, "１ページ下へ"},
        {w->sb_half_page_up, "半ページ上へ"},
        {w->sb_half_page_down, "半ページ下へ"},
        {w->ed_some_line, "任意の数行"},
        {w->ud_some_line, "任意の数行"},
        {w->sb_some_line_up, "任意の数行、上へ"},
        {w->sb_some_line_down, "任意の数行、下へ"},
        {w->cb_timer, "自動スクロールの種別"},
        {w->ck_timer, "自動スクロール"},
        {w->ed_timer, "自動スクロールの間隔（秒）"},
        {w->ud_timer, "自動スクロールの間隔（秒）"},
        {w->tb_copy, "文字列のコピー"},
        {w->tb_cut, "文字列の切り取り"},
        {w->tb_paste, "文字列の貼り付け"},
        {w->tb_find, "文字列の検索"},
        {w->tb_find_before, "文字列を上へ検索"},
        {w->tb_find_next, "文字列を下へ検索"},
        {w->tb_replace, "文字列の置き換え"},
        {w->tb_font, "フォントの変更"},
        {w->tb_property, "ファイル情報の表示"},
        {w->tb_readonly, "書き込み禁止"},
        {w->tb_open, "ファイルを開く"},
        {w->tb_save, "ファイルの上書き"},
        {w->tb_save_as, "ファイルを選択して保存する"},
        {w->tb_selall, "テキストを全て選択する"},
        {w->tb_undo, "元に戻す"},
        {w->tb_wordwrap, "ウィンドウの幅での折り返し"},
        {w->sb_color_fg, "テキストの文字色を変更"},
        {w->sb_color_bg, "テキストの背景色を変更"},
        {w->sb_kugyo, "半角／全角の空白やTABだけの行を除去する"},
        {w->sb_kugyo2, "半角／全角の空白やTABだけの行を詰める"},
        {w->sb_trim, "行の先頭や末尾の半角／全角の空白やTABを除去する"},
        {w->sb_ewbun_eng, "英文を除去する"},
        {w->sb_ewbun_jpn, "和文を除去する"},
        {w->sb_sameline, "同じ行を除去する"},
        {w->sb_bigSmall, "アルファベットの大文字を小文字に変換"},
        {w->sb_smallBig, "アルファベットの小文字を大文字に変換"},
        {w->sb_zenHan, "全角を半角に変換"},
        {w->sb_hanZen, "半角を全角に変換"},
        {w->sb_htmltxt, "HTMLをテキストに変換"},
        {w->sb_eibun, "英文を整形"},
        {w->sb_insrt_head, "行の先頭に文字列を挿入"},
        {w->sb_insrt_rear, "行の末尾に文字列を挿入"},
        {w->sb_colmn, "行を何列かに複製する"},
    };
    for (const t_hint& h : hints) {
        h.control->setStatusTip(ui::u8(h.hint));
        h.control->setToolTip(ui::u8(h.hint));
    }
    // This needs events_ to exist already, which open_window ensures.
    form->installEventFilter(events_.get());
}

void c_Vantrel2::wire() {
    // Every connection uses events_ as its context, so destroying it in closing cuts them all
    // together.
    QObject* ctx = events_.get();
    auto click = [ctx](QAbstractButton* b, auto f) {
        QObject::connect(b, &QAbstractButton::clicked, ctx, f);
    };
    auto on = [ctx](QAction* a, auto f) { QObject::connect(a, &QAction::triggered, ctx, f); };
    // Null pointers are skipped, so a command may have any mix of menu item, pop-up item and
    // button.
    auto both = [&](QAction* a, QAction* p, QAbstractButton* b, auto f) {
        if (a) on(a, f);
        if (p) on(p, f);
        if (b) click(b, f);
    };
    // The editing commands capture the box directly and call it without going through the
    // controller.
    c_textbox* text = w->Editer;

    // Operations.
    click(w->sb_kugyo, [this] { run_operation(1, 0); });
    click(w->sb_kugyo2, [this] { run_operation(1, 1); });
    click(w->sb_trim, [this] { run_operation(2, 0); });
    click(w->sb_ewbun_eng, [this] { run_operation(3, 0); });
    click(w->sb_ewbun_jpn, [this] { run_operation(3, 1); });
    click(w->sb_sameline, [this] {
        if (same_line_dialog() == ui::k_ok) run_operation(4, 0);
    });
    // The flag sets option_a of the case run: sb_bigSmall passes 1 and sb_smallBig passes 0.
    click(w->sb_bigSmall, [this] { run_operation(5, 1); });
    click(w->sb_smallBig, [this] { run_operation(5, 0); });
    click(w->sb_zenHan, [this] {
        if (width_dialog() == ui::k_ok) run_operation(6, 1);
    });
    click(w->sb_hanZen, [this] {
        if (width_dialog() == ui::k_ok) run_operation(6, 0);
    });
    click(w->sb_htmltxt, [this] {
        if (html_dialog() == ui::k_ok) run_operation(7, 0);
    });
    click(w->sb_eibun, [this] {
        if (eibun_dialog() == ui::k_ok) run_operation(8, 0);
    });
    click(w->sb_insrt_head, [this] { insert_lines(0); });
    click(w->sb_insrt_rear, [this] { insert_lines(1); });
    click(w->sb_colmn, [this] {
        if (column_dialog() == ui::k_ok) run_operation(10, 0);
    });

    // File.
    both(w->mm_open, nullptr, w->tb_open, [this] { open_command(); });
    both(w->mm_save, nullptr, w->tb_save, [this] { save(false); });
    both(w->mm_save_as, nullptr, w->tb_save_as, [this] { save(true); });
    // The close goes through the form's close event, which the filter refuses while an operation
    // runs.
    on(w->mm_close, [this] { form->close(); });

    // Editing.
    both(w->mm_undo, w->pp_undo, w->tb_undo, [text] { text->undo(); });
    both(w->mm_copy, w->pp_copy, w->tb_copy, [text] { text->copy(); });
    both(w->mm_cut, w->pp_cut, w->tb_cut, [text] { text->cut(); });
    both(w->mm_paste, w->pp_paste, w->tb_paste, [text] { text->paste(); });
    both(w->mm_selall, w->pp_selall, w->tb_selall, [text] { text->select_all(); });
    on(w->pp_selline, [this] { select_line(); });

    // Find and replace.
    both(w->mm_find, w->pp_find, w->tb_find, [this] { find_dialog(0); });
    both(w->mm_replace, w->pp_replace, w->tb_replace, [this] { find_dialog(1); });
    both(w->mm_find_next, w->pp_find_next, w->tb_find_next, [this] { find_next(false); });
    both(w->mm_find_before, w->pp_find_before, w->tb_find_before, [this] { find_next(true); });

    // Settings and view.
    both(w->mm_font, w->pp_font, w->tb_font, [this] { choose_font(); });
    click(w->sb_color_fg, [this] { choose_color(false); });
    click(w->sb_color_bg, [this] { choose_color(true); });
    click(w->tb_wordwrap, [this] { set_wordwrap(w->tb_wordwrap->isChecked()); });
    click(w->tb_readonly, [this] { set_readonly(w->tb_readonly->isChecked()); });
    both(w->mm_property, w->pp_property, w->tb_property, [this] { property_dialog(); });
    on(w->pp_ime_on, [this] { ime_open(true); });
    on(w->pp_ime_off, [this] { ime_open(false); });
    on(w->pp_ime_exchange, [this] { ime_reconvert(); });
    QObject::connect(text, &QWidget::customContextMenuRequested, ctx, [this](const QPoint& at) {
        w->PopupMenu1->popup(w->Editer->viewport()->mapToGlobal(at));
    });
    // Keeps the window's modified flag in step with the box, including after a replace_range by a
    // text operation.
    QObject::connect(text, &c_textbox::modificationChanged, ctx,
                     [this](bool changed) { modified = changed; });

    // Scrolling.
    const std::pair<QAbstractButton*, int> scrolls[] = {
        {w->sb_top, k_top},
        {w->sb_bottom, k_bottom},
        {w->sb_page_up, k_page_up},
        {w->sb_page_down, k_page_down},
        {w->sb_half_page_up, k_half_page_up},
        {w->sb_half_page_down, k_half_page_down},
        {w->sb_some_line_up, k_some_lines_up},
        {w->sb_some_line_down, k_some_lines_down},
        {w->sb_up, k_line_up},
        {w->sb_down, k_line_down},
    };
    // Each button captures its own kind by value.
    for (const auto& [button, kind] : scrolls)
        click(button, [this, k = kind] { scroll(k); });
    // The interval already set is kept; checking the box only starts or stops the timer.
    QObject::connect(w->ck_timer, &QCheckBox::toggled, ctx, [this](bool on_) {
        if (on_)
            w->Timer1->start();
        else
            w->Timer1->stop();
    });
    QObject::connect(w->ed_timer, &QLineEdit::textChanged, ctx, [this] {
        // Below one second the scrolling would never rest.
        const int seconds = timer_seconds_ ? timer_seconds_->value() : 0;
        // The interval changes only when it really differs; a value of 0 or an unreadable field
        // keeps the old interval.
        if (seconds >= 1 && seconds * 1000 != w->Timer1->interval())
            w->Timer1->setInterval(seconds * 1000);
    });
    // Each tick scrolls by the kind chosen in the combo box at that moment.
    QObject::connect(w->Timer1, &QTimer::timeout, ctx, [this] { timer_tick(); });
}
