/*
 * Runs the main frame: c_exectrl sets up its paths and settings, fills and connects the frame's
 * controls, and opens the editor windows named on the command line. It also keeps a registry of
 * the open windows in step with the frame's window list. Rows of lv_win and items of the registry
 * share their indexes: register_window appends to both, unregister_window removes from both at the
 * same index, and lookups use one index for both. t_frame_watcher keeps the list's state column
 * and selection current from the windows' own events. Settings are loaded in start and written
 * once by shutdown.
 */
#include "frame/c_exectrl.h"

#include "foundation/file_utils.h"
#include "frame/TMainForm.h"
#include "frame/window_factory.h"
#include "platform/fs.h"
#include "platform/native_path.h"
#include "platform/profile_file.h"
#include "platform/ui/ui_dialogs.h"
#include "platform/ui/ui_text.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

namespace {

// Pairs of a caption and its patterns, separated by |; the constructor converts the text to
// Shift-JIS for file_filter.
const char* const k_frame_filter_utf8 =
    "扱えるファイル|*.txt;*.jtxt;*.htm;*.html;*.shtml;*.c;*.cpp;*.h;*.ini|Text|*.txt;*.jtxt|HTML|*."
    "htm;*.html;*."
    "shtml|Ini|*.ini|プログラム|*.c;*.cpp;*.java;*.h|C言語|*.c;*.cpp;*.h|Java|*.java;*.h";

bool folder_exists(const std::string& path) {
    return platform::is_folder(path.c_str());
}

bool starts_with_nocase(const QString& arg, const char* prefix) {
    return arg.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

// Both strings are taken byte for byte as Latin-1, so case is ignored only for letters of that
// set; a path that differs only in ASCII letter case counts as the same.
bool same_nocase(const std::string& a, const std::string& b) {
    return QString::fromLatin1(a.data(), static_cast<qsizetype>(a.size()))
               .compare(QString::fromLatin1(b.data(), static_cast<qsizetype>(b.size())),
                        Qt::CaseInsensitive) == 0;
}

} // namespace

// Watches registered forms: activation selects their row, showing and hiding
// refresh it, destruction takes them out of the registry.
class t_frame_watcher : public QObject {
  public:
    explicit t_frame_watcher(c_exectrl& owner) : owner_(owner) {}
    // A form that is not registered gives row -1 and is ignored. The filter never consumes an
    // event, so the form still handles it normally.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* form = qobject_cast<QWidget*>(watched);
        std::int32_t row = owner_.registry().row_of(form);
        if (row < 0) return false;
        switch (event->type()) {
        case QEvent::WindowActivate: {
            // Activation makes the window the registry's current item and makes its row the only
            // selected row in the list.
            owner_.registry().current = owner_.registry().item(row);
            QTreeWidget* lv = owner_.frame().lv_win;
            lv->clearSelection();
            if (QTreeWidgetItem* it = lv->topLevelItem(row)) it->setSelected(true);
            break;
        }
        case QEvent::Show:
        case QEvent::Hide:
            if (QTreeWidgetItem* it = owner_.frame().lv_win->topLevelItem(row))
                it->setText(1, event->type() == QEvent::Hide ? ui::u8("非表示") : QString());
            break;
        default:
            break;
        }
        return false;
    }

  private:
    c_exectrl& owner_;
};

c_exectrl::c_exectrl(TMainForm& frame, const QStringList& args) : frame_(frame) {
    file_filter = ui::sjis_of(k_frame_filter_utf8);
    default_extension.clear();
    watcher_ = new t_frame_watcher(*this);
    // The command line is parsed before start because make_paths uses the settings file, title and
    // first data file taken from it.
    parse_command_line(args);
    int started = start("Vantrel2s", "Vantrel2s");
    // The controls are connected even when start failed.
    wire_frame();
    if (started == 0) {
        // With no data file on the command line, one empty editor is opened; otherwise one editor
        // opens per file, in the order given. Nothing opens when start failed.
        if (arguments.empty()) {
            open_editor(std::string());
        } else {
            for (const auto& file : arguments)
                open_editor(file);
        }
    }
}

c_exectrl::~c_exectrl() {
    // shutdown does nothing if it already ran from the frame's destructor.
    shutdown();
    delete watcher_;
}

