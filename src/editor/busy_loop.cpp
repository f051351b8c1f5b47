#include "editor/busy_loop.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>
#include <system_error>
#include <thread>

namespace editor_busy {

void run_in_worker(const std::function<void()>& work, const std::function<void()>& tick) {
    QEventLoop loop;
    QTimer timer;
    timer.setInterval(k_tick_ms);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&tick] { tick(); });
    std::thread worker;
    try {
        worker = std::thread([&work, &loop] {
            work();
            // Posted: the loop ends in its own thread, also when it has not
            // started yet.
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        // No thread to be had: the work runs here, the window waits.
        work();
        tick();
        return;
    }
    timer.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    timer.stop();
    tick();
}

} // namespace editor_busy
