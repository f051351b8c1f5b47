// vantrel2: the desktop program. The main frame opens the tool windows.
#include "frame/TMainForm.h"
#include "frame/window_factory.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

namespace editor {
void register_windows(t_window_factory& factory);
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vantrel2"));
    QApplication::setApplicationVersion(QStringLiteral(VANTREL2_VERSION));
    // The tool windows are registered with the shared factory before the main frame is built, so
    // the frame can open them.
    editor::register_windows(window_factory());
    QStringList args = QApplication::arguments();
    // Drops the program path; the remaining arguments are passed to the main frame.
    args.removeFirst();
    TMainForm frame(args);
    frame.show();
    return QApplication::exec();
}