void c_exectrl::parse_command_line(const QStringList& args) {
    for (const QString& arg : args) {
        // The size checks require text after the prefix, so a bare /INI: or /TITLE: is taken as a
        // data file name. For example, /ini:my.ini sets settings_argument to my.ini, since prefix
        // case is ignored; a later repeat of an option replaces the earlier one.
        if (starts_with_nocase(arg, "/INI:") && arg.size() >= 6) {
            settings_argument = ui::path_to_sjis(arg.mid(5));
        } else if (starts_with_nocase(arg, "/TITLE:") && arg.size() > 7) {
            title_argument = ui::to_sjis(arg.mid(7));
        } else {
            std::string file = ui::path_to_sjis(arg);
            arguments.push_back(file);
            // Only the first data file sets data_file and the data folder in make_paths.
            if (arguments.size() == 1) first_data_file = file;
        }
    }
}

int c_exectrl::start(const std::string& base, const std::string& sec) {
    persist_geometry = true;
    persist_data_folder = true;
    form = &frame_;
    // A missing base or section name gives -3; the flags and form are set before this check.
    if (base.empty() || sec.empty()) return -3;
    base_name = base;
    section = sec;
    left = 0;
    top = 0;
    width = 400;
    height = 400;
    // The frame's own services, handed down to every window it opens.
    register_hook = [this](QWidget* parent_form, int kind, QWidget* f) {
        register_child(parent_form, kind, f);
    };
    unregister_hook = [this](QWidget* f) { unregister_window(f); };
    show_frame = [this] {
        frame_.show();
        frame_.raise();
        frame_.activateWindow();
    };
    open_help = [this] { return open_help_file(); };
    open_reading_list = [this] { return open_reading_list_file(); };
    // A failed path set-up returns -7 before the registry is made, which leaves shutdown with
    // nothing to do.
    if (make_paths() != 0) return -7;
    registry_ = std::make_unique<c_formchain>();

    QTreeWidget* lv = frame_.lv_win;
    lv->setColumnCount(4);
    lv->setHeaderLabels({ui::u8("種別"), ui::u8("状態"), ui::u8("名称"), ui::u8("パス")});
    lv->setColumnWidth(0, 160);
    lv->setColumnWidth(1, 60);
    lv->setColumnWidth(2, 100);
    lv->setColumnWidth(3, 200);
    // A double-click looks the item up by the row's index, then shows, raises and activates its
    // window.
    QObject::connect(lv, &QTreeWidget::itemDoubleClicked, lv, [this](QTreeWidgetItem* it, int) {
        t_formitem* item = registry_->item(frame_.lv_win->indexOfTopLevelItem(it));
        if (item && item->form) {
            item->form->show();
            item->form->raise();
            item->form->activateWindow();
        }
    });

    load_system();
    load_settings();
    load_frame();
    // The values as loaded are kept so that save_system writes only what changed during the run.
    help_file_at_start = help_file;
    sendto_file_at_start = sendto_file;
    reading_list_at_start = reading_list_file;
    face_name_at_start = face_file_name;
    face_ext_at_start = face_file_ext;
    // The panel's visibility comes from panelWinVisible, read by load_frame.
    frame_.Panel_win->setVisible(window_list_visible);
    apply_geometry();
    frame_.mm_linkDataAndIni->setChecked(link_settings_to_data_file);
    return 0;
}

