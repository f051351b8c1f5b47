// The window factory: one creation operation per tool-window class. Each
// window module fills its entry at program start; the frame and the windows
// open each other only through it.
#pragma once

#include <functional>
#include <string>

class QWidget;
class c_formctrl;

struct t_window_factory {
    // Makes an editor window on a file (empty: a new text) owned by the
    // application and opens it: 0 and the form; -1/-2 when it cannot be
    // made; -2 to -4 when its opening fails (the form is destroyed then).
    std::function<int(c_formctrl& main, const std::string& file, QWidget*& form)> open_editor;
};

t_window_factory& window_factory();
