// The text editor window's controller: loads and saves the text as a whole
// file, runs every text operation through the file-edit engine on the
// selection or the whole text, scrolls, keeps colours, font and the
// find/replace histories in the window kind's settings file.
#pragma once

#include "frame/c_formctrl.h"
#include "textengine/c_find.h"
#include "textengine/job_interfaces.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class QDialog;
class QObject;
class TWVantrel2;
class c_fileedit2;
class c_filedrop;
class c_fkwdlist;
class c_numedit;
class c_pathtree;
class c_strings4x;

// The options the operation dialogs edit; kept for the life of the window,
// never stored.
struct t_operation_options {
    std::string temp_name_format = "Vantrel2_%04d.tmp";
    // Ignore case, ignore width.
    std::array<bool, 2> same_line{false, false};
    // Symbols, digits, alphabet, kana, kana symbols, space.
    std::array<bool, 6> width{true, true, true, true, true, true};
    // In the order of the HTML dialog; the last one breaks lines at <BR>.
    std::array<bool, 13> html{true, true, false, false, false, true, true,
                              true, true, true,  true,  true,  true};
    // ; : , ) ] } end a line.
    std::array<bool, 6> eibun{};
    int insert_side = 0;            // 0 line head, 1 line end
    std::int32_t insert_source = 0; // 0 the clipboard's lines, 1 the insert string
    std::string insert_string;
    std::unique_ptr<c_fkwdlist> clipboard_table; // only during one insert
    std::int32_t column_count = 2;
};

// A dialog's last place and size.
struct t_dialog_rect {
    bool valid = false;
    std::int32_t left = 0, top = 0, width = 0, height = 0;
};

// The window's find object. The limit and history views keep the names the
// window has always used for what is stored under FindHistMax, FindHist%02d
// and the other find keys.
class t_find_settings : public c_find {
  public:
    t_find_settings();

    // A history limit, read as a number.
    class t_limit {
      public:
        t_limit(const c_find& owner, int history) : owner_(owner), history_(history) {}
        operator std::int32_t() const {
            return history_ == 0 ? owner_.find_history_max() : owner_.replace_history_max();
        }

      private:
        const c_find& owner_;
        int history_;
    };
    // A history, used like a pointer (null until the first entry).
    class t_history {
      public:
        t_history(const c_find& owner, int history) : owner_(owner), history_(history) {}
        const c_strings4x* get() const {
            return history_ == 0 ? owner_.find_history() : owner_.replace_history();
        }
        const c_strings4x* operator->() const { return get(); }
        explicit operator bool() const { return get() != nullptr; }

      private:
        const c_find& owner_;
        int history_;
    };

    const t_limit find_history_max{*this, 0};
    const t_limit replace_history_max{*this, 1};
    const t_history find_history{*this, 0};
    const t_history replace_history{*this, 1};

    // Adds as the newest entry: 0; -1 an empty text; -4 adding failed.
    int add_find(std::string_view text) { return add_find_history(text); }
    int add_replace(std::string_view text) { return add_replace_history(text); }
};

class c_Vantrel2 : public c_formctrl {
  public:
    c_Vantrel2();
    ~c_Vantrel2();

    // The form's controls; null before open_window and after closing.
    TWVantrel2* w = nullptr;
    t_operation_options options;
    t_find_settings find;
    t_dialog_rect find_dialog_rect;
    // The search of operation 0 (replace all): the find object.
    t_job_search* replace_search = nullptr;

    // 0; -1 a required control is missing; -2 the base's opening failed; -4
    // the drop target cannot be registered on the text box.
    int open_window(TWVantrel2& form, c_formctrl& main, const std::string& file);
    // Writes the settings and lets go of the window's objects (once).
    void closing();

    // A text operation on the selection (tb_select) or the whole text: 0
    // lines processed; 1 nothing processed; -1 no text (or no search for
    // operation 0, or another operation still running); -2 the engine
    // failed. The engine runs on a worker over the text box's bytes, and
    // its result replaces the range at once; meanwhile the window paints
    // and shows progress, and the user's input waits.
    int run_operation(int number, int flag);
    // While an operation runs.
    bool busy() const { return busy_; }

