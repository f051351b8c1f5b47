#include "editor/editor_factory.h"

#include "editor/TWVantrel2.h"
#include "frame/window_factory.h"

#include <memory>

namespace editor {

void register_windows(t_window_factory& factory) {
    factory.open_editor = [](c_formctrl& main, const std::string& file, QWidget*& form) {
        form = nullptr;
        // Owned by the application: a top-level window without a parent.
        auto window = std::make_unique<TWVantrel2>();
        const int r = window->open(main, file);
        if (r != 0) return r == -1 ? -2 : r;
        form = window.release();
        return 0;
    };
}

} // namespace editor
