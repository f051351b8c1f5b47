// The common base of every tool window's controller: the window's settings
// file and section, its place and size, the data and selection folders, the
// data file, the modified flag with the question on closing, the file
// dialogs, the progress bar, the shared commands, and the hook through which
// a window registers the windows it opens. The form only holds controls.
#pragma once

#include "frame/c_compo.h"

#include <QPointer>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QObject;
class QProgressBar;
class QWidget;
class c_pathtree;

class c_formctrl : public c_compo {
  public:
    c_formctrl();
    ~c_formctrl();
    c_formctrl(const c_formctrl&) = delete;
    c_formctrl& operator=(const c_formctrl&) = delete;

    // What the window keeps in its settings file.
    bool persist_geometry = false;
    bool persist_data_folder = false;
    bool persist_selection_folder = true;
    // On closing: ask to save modified data and leave the registry.
    bool close_handling = false;

    std::int32_t left = 100, top = 100, width = 600, height = 400;
    bool maximized = false;

    // Folders and files (system text, Shift-JIS).
    std::string installation_folder;
    std::string settings_folder;
    std::string base_name;
    std::string section;
    std::string settings_file;
    std::string data_file;
    std::string data_folder;
    bool link_settings_to_data_file = true;
    std::string selection_folder;
    std::string help_file;
    std::string sendto_file;
    std::string folder_icon_file;
    std::string cross_icon_file;
    std::string reading_list_file;
    std::string help_file_name;
    std::string sendto_file_name = "SendTo.afc";
    std::string folder_icon_name = "folder3.ico";
    std::string cross_icon_name = "batu.ico";
    std::string reading_list_name = "name.txt";
    std::string face_file_name = "face.jpg";
    std::string face_file_ext = "jpg";
    std::string title;

    // Registers a window this one opens: (parent form, window kind, new form).
    std::function<void(QWidget*, int, QWidget*)> register_hook;
    // Takes a closing window out of the registry (set from the parent).
    std::function<void(QWidget*)> unregister_hook;
    int window_kind = 0;
    c_pathtree* path_tree = nullptr;
    std::string file_filter;
    std::string default_extension = "txt";
    std::string root_name = "Root";
    bool accept_files = true, accept_folders = false, accept_drive_roots = false;
    bool resolve_shortcuts = false;
    bool modified = false;
    // Saves the window's data; called when the user answers Yes on closing.
    std::function<void()> save_hook;

    QWidget* form = nullptr;
    c_formctrl* parent = nullptr;

    // Command slots: the controls that get the shared commands.
    enum command_slot {
        show_parent_item,
        show_parent_button,
        help_item,
        help_button,
        help_tool_button,
        new_sendto_button,
        open_reading_list_button,
        face_name_button,
        face_ext_button,
        command_slot_count
    };
    std::array<QObject*, command_slot_count> commands{};
    QProgressBar* progress_bar = nullptr;

    // The parent's services, for windows it opens (set by the main frame on
    // itself; children find them through `parent`).
    std::function<void()> show_frame;
    std::function<int()> open_help;
    std::function<int()> open_reading_list;
    std::function<void()> open_sendto_window;

    // 0; -1 form, parent, section or base name missing; -3 a folder or the
    // settings file is still unknown after inherit_paths.
    int attach(QWidget* form, c_formctrl* parent, const std::string& data_file,
               const std::string& section, const std::string& base_name);
    void inherit_paths(c_formctrl* parent);
    void set_data_file(const std::string& path);
    // 0; -1 no path; -2 the file does not exist (nothing read); -3 it cannot
    // be read.
    int load_settings();
    // 0; -1 no path; -3/-4 writing failed (a missing file is created).
    int save_settings();
    void apply_geometry();
    void record_geometry(QWidget* form);
    void close_settings();
    void wire_commands();
    // Follows the form's resizing and closing (attach does it for tool windows).
    void watch_form();

    void mark_modified() { modified = true; }
    void clear_modified() { modified = false; }
    void set_tree(std::unique_ptr<c_pathtree> tree);
    void progress_reset();
    void progress_set(std::int64_t done, std::int64_t total);

    // File dialogs: 1 confirmed (names in files / file), 2 cancelled.
    int choose_data_file(bool multi, QStringList& files);
    int choose_save_file(QString& file);
    int choose_text_file(const std::string& start, QString& file);
    int choose_text_save_file(const std::string& start, QString& file);
    int choose_any_file(const std::string& start, QStringList& files);
    int choose_folder(std::string& out);
    int choose_file(const std::string& filter, const std::string& extension, std::string& target,
                    const std::string& start);

    // The caption of the window for message boxes.
    QString caption() const;

    // The folder that holds the user's documents (the PERSONAL folder).
    static std::string personal_folder();

  private:
    // Runs when the form is closed (close handling on).
    void on_close();
    friend class t_form_events;
    std::unique_ptr<c_pathtree> owned_tree_;
    QPointer<QObject> events_;
};
