// Joins the editor window to the window factory.
#pragma once

struct t_window_factory;

namespace editor {

// Sets factory.open_editor: makes a TWVantrel2 owned by the application,
// opens it on the file with the main controller as its parent, and destroys
// it again when that fails.
void register_windows(t_window_factory& factory);

} // namespace editor
