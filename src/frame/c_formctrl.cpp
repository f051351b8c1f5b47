/*
 * Implements the base controller that every tool window uses through attach. attach copies the
 * parent's folders, file names, hooks and services, applies the data file, reads the window's
 * section of its settings file, places the form, installs the event filter and connects the
 * command controls. From then on, t_form_events keeps left, top, width, height and maximized
 * current as the form moves or resizes. On close it runs on_close, which may call save_hook and
 * then unregister_hook. close_settings records the geometry and writes the settings back. The file
 * dialogs start in the first known place: the data file, the data or selection folder, and
 * otherwise the personal folder.
 */
#include "frame/c_formctrl.h"

#include "explorer/c_pathtree.h"
#include "explorer/special_folders.h"
#include "foundation/file_utils.h"
#include "platform/fs.h"
#include "platform/native_path.h"
#include "platform/profile_file.h"
#include "platform/ui/ui_dialogs.h"
#include "platform/ui/ui_text.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {

// The base default filter and extension.
const char* const k_text_filter_utf8 = "テキストファイル (*.txt)|*.txt";

// Adapts std::string paths to the platform call, which takes a C string.
bool is_folder(const std::string& path) {
    return platform::is_folder(path.c_str());
}

} // namespace

// Forwards the form's events to the controller.
class t_form_events : public QObject {
  public:
    explicit t_form_events(c_formctrl& owner) : owner_(owner) {}
    // Only events on the owner's form are handled, and false is always returned, so the form still
    // receives every event. The flags are read when each event arrives, so changing them later
    // takes effect at once.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == owner_.form) {
            if (event->type() == QEvent::Resize && owner_.persist_geometry)
                owner_.record_geometry(owner_.form);
            if (event->type() == QEvent::Move && owner_.persist_geometry)
                owner_.record_geometry(owner_.form);
            if (event->type() == QEvent::Close && owner_.close_handling) owner_.on_close();
        }
        return false;
    }

  private:
    c_formctrl& owner_;
};

// The filter literal is UTF-8, but members hold system text, so it is converted once here.
c_formctrl::c_formctrl() : file_filter(ui::sjis_of(k_text_filter_utf8)) {}

// events_ is a QPointer, so the delete runs only while the filter object still exists.
c_formctrl::~c_formctrl() {
    if (events_) delete events_.data();
}

// Tries three places in order: the PERSONAL special folder when the lookup returns 0 with a
// non-empty path, then HOME, then the current folder.
std::string c_formctrl::personal_folder() {
    std::string out;
    if (special_folder_path("PERSONAL", nullptr, out) == 0 && !out.empty()) return out;
    std::string home;
    if (platform::environment("HOME", home)) return home;
    return platform::current_folder();
}

QString c_formctrl::caption() const {
    return form ? form->windowTitle() : QString();
}

// Order matters: section and base_name are set before inherit_paths, which builds settings_file
// from base_name. set_data_file comes after it, because the inherited link flag may rename the
// settings file. Settings are loaded before apply_geometry so that the stored place is used.
int c_formctrl::attach(QWidget* f, c_formctrl* p, const std::string& data, const std::string& sec,
                       const std::string& base) {
    // On -1 nothing has been changed yet.
    if (!f || !p || sec.empty() || base.empty()) return -1;
    form = f;
    section = sec;
    base_name = base;
    inherit_paths(p);
    set_data_file(data);
    parent = p;
    // On -3 the form, section, names and parent are already set, but nothing is read, placed,
    // watched or wired.
    if (installation_folder.empty() || settings_folder.empty() || settings_file.empty()) return -3;
    if (!title.empty()) form->setWindowTitle(ui::to_qt(title));
    load_settings();
    apply_geometry();
    watch_form();
    wire_commands();
    return 0;
}