int c_exectrl::make_paths() {
    std::string exe = platform::executable_path();
    installation_folder = platform::folder_part(exe);
    // An executable path without a folder part fails the set-up with -1.
    if (installation_folder.empty()) return -1;
    // Settings live beside the program; where that folder is not writable
    // they go to the user's configuration folder instead, never nowhere.
    // VANTREL2_CONFIG_DIR names another folder (portable set-ups, tests).
    settings_folder = installation_folder;
    std::string chosen;
    if (platform::environment("VANTREL2_CONFIG_DIR", chosen)) {
        // The named folder is created if needed and used without checking that it is usable.
        make_folder(chosen.c_str());
        settings_folder = chosen;
    } else if (platform::check_folder_usable(settings_folder.c_str()) != 0) {
        std::string config;
        // XDG_CONFIG_HOME is used when set, otherwise HOME/.config; without either, the set-up
        // fails.
        if (!platform::environment("XDG_CONFIG_HOME", config)) {
            std::string home;
            if (!platform::environment("HOME", home)) return -1;
            config = home + "/.config";
        }
        make_folder(config.c_str());
        settings_folder = config + "/vantrel2";
        make_folder(settings_folder.c_str());
        // The fallback folder must be usable, or the set-up fails with -1.
        if (platform::check_folder_usable(settings_folder.c_str()) != 0) return -1;
    }
    system_file = settings_folder + "/" + system_file_name;
    if (!settings_argument.empty()) {
        // A settings name that contains a slash is used as a path as given; a plain name such as
        // my.ini is placed in the settings folder.
        settings_file = settings_argument.find('/') != std::string::npos
                            ? settings_argument
                            : settings_folder + "/" + settings_argument;
    } else {
        // Without /INI:, the settings file is the base name plus .ini in the settings folder, for
        // example Vantrel2s.ini.
        settings_file = settings_folder + "/" + base_name + ".ini";
    }
    if (!title_argument.empty()) title = title_argument;
    if (!title.empty()) {
        frame_.setWindowTitle(ui::to_qt(title));
        QApplication::setApplicationDisplayName(ui::to_qt(title));
    }
    data_file = first_data_file;
    // A data file whose folder does not exist leaves data_folder unchanged; only when there is no
    // data file at all does it fall back to personal_folder.
    if (!data_file.empty()) {
        std::string folder = platform::folder_part(data_file);
        if (folder_exists(folder)) data_folder = folder;
    } else {
        data_folder = personal_folder();
    }
    // Icons and the help file are looked for beside the program, while the reading list and
    // send-to file sit in the settings folder.
    folder_icon_file = installation_folder + "/" + folder_icon_name;
    cross_icon_file = installation_folder + "/" + cross_icon_name;
    reading_list_file = settings_folder + "/" + reading_list_name;
    sendto_file = settings_folder + "/" + sendto_file_name;
    help_file = installation_folder + "/" + help_file_name;
    return 0;
}

void c_exectrl::load_system() {
    platform::profile_file file;
    // A system file that is missing or fails to load leaves the paths set by make_paths.
    if (file.load(system_file.c_str()) != 0) return;
    read_string(&file, "System", "HelpFile", help_file);
    read_string(&file, "System", "SendToFile", sendto_file);
    read_string(&file, "System", "YomiganaFile", reading_list_file);
}

void c_exectrl::save_system() {
    // Only values that changed are written, all with one save; an unchanged
    // run does not touch (or create) the file.
    const std::pair<const char*, std::pair<const std::string*, const std::string*>> values[] = {
        {"HelpFile", {&help_file, &help_file_at_start}},
        {"SendToFile", {&sendto_file, &sendto_file_at_start}},
        {"YomiganaFile", {&reading_list_file, &reading_list_at_start}},
        {"FaceFileName", {&face_file_name, &face_name_at_start}},
        {"FaceFileExt", {&face_file_ext, &face_ext_at_start}},
    };
    platform::profile_file file;
    bool loaded = false;
    for (const auto& [key, pair] : values) {
        // Unchanged values, compared without case, are skipped, and the file is loaded only at the
        // first changed value.
        if (same_nocase(*pair.first, *pair.second)) continue;
        if (!loaded) {
            // A load failure drops every change; a missing file goes on and is created by the
            // final save.
            if (file.load(system_file.c_str()) < 0) return;
            file.defer_saves(true);
            loaded = true;
        }
        write_string(&file, "System", key, *pair.first);
    }
    if (!loaded) return;
    file.defer_saves(false);
    if (file.modified()) file.save();
}

void c_exectrl::load_frame() {
    platform::profile_file file;
    // Only a file that loaded with 0 is read; otherwise the frame's current values stay.
    if (file.load(settings_file.c_str()) != 0) return;
    read_bool(&file, section, "linkDataAndIni", link_settings_to_data_file);
    read_bool(&file, section, "panelWinVisible", window_list_visible);
    read_int(&file, section, "panelWinWidth", window_list_width);
    read_int(&file, section, "panelWinHeight", window_list_height);
}

