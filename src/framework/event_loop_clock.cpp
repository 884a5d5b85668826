#include "framework/event_loop_clock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <thread>

namespace framework {

uint32_t EventLoopClock::GetTickCount() {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void EventLoopClock::Sleep(uint32_t milliseconds) {
    if (!QCoreApplication::instance()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        return;
    }
    QDeadlineTimer deadline{std::chrono::milliseconds(milliseconds), Qt::PreciseTimer};
    // processEvents with a time limit never waits for events, so the pause would spin a whole core; a
    // timer wakes the waiting loop instead, at least every 50 ms so that an interruption from an event
    // handler ends the pause soon.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    while (!m_interrupted && !deadline.hasExpired()) {
        wake.start(static_cast<int>(std::clamp<qint64>(deadline.remainingTime(), 1, 50)));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void EventLoopClock::WhileWaiting() {
    // Only what is there already: the slice's own wait is on the browser.
    if (QCoreApplication::instance()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

}  // namespace framework