// Hooks and services are copied as well, so a child window reaches the frame's functions without
// knowing the frame. settings_file is always rebuilt from settings_folder and base_name, for
// example "/s" and "grep" give "/s/grep.ini". The link flag may later replace it.
void c_formctrl::inherit_paths(c_formctrl* p) {
    if (!p) return;
    installation_folder = p->installation_folder;
    settings_folder = p->settings_folder;
    data_folder = p->data_folder;
    link_settings_to_data_file = p->link_settings_to_data_file;
    sendto_file = p->sendto_file;
    folder_icon_file = p->folder_icon_file;
    cross_icon_file = p->cross_icon_file;
    reading_list_file = p->reading_list_file;
    face_file_name = p->face_file_name;
    face_file_ext = p->face_file_ext;
    selection_folder = p->selection_folder;
    help_file = p->help_file;
    register_hook = p->register_hook;
    unregister_hook = p->unregister_hook;
    show_frame = p->show_frame;
    open_help = p->open_help;
    open_reading_list = p->open_reading_list;
    open_sendto_window = p->open_sendto_window;
    settings_file = settings_folder + "/" + base_name + ".ini";
    // A parent without a data folder leaves the child starting in the personal folder.
    if (data_folder.empty()) data_folder = personal_folder();
}

void c_formctrl::watch_form() {
    // The filter is installed at most once per controller.
    if (events_ || !form) return;
    events_ = new t_form_events(*this);
    form->installEventFilter(events_.data());
}

// An empty path changes nothing. The data folder moves only when the file's folder exists, so a
// path into a missing folder keeps the old one.
void c_formctrl::set_data_file(const std::string& path) {
    if (path.empty()) return;
    data_file = path;
    // With the link on, each data file gets its own settings file, named after the base name part
    // of the data file inside settings_folder.
    if (link_settings_to_data_file) {
        settings_file = settings_folder + "/" + platform::base_name_part(path) + ".ini";
    }
    std::string folder = platform::folder_part(path);
    if (is_folder(folder)) data_folder = folder;
}

int c_formctrl::load_settings() {
    if (settings_file.empty()) return -1;
    // A missing file is kept apart from an unreadable one (-2 against -3), and in both cases the
    // defaults stay as they are.
    if (!platform::path_exists(settings_file.c_str())) return -2;
    // One read of the file for all keys.
    platform::profile_file file;
    if (file.load(settings_file.c_str()) != 0) return -3;
    // Only the groups whose persist flags are set are read.
    if (persist_geometry) {
        read_int(&file, section, "Left", left);
        read_int(&file, section, "Top", top);
        read_int(&file, section, "Width", width);
        read_int(&file, section, "Height", height);
        read_bool(&file, section, "Maximized", maximized);
    }
    if (persist_data_folder) read_string(&file, section, "DataPath", data_folder);
    if (persist_selection_folder) read_string(&file, section, "SelPath", selection_folder);
    return 0;
}

int c_formctrl::save_settings() {
    if (settings_file.empty()) return -1;
    // All keys reach the disk with one save.
    platform::profile_file file;
    // Only a negative load result stops the save. A non-zero positive result goes on, so a missing
    // file is created by the final save.
    if (file.load(settings_file.c_str()) < 0) return -3;
    file.defer_saves(true);
    int failed = 0;
    // Any single failed write turns the whole result into -4, but the remaining keys are still
    // written.
    auto check = [&](int r) {
        if (r != 0) failed = 1;
    };
    if (persist_geometry) {
        check(write_int(&file, section, "Top", top));
        check(write_int(&file, section, "Left", left));
        check(write_int(&file, section, "Width", width));
        check(write_int(&file, section, "Height", height));
        check(write_bool(&file, section, "Maximized", maximized));
    }
    if (persist_data_folder) check(write_string(&file, section, "DataPath", data_folder));
    if (persist_selection_folder) check(write_string(&file, section, "SelPath", selection_folder));
    file.defer_saves(false);
    // The file is written only when a key actually changed.
    if (file.modified() && file.save() != 0) failed = 1;
    return failed ? -4 : 0;
}