void c_exectrl::save_frame() {
    // The panel size is read from the widget only while the panel is shown; a hidden panel keeps
    // the values stored by toggle_window_list.
    if (window_list_visible) {
        window_list_width = frame_.Panel_win->width();
        window_list_height = frame_.Panel_win->height();
    }
    platform::profile_file file;
    // Unlike load_frame, this accepts a missing settings file, which the save then creates.
    if (file.load(settings_file.c_str()) < 0) return;
    file.defer_saves(true);
    write_bool(&file, section, "linkDataAndIni", link_settings_to_data_file);
    write_bool(&file, section, "panelWinVisible", window_list_visible);
    write_int(&file, section, "panelWinWidth", window_list_width);
    write_int(&file, section, "panelWinHeight", window_list_height);
    file.defer_saves(false);
    if (file.modified()) file.save();
}

void c_exectrl::shutdown() {
    // Runs at most once, and not at all when start never made the registry.
    if (shut_down_ || !registry_) return;
    shut_down_ = true;
    save_frame();
    save_system();
    close_settings();
}

void c_exectrl::fill_row(QTreeWidgetItem* row, const t_formitem& item) {
    row->setText(0, ui::to_qt(kind_name(item.kind)));
    // The state column shows the hidden text only for a hidden form; a visible form has an empty
    // cell.
    row->setText(1, item.form && item.form->isHidden() ? ui::u8("非表示") : QString());
    row->setText(2, ui::to_qt(item.name));
    row->setText(3, ui::to_qt(item.path));
}

void c_exectrl::refresh_row(std::int32_t row) {
    if (QTreeWidgetItem* it = frame_.lv_win->topLevelItem(row)) fill_row(it, *registry_->item(row));
}

void c_exectrl::watch(QWidget* f) {
    f->installEventFilter(watcher_);
    QPointer<QWidget> guard(f);
    QObject::connect(f, &QObject::destroyed, watcher_, [this, f] { unregister_window(f); });
}

int c_exectrl::register_window(QWidget* f, int kind, const std::string& path,
                               const std::string& given_name) {
    if (!f) return -1;
    std::string name = given_name;
    // The name is chosen in this order: the given name, then the path's base name, then the kind's
    // name with a count per kind. For example, the third unnamed window of a kind gets its kind
    // name followed by (3); a kind outside 0..k_kind_count-1 always gets (1).
    if (name.empty() && !path.empty()) name = platform::base_name_part(path);
    if (name.empty()) {
        int counter =
            kind >= 0 && kind < k_kind_count ? ++counters[static_cast<std::size_t>(kind)] : 1;
        name = kind_name(kind) + "(" + std::to_string(counter) + ")";
    }
    // The chosen name becomes the window title, which register_child reads back as the parent's
    // name.
    f->setWindowTitle(ui::to_qt(name));
    t_formitem* item = registry_->add_item(f, kind, name, path);
    // A failed add returns -3 before any row or event filter exists, which keeps the list and the
    // registry in step.
    if (!item) return -3;
    // Creating the row with lv_win as parent appends it at the same index as the new registry
    // item.
    auto* row = new QTreeWidgetItem(frame_.lv_win);
    fill_row(row, *item);
    // Watching starts only after the form has a row, since the watcher finds forms by their row.
    watch(f);
    return 0;
}

void c_exectrl::register_child(QWidget* parent_form, int kind, QWidget* f) {
    // A child window is named after its parent's title and its kind: a child of memo.txt gets
    // memo.txt- followed by the kind name, and a null parent gives just - and the kind name.
    std::string name = (parent_form ? ui::to_sjis(parent_form->windowTitle()) : std::string()) +
                       "-" + kind_name(kind);
    register_window(f, kind, std::string(), name);
}

int c_exectrl::unregister_window(QWidget* f) {
    if (!f) return -1;
    std::int32_t row = registry_ ? registry_->row_of(f) : -1;
    // A form not in the registry gives -2, so a second call for the same form does nothing.
    if (row < 0) return -2;
    // Marked to be deleted when it closes, now that it is leaving the list.
    f->setAttribute(Qt::WA_DeleteOnClose);
    f->removeEventFilter(watcher_);
    registry_->remove_form(f);
    // The list row at the form's old registry index is taken out and deleted, which keeps the
    // indexes in step.
    delete frame_.lv_win->takeTopLevelItem(row);
    return 0;
}

