// The editor window on a 20 MB text: time from pressing an operation button
// until the window shows the result, beside the engine alone on the same
// text, and how long the window's event loop had to wait meanwhile (its
// progress bar can only move when it runs).
//
// Four operations: blank lines on the whole text (lines removed), upper case
// (many lines change), "> " at every line head (every line changes), each
// the best of three runs from the file, and lower case on a selection.
// Each result is checked against the engine's own output on the bytes the
// window hands it.
//
//   editor_bench TEXT_FILE        (the file is Shift-JIS; run offscreen)
#include "editor/TWVantrel2.h"
#include "editor/c_Vantrel2.h"
#include "editor/c_textbox.h"
#include "foundation/file_utils.h"
#include "frame/c_formctrl.h"
#include "textengine/c_fileedit2.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

double seconds(const QElapsedTimer& clock) {
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

// One engine kind on stored bytes: its time and its output as stored.
struct t_engine_run {
    double seconds = 0;
    std::string output;
    std::int32_t count = 0;
};

using t_kind = std::function<int(c_fileedit2&, const std::string&, std::string*, std::int32_t*)>;

int blank_lines(c_fileedit2& job, const std::string& in, std::string* out, std::int32_t* count) {
    return job.run_blank_lines(in.data(), static_cast<std::int32_t>(in.size()), out, count);
}
int upper_case(c_fileedit2& job, const std::string& in, std::string* out, std::int32_t* count) {
    job.option_a = false;
    return job.run_case(in.data(), static_cast<std::int32_t>(in.size()), out, count);
}
int line_heads(c_fileedit2& job, const std::string& in, std::string* out, std::int32_t* count) {
    job.insert_position = 0;
    job.insert_source = 1;
    job.insert_text = "> ";
    return job.run_insert(in.data(), static_cast<std::int32_t>(in.size()), out, count);
}
int lower_case(c_fileedit2& job, const std::string& in, std::string* out, std::int32_t* count) {
    job.option_a = true;
    return job.run_case(in.data(), static_cast<std::int32_t>(in.size()), out, count);
}

t_engine_run run_engine(const t_kind& kind, const std::string& bytes) {
    t_engine_run r;
    c_fileedit2 job;
    job.set_temp_folder(std::string());
    std::string out;
    QElapsedTimer clock;
    clock.start();
    if (kind(job, bytes, &out, &r.count) != 0) return r;
    r.seconds = seconds(clock);
    t_region region;
    char* data = nullptr;
    std::int32_t size = 0;
    if (load_file(out.c_str(), &region, &data, &size) == 0) {
        r.output.assign(data, static_cast<std::size_t>(size));
        unload_file(&region, data);
    }
    delete_file(out.c_str());
    return r;
}

// A button press (or the operation it runs) until the window shows the result, with a 50 ms timer
// that counts the event loop's turns meanwhile.
struct t_press {
    double seconds = 0;
    int ticks = 0;
    double longest_wait = 0; // between two ticks, or the start or end and a tick
};

t_press press(QApplication& app, const std::function<void()>& action) {
    t_press p;
    QElapsedTimer clock;
    double last = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const double now = seconds(clock);
        p.longest_wait = std::max(p.longest_wait, now - last);
        last = now;
        ++p.ticks;
    });
    tick.start(50);
    clock.start();
    action();
    app.processEvents();
    p.seconds = seconds(clock);
    p.longest_wait = std::max(p.longest_wait, p.seconds - last);
    return p;
}

void report(const char* name, const t_engine_run& engine, const t_press& p, bool same,
            const QString& status) {
    const std::string engine_label = std::string(name) + ", engine alone:";
    const std::string press_label = std::string(name) + ", button to result:";
    std::printf("%-34s%6.2f s\n", engine_label.c_str(), engine.seconds);
    std::printf("%-34s%6.2f s  (ratio to engine %.1f)\n", press_label.c_str(), p.seconds,
                engine.seconds > 0 ? p.seconds / engine.seconds : 0);
    std::printf("  timer ticks seen meanwhile: %d (every 50 ms when the window is responsive); "
                "longest wait %.0f ms\n",
                p.ticks, p.longest_wait * 1000);
    std::printf("  result as the engine's: %s; status: %s\n", same ? "yes" : "NO",
                status.toUtf8().constData());
}

} // namespace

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
    const double open_s = seconds(clock);
    c_Vantrel2& ed = *form.controller();
    c_textbox& box = *form.Editer;
    auto status = [&] { return form.status_panes[2]->text(); };

    std::printf("text: %zu bytes, %zu lines in the window\n", box.bytes().size(),
                box.store().line_count());
    std::printf("open the file in the window:      %6.2f s\n", open_s);

    // Each whole-text operation starts from the file; best of three runs,
    // for the engine alone and for the button press alike.
    ed.options.insert_source = 1;
    ed.options.insert_string = "> ";
    ed.options.insert_side = 0;
    struct t_operation {
        const char* name;
        t_kind kind;
        std::function<void()> action;
    };
    const t_operation operations[] = {
        {"blank lines", blank_lines, [&] { form.sb_kugyo->click(); }},
        {"upper case", upper_case, [&] { form.sb_smallBig->click(); }},
        // "> " at every line head (the insert dialog's typed text, without
        // the dialog): every line changes.
        {"line heads", line_heads, [&] { ed.run_operation(9, 0); }},
    };
    for (const t_operation& op : operations) {
        t_engine_run best_engine;
        t_press best_press;
        bool same = true;
        for (int round = 0; round < 3; ++round) {
            ed.load_file(file, false);
            app.processEvents();
            t_engine_run engine = run_engine(op.kind, box.bytes());
            const t_press p = press(app, op.action);
            same = same && box.bytes() == engine.output;
            if (round == 0 || engine.seconds < best_engine.seconds) best_engine = std::move(engine);
            if (round == 0 || p.seconds < best_press.seconds) best_press = p;
        }
        report(op.name, best_engine, best_press, same, status());
    }
    // Opening the file again in the shown window (as the open command and a
    // dropped file do).
    {
        const t_press p = press(app, [&] { ed.load_file(file, false); });
        std::printf("open again in the shown window:   %6.2f s\n", p.seconds);
        std::printf("  timer ticks seen meanwhile: %d (every 50 ms when the window is responsive); "
                    "longest wait %.0f ms\n",
                    p.ticks, p.longest_wait * 1000);
    }
    // Lower case on a selection of a tenth of the lines in the middle.
    {
        form.tb_select->click();
        const std::size_t lines = box.store().line_count();
        const std::size_t start = box.store().line_start(lines / 2);
        const std::size_t end = box.store().line_start(std::min(lines - 1, lines / 2 + lines / 10));
        box.set_selection(start, end);
        const std::string before = box.bytes();
        const t_engine_run engine = run_engine(lower_case, std::string(box.selected_bytes()));
        const t_press p = press(app, [&] { form.sb_bigSmall->click(); });
        const std::string expected = before.substr(0, start) + engine.output + before.substr(end);
        report("selection lower case", engine, p, box.bytes() == expected, status());
    }
    return 0;
}
