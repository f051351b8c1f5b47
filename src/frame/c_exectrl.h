// The main frame's controller: start-up and the command line, the folders
// and settings files, the registry of open tool windows shown in lv_win,
// the commands on that list, and shutdown.
#pragma once

#include "frame/c_formchain.h"
#include "frame/c_formctrl.h"
#include "frame/window_kinds.h"

#include <QStringList>
#include <array>
#include <memory>
#include <string>
#include <vector>

class TMainForm;
class QTreeWidgetItem;

class c_exectrl : public c_formctrl {
  public:
    // Runs the start-up of the frame (start(); then one editor window per
    // file argument, or one empty editor window).
    c_exectrl(TMainForm& frame, const QStringList& args);
    ~c_exectrl();

    std::vector<std::string> arguments; // plain command-line arguments (system text)
    bool window_list_visible = true;
    std::int32_t window_list_width = 400;
    std::int32_t window_list_height = 300;
    std::string system_file_name = "vornProduct.ini";
    std::string system_file;
    std::array<std::int32_t, k_kind_count> counters{};
    std::string settings_argument; // "/INI:"
    std::string first_data_file;
    std::string title_argument; // "/TITLE:"

    // 0; -1 no form; -3 base name or section empty; -7 the paths cannot be
    // made; -8 the registry cannot be made.
    int start(const std::string& base_name, const std::string& section);
    void parse_command_line(const QStringList& args);
    int make_paths();

    int register_window(QWidget* form, int kind, const std::string& path, const std::string& name);
    void register_child(QWidget* parent_form, int kind, QWidget* form);
    int unregister_window(QWidget* form);
    void close_windows(bool selected_only);
    void show_windows(bool selected_only, bool visible);
    void toggle_window_list();
    void load_system();
    void save_system();
    void load_frame();
    void save_frame();
    void shutdown();

    // Opens an editor window on a file (empty: a new text): 0, or the
    // factory's failure (nothing is registered then).
    int open_editor(const std::string& file);
    int open_help_file();
    int open_reading_list_file();
    void show_about();

    c_formchain& registry() { return *registry_; }
    TMainForm& frame() { return frame_; }

  private:
    void wire_frame();
    void refresh_row(std::int32_t row);
    void fill_row(QTreeWidgetItem* row, const t_formitem& item);
    void watch(QWidget* form);
    int open_with_shell(const std::string& file);

    TMainForm& frame_;
    std::unique_ptr<c_formchain> registry_;
    std::string help_file_at_start, sendto_file_at_start, reading_list_at_start, face_name_at_start,
        face_ext_at_start;
    bool shut_down_ = false;
    QObject* watcher_ = nullptr;
};