void c_exectrl::close_windows(bool selected_only) {
    // Forms are collected before any is closed because closing one can unregister it and shift the
    // rows. A QPointer turns null for a form that was already deleted, and the loop skips it.
    std::vector<QPointer<QWidget>> forms;
    for (std::int32_t row = 0; row < registry_->item_count(); ++row) {
        QTreeWidgetItem* it = frame_.lv_win->topLevelItem(row);
        if (!selected_only || (it && it->isSelected()))
            forms.emplace_back(registry_->item(row)->form);
    }
    if (selected_only && forms.empty()) return;
    for (auto& f : forms) {
        if (!f) continue;
        // A hidden form is shown and raised first, so it is on screen while its close handling
        // runs.
        f->show();
        f->raise();
        f->close();
    }
    // After the closes, a visible frame is shown again unless shutdown has begun.
    if (!shut_down_ && frame_.isVisible()) frame_.show();
}

void c_exectrl::show_windows(bool selected_only, bool visible) {
    for (std::int32_t row = 0; row < registry_->item_count(); ++row) {
        QTreeWidgetItem* it = frame_.lv_win->topLevelItem(row);
        if (selected_only && !(it && it->isSelected())) continue;
        // Changing a form's visibility also reaches the watcher; refresh_row then rewrites the
        // whole row.
        registry_->item(row)->form->setVisible(visible);
        refresh_row(row);
    }
}

void c_exectrl::toggle_window_list() {
    // On hiding, the frame's full size is kept in window_list_width and window_list_height, and
    // the frame shrinks by the panel's height: a frame 400 high with a 380-high panel is left 20
    // high. On showing, the kept size comes back, or only the kept height when the width is
    // unchanged.
    window_list_visible = !window_list_visible;
    if (!window_list_visible) {
        window_list_height = frame_.height();
        window_list_width = frame_.width();
        int panel = frame_.Panel_win->height();
        frame_.Panel_win->setVisible(false);
        frame_.resize(frame_.width(), frame_.height() - panel);
    } else {
        frame_.Panel_win->setVisible(true);
        if (window_list_width != frame_.width()) {
            frame_.resize(window_list_width, window_list_height);
        } else {
            frame_.resize(frame_.width(), window_list_height);
        }
    }
}

int c_exectrl::open_editor(const std::string& file) {
    auto& factory = window_factory();
    if (!factory.open_editor) return -2;
    QWidget* f = nullptr;
    int r = factory.open_editor(*this, file, f);
    // A factory error is passed on, and success without a form gives -2; in both cases nothing is
    // registered.
    if (r != 0 || !f) return r != 0 ? r : -2;
    // Registered with the file as its path, so the window is named after the file's base name, or
    // numbered when no file is given.
    register_window(f, k_kind_editor, file, std::string());
    f->show();
    return 0;
}

int c_exectrl::open_with_shell(const std::string& file) {
    if (file.empty()) return -1;
    // A path that does not exist or is a folder gives -2; -3 means the desktop service could not
    // open the file.
    if (!platform::path_exists(file.c_str()) || folder_exists(file)) return -2;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(ui::path_to_qt(file))) ? 0 : -3;
}

int c_exectrl::open_help_file() {
    return open_with_shell(help_file);
}
int c_exectrl::open_reading_list_file() {
    return open_with_shell(reading_list_file);
}

void c_exectrl::show_about() {
    ui::message(&frame_, frame_.windowTitle(),
                QStringLiteral("vantrel2 ") + QString::fromLatin1(VANTREL2_VERSION));
}