void c_formctrl::apply_geometry() {
    if (!persist_geometry || !form) return;
    // Stored values may come from a damaged or foreign settings file: the
    // window must fit the screen (a huge size would also need a huge
    // backing store) and show at least its top-left corner.
    if (QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Example with an available area of 1920 by 1040 at (0,0): a width of 5000 becomes 1920, a
        // left of -300 becomes 0, and a left of 1900 becomes 1819 (area.right() is 1919, minus
        // 100).
        width = std::clamp(width, 100, std::max(100, area.width()));
        height = std::clamp(height, 50, std::max(50, area.height()));
        left = std::clamp(left, area.left(), std::max(area.left(), area.right() - 100));
        top = std::clamp(top, area.top(), std::max(area.top(), area.bottom() - 50));
    }
    form->setGeometry(left, top, width, height);
    // Maximized is added to the current state, so the window's other state flags are kept.
    if (maximized) form->setWindowState(form->windowState() | Qt::WindowMaximized);
}

// A window counts as maximized when Qt says so, or when it covers the available area by 8 pixels
// or more both ways. Example: a 1928 by 1048 window on a 1920 by 1040 area. In that case the
// stored place and size are left untouched, so they keep the last normal geometry.
void c_formctrl::record_geometry(QWidget* f) {
    if (!f) return;
    QScreen* screen = f->screen() ? f->screen() : QGuiApplication::primaryScreen();
    // With no screen the area is empty, so any window at least 8 by 8 pixels is recorded as
    // maximized.
    QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 0, 0);
    if (f->isMaximized() || (f->width() >= area.width() + 8 && f->height() >= area.height() + 8)) {
        maximized = true;
        return;
    }
    maximized = false;
    QRect g = f->geometry();
    left = g.left();
    top = g.top();
    width = g.width();
    height = g.height();
}

void c_formctrl::close_settings() {
    // The geometry is recorded first, so the saved values reflect the form as it is at closing.
    if (persist_geometry) record_geometry(form);
    save_settings();
}

// Each filled slot gets one lambda that captures its slot number. Services are looked up when the
// command runs, so an unset service makes that command do nothing.
void c_formctrl::wire_commands() {
    for (int slot = 0; slot < command_slot_count; ++slot) {
        QObject* control = commands[static_cast<std::size_t>(slot)];
        if (!control) continue;
        auto run = [this, slot]() {
            switch (slot) {
            case show_parent_item:
            case show_parent_button:
                if (show_frame) show_frame();
                break;
            case help_item:
            case help_button:
            case help_tool_button:
                if (open_help) open_help();
                break;
            case new_sendto_button:
                if (open_sendto_window) open_sendto_window();
                break;
            case open_reading_list_button:
                if (open_reading_list) open_reading_list();
                break;
            // Any confirmed answer, even an empty one, becomes the face name. The parent gets the
            // child's value whether or not the dialog was confirmed.
            case face_name_button: {
                QString v = ui::to_qt(face_file_name);
                if (ui::input_string(form, ui::u8("Faceファイルの変更"), QString(), v) == ui::k_ok)
                    face_file_name = ui::to_sjis(v);
                if (parent) parent->face_file_name = face_file_name;
                break;
            }
            // Unlike the face name, an empty extension is ignored.
            case face_ext_button: {
                QString v = ui::to_qt(face_file_ext);
                if (ui::input_string(form, ui::u8("Faceファイル拡張子の変更"), QString(), v) ==
                        ui::k_ok &&
                    !v.isEmpty())
                    face_file_ext = ui::to_sjis(v);
                if (parent) parent->face_file_ext = face_file_ext;
                break;
            }
            default:
                break;
            }
        };
        // Actions connect on triggered and buttons on clicked; any other object type is left
        // unwired. The control is the connection's context, so the connection ends when the
        // control is destroyed.
        if (auto* action = qobject_cast<QAction*>(control)) {
            QObject::connect(action, &QAction::triggered, action, run);
        } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            QObject::connect(button, &QAbstractButton::clicked, button, run);
        }
    }
}

// The controller takes ownership; a tree set earlier is destroyed, and path_tree always points at
// the owned tree.
void c_formctrl::set_tree(std::unique_ptr<c_pathtree> tree) {
    owned_tree_ = std::move(tree);
    path_tree = owned_tree_.get();
}

void c_formctrl::progress_reset() {
    if (progress_bar) progress_bar->setValue(0);
}

