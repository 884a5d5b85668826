/*
 * Tells time from the steady clock and waits by running Qt's event loop, so timer handlers can run
 * inside Sleep.
 */
#include "platform/linux/event_loop_clock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <chrono>
#include <thread>

namespace platform {

uint32_t EventLoopClock::GetTickCount() {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    // Wraps to 0 after 2^32 ms, about 49.7 days.
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void EventLoopClock::Sleep(uint32_t milliseconds) {
    if (!QCoreApplication::instance()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        return;
    }
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        // This can return early once no events are left, hence the loop; the minimum of 1 covers a
        // deadline that passes after the check.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents,
                                        static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
    }
}

}  // namespace platform