void c_exectrl::wire_frame() {
    TMainForm& f = frame_;
    // Connects fn to triggered for an action and to clicked for a button; a control of any other
    // type is left unconnected.
    auto on = [](QObject* control, auto&& fn) {
        if (auto* a = qobject_cast<QAction*>(control))
            QObject::connect(a, &QAction::triggered, a, fn);
        else if (auto* b = qobject_cast<QAbstractButton*>(control))
            QObject::connect(b, &QAbstractButton::clicked, b, fn);
    };
    auto new_window = [this] { open_editor(std::string()); };
    auto open_files = [this] {
        QStringList files;
        // Only a confirmed choice opens files, one editor each. The data folder then follows the
        // first file's folder if that folder exists.
        if (choose_data_file(true, files) != ui::k_ok) return;
        for (const QString& file : files)
            open_editor(ui::path_to_sjis(file));
        std::string folder = platform::folder_part(ui::path_to_sjis(files.front()));
        if (folder_exists(folder)) data_folder = folder;
    };
    on(f.mm_win_new, new_window);
    on(f.sb_win_new, new_window);
    on(f.mm_fileopen, open_files);
    on(f.sb_fileopen, open_files);
    for (QObject* c :
         {static_cast<QObject*>(f.mm_win_close_all), static_cast<QObject*>(f.pp_win_close_all),
          static_cast<QObject*>(f.sb_win_close_all)})
        on(c, [this] { close_windows(false); });
    on(f.mm_close, [this] { frame_.close(); });
    on(f.mm_change_dataPath, [this] {
        QString folder;
        std::string start = folder_exists(data_folder) ? data_folder : personal_folder();
        if (ui::choose_folder(&frame_, ui::u8("フォルダを選択してください。"),
                              ui::path_to_qt(start), folder) == ui::k_ok) {
            std::string chosen = ui::path_to_sjis(folder);
            if (folder_exists(chosen)) data_folder = chosen;
        }
    });
    on(f.mm_linkDataAndIni, [this] {
        // The action is checkable, so after the toggle its check mark is set from the flag to keep
        // the two the same.
        link_settings_to_data_file = !link_settings_to_data_file;
        frame_.mm_linkDataAndIni->setChecked(link_settings_to_data_file);
    });
    on(f.mm_help, [this] { open_help_file(); });
    on(f.sb_help, [this] { open_help_file(); });
    on(f.mm_help_file, [this] {
        choose_file(ui::sjis_of("HTMLファイル (*.html)|*.htm;*.html;*.shtml"), "html", help_file,
                    help_file);
    });
    on(f.mm_about, [this] { show_about(); });
    on(f.sb_about, [this] { show_about(); });
    on(f.pp_win_selall, [this] { frame_.lv_win->selectAll(); });
    on(f.sb_win_selall, [this] { frame_.lv_win->selectAll(); });
    on(f.pp_win_nosel, [this] { frame_.lv_win->clearSelection(); });
    on(f.pp_win_close, [this] { close_windows(true); });
    on(f.sb_win_close, [this] { close_windows(true); });
    on(f.pp_win_hide, [this] { show_windows(true, false); });
    on(f.sb_win_hide, [this] { show_windows(true, false); });
    on(f.pp_win_show, [this] { show_windows(true, true); });
    on(f.sb_win_show, [this] { show_windows(true, true); });
    on(f.pp_win_hide_all, [this] { show_windows(false, false); });
    on(f.sb_win_hide_all, [this] { show_windows(false, false); });
    on(f.pp_win_show_all, [this] { show_windows(false, true); });
    on(f.sb_win_show_all, [this] { show_windows(false, true); });
    // The thin button under the list toggles the panel and adjusts the frame's size.
    on(f.Panel_button, [this] { toggle_window_list(); });

    const std::pair<QWidget*, const char*> hints[] = {
        {f.sb_win_new, "新規作成"},
        {f.sb_fileopen, "データファイルを開く"},
        {f.sb_help, "ヘルプ"},
        {f.sb_about, "バージョン情報"},
        {f.sb_win_selall, "全て選択"},
        {f.sb_win_close, "選択されたウィンドウを閉じる"},
        {f.sb_win_hide, "選択されたウィンドウを隠す"},
        {f.sb_win_show, "選択されたウィンドウを表示"},
        {f.sb_win_hide_all, "全てのウィンドウを隠す"},
        {f.sb_win_show_all, "全てのウィンドウを表示"},
        {f.Panel_button, "ウィンドウリストを表示／非表示"},
    };
    for (auto [w, hint] : hints)
        w->setToolTip(ui::u8(hint));
    f.pp_win_nosel->setToolTip(ui::u8("選択を解除"));
    watch_form();
}