// A total of zero or less is ignored, which avoids a division by zero. The result is a rounded
// percentage: 1 of 3 gives 33.33 + 0.5, which truncates to 33; 2 of 3 gives 67.
void c_formctrl::progress_set(std::int64_t done, std::int64_t total) {
    if (!progress_bar || total <= 0) return;
    progress_bar->setValue(
        static_cast<int>(static_cast<double>(done) / static_cast<double>(total) * 100 + 0.5));
}

// The question is asked only when a save hook exists and the data is modified. Only windows with a
// parent leave the registry.
void c_formctrl::on_close() {
    if (save_hook && modified &&
        ui::question(form, caption(), ui::u8("データが変更されています。\n保存しますか？")) ==
            ui::k_ok)
        save_hook();
    if (parent && unregister_hook) unregister_hook(form);
}

namespace {
// The first start place that is not empty.
std::string first_of(std::initializer_list<const std::string*> places) {
    // Null pointers and empty strings are skipped, so the list reads as a fallback order.
    for (const std::string* p : places)
        if (p && !p->empty()) return *p;
    return std::string();
}
} // namespace

int c_formctrl::choose_data_file(bool multi, QStringList& files) {
    std::string personal = personal_folder();
    std::string start = first_of({&data_file, &data_folder, &personal});
    return ui::choose_open_files(form, ui::to_qt(file_filter), ui::to_qt(default_extension),
                                 ui::path_to_qt(start), multi, files);
}

int c_formctrl::choose_save_file(QString& file) {
    std::string personal = personal_folder();
    std::string start = first_of({&data_file, &data_folder, &personal});
    return ui::choose_save_file(form, ui::to_qt(file_filter), ui::to_qt(default_extension),
                                ui::path_to_qt(start), file);
}

int c_formctrl::choose_text_file(const std::string& start, QString& file) {
    std::string personal = personal_folder();
    std::string s = first_of({&start, &data_folder, &personal});
    QStringList files;
    int r = ui::choose_open_files(form, ui::u8(k_text_filter_utf8), QStringLiteral("txt"),
                                  ui::path_to_qt(s), false, files);
    // On confirmation only the first name is taken; this dialog is opened with single selection.
    if (r == ui::k_ok) file = files.front();
    return r;
}

int c_formctrl::choose_text_save_file(const std::string& start, QString& file) {
    std::string personal = personal_folder();
    std::string s = first_of({&start, &data_folder, &personal});
    return ui::choose_save_file(form, ui::u8(k_text_filter_utf8), QStringLiteral("txt"),
                                ui::path_to_qt(s), file);
}

int c_formctrl::choose_any_file(const std::string& start, QStringList& files) {
    std::string personal = personal_folder();
    std::string s = first_of({&start, &selection_folder, &personal});
    int r = ui::choose_open_files(form, QString(), QString(), ui::path_to_qt(s), true, files);
    // The folder of the first chosen file is remembered as the start for the next call.
    if (r == ui::k_ok) selection_folder = platform::folder_part(ui::path_to_sjis(files.front()));
    return r;
}

// Unlike the other dialogs, the folders must exist on disk, not merely be non-empty. The chosen
// folder becomes the next selection folder.
int c_formctrl::choose_folder(std::string& out) {
    std::string start = is_folder(selection_folder) ? selection_folder
                        : is_folder(data_folder)    ? data_folder
                                                    : personal_folder();
    QString folder;
    int r = ui::choose_folder(form, QString(), ui::path_to_qt(start), folder);
    if (r == ui::k_ok) {
        out = ui::path_to_sjis(folder);
        selection_folder = out;
    }
    return r;
}

// The start place is used as given, with no fallback, and only the first chosen file is stored in
// target.
int c_formctrl::choose_file(const std::string& filter, const std::string& extension,
                            std::string& target, const std::string& start) {
    QStringList files;
    int r = ui::choose_open_files(form, ui::to_qt(filter), ui::to_qt(extension),
                                  ui::path_to_qt(start), false, files);
    if (r == ui::k_ok) target = ui::path_to_sjis(files.front());
    return r;
}
