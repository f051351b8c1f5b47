// The clipboard's text as system text.
#pragma once

#include <string>

namespace ui {

// 0 with the text; 1 when the clipboard holds no text.
int clipboard_text(std::string& sjis);
void set_clipboard_text(const std::string& sjis);

} // namespace ui