    // 0; -1 an empty name; -2 reading failed (the text stays). A name that
    // does not exist clears the text.
    int load_file(const std::string& name, bool remember);
    // 0; -1 an empty name; -2 writing failed.
    int save_file(const std::string& name, bool remember);
    // Saves under the remembered name, asking for one when there is none
    // or choose_name is set: save_file's result, or 1 when cancelled.
    int save(bool choose_name);
    // The open command: asks for a file and loads it.
    void open_command();

    void show_status(const QString& text);
    void show_search_text(const QString& text);

    // Scroll kinds, in the order of the automatic-scroll list.
    enum scroll_kind {
        k_page_up,
        k_half_page_up,
        k_some_lines_up,
        k_line_up,
        k_line_down,
        k_some_lines_down,
        k_half_page_down,
        k_page_down,
        k_top,
        k_bottom
    };
    void scroll(int kind);
    // Lines in half a page: (client height / font height) / 2.
    int half_page_lines() const;
    // One tick of the automatic scrolling.
    void timer_tick();

    // The dialogs; each returns 1 OK or 2 cancelled.
    int same_line_dialog();
    int width_dialog();
    int html_dialog();
    int eibun_dialog();
    int column_dialog();
    int property_dialog();
    // Insert at line heads (side 0) or ends (side 1): run_operation's
    // result, 1 when cancelled or the clipboard has no text, -2 for an
    // unknown source.
    int insert_lines(int side);

    int choose_font();
    int choose_color(bool background);
    void set_colors(std::uint32_t foreground, std::uint32_t background);
    std::uint32_t foreground() const { return color_fg_; }
    std::uint32_t background() const { return color_bg_; }
    void set_wordwrap(bool on);
    void set_readonly(bool on);
    void select_line();

    // The find dialog in find (0) or replace (1) mode: 1 or 2 as closed.
    int find_dialog(int mode);
    // Find next (downward) or previous with wrap-around; selects the match:
    // 0 found; 1 not found ("見つかりませんでした。"); -1 nothing to search
    // in or for.
    int find_next(bool up);
    // Replaces the selection by the own replacement when it is a match: 0;
    // 1 an empty selection or no match; -1 nothing to search for.
    int replace_one();
    // Replace all on the selection or the whole text: run_operation(0).
    int replace_all();
    void ime_open(bool on);
    void ime_reconvert();

    // -3 when the settings file does not exist (nothing read); else 0.
    int read_editor_settings();
    // 0; -2 the settings file cannot be written.
    int write_editor_settings();

    // The text box's text and selection as system text with LF line ends.
    std::string shown_text() const;
    std::string selected_text() const;

  private:
    void wire();
    void set_hints();
    void on_drop(c_pathtree& list);
    void open_dropped(const std::string& name);
    // Runs operation number on the bytes (on the worker): the engine's result.
    int run_job(c_fileedit2& job, int number, int flag, const char* bytes, std::int32_t length,
                std::string& out, std::int32_t& count);
    // Replaces the selection without undo information.
    void replace_selection(std::string_view bytes);
    // A new text in the text box, as stored.
    void set_shown(std::string stored);
    // Before the text is replaced by another file: when it was changed, asks
    // to save it; false when saving was wanted and failed.
    bool may_replace_text();
    int run_dialog(QDialog& dialog);
    // What a search from the find dialog looks for, in the second pane.
    void show_find_target();
    void select_range(std::size_t start, std::size_t end);

    std::unique_ptr<QObject> events_;
    std::unique_ptr<c_filedrop> drop_;
    std::unique_ptr<c_numedit> some_lines_;
    std::unique_ptr<c_numedit> timer_seconds_;
    t_row_table insert_rows_;
    std::uint32_t color_fg_ = 0;
    std::uint32_t color_bg_ = 0xFFFFFF;
    bool open_ = false;
    bool busy_ = false;
    static constexpr int k_busy_retry_ms = 100;
};
