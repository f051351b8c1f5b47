// Long work of a window that keeps the window alive: it paints, its
// progress bar moves and its timers run, while the user's input waits until
// the work is done (so that nothing changes the text under the work).
#pragma once

#include <functional>

namespace editor_busy {

// How often tick runs while a worker works.
inline constexpr int k_tick_ms = 30;

// Runs work on a worker thread and returns when it is done; meanwhile tick
// runs on this thread every k_tick_ms (and once more at the end).
void run_in_worker(const std::function<void()>& work, const std::function<void()>& tick);

} // namespace editor_busy
