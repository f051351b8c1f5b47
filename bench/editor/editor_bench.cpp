// The editor window on a 20 MB text: time from pressing an operation button
// until the window shows the result, beside the engine alone on the same
// text, and how often the window's event loop got to run meanwhile (its
// progress bar can only move when it does).
//
//   editor_bench TEXT_FILE        (the file is Shift-JIS; run offscreen)
#include "editor/TWVantrel2.h"
#include "editor/c_Vantrel2.h"
#include "foundation/file_utils.h"
#include "frame/c_formctrl.h"
#include "textengine/c_fileedit2.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: editor_bench TEXT_FILE\n");
        return 2;
    }
    const std::string file = argv[1];
    std::string folder = file.substr(0, file.find_last_of('/'));

    c_formctrl main;
    main.installation_folder = main.settings_folder = main.data_folder = folder;
    main.link_settings_to_data_file = false;

    QElapsedTimer clock;
    clock.start();
    TWVantrel2 form;
    if (form.open(main, file) != 0) {
        std::fprintf(stderr, "cannot open %s\n", file.c_str());
        return 1;
    }
    form.show();
    app.processEvents();
    const double open_s = clock.nsecsElapsed() / 1e9;

    // The engine alone on the same bytes.
    t_region region;
    char* data = nullptr;
    std::int32_t size = 0;
    if (load_file(file.c_str(), &region, &data, &size) != 0) return 1;
    c_fileedit2 job;
    job.set_temp_folder(std::string());
    std::string out;
    std::int32_t count = 0;
    clock.restart();
    job.run_blank_lines(data, size, &out, &count);
    const double engine_s = clock.nsecsElapsed() / 1e9;
    delete_file(out.c_str());
    unload_file(&region, data);

    // Pressing the button: the window's own path, text out and back in.
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(50);
    clock.restart();
    form.sb_kugyo->click();
    app.processEvents();
    const double window_s = clock.nsecsElapsed() / 1e9;

    std::printf("text: %d bytes, %d lines in the window\n", size, form.Editer->blockCount());
    std::printf("open the file in the window:      %6.2f s\n", open_s);
    std::printf("blank lines, engine alone:        %6.2f s\n", engine_s);
    std::printf("blank lines, button to result:    %6.2f s  (ratio to engine %.1f)\n", window_s,
                engine_s > 0 ? window_s / engine_s : 0);
    std::printf(
        "timer ticks seen meanwhile:       %d (every 50 ms when the window is responsive)\n",
        ticks);
    return 0;
}
