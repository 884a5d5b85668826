#include "framework/event_loop_clock.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QTimer>

namespace {

// While it pauses, timers (and so painting) go on; the tick count moves by at least the pause.
TEST(EventLoopClock, PauseKeepsTimersRunningAndAdvancesTheTickCount) {
    framework::EventLoopClock clock;
    bool fired = false;
    QTimer::singleShot(5, [&] { fired = true; });
    uint32_t before = clock.GetTickCount();
    clock.Sleep(40);
    uint32_t elapsed = clock.GetTickCount() - before;
    EXPECT_TRUE(fired);
    EXPECT_GE(elapsed, 40u);
}

// A pause waits for events rather than polling for them: the login run's pauses add up to minutes.
TEST(EventLoopClock, PauseBlocksInTheEventLoopInsteadOfSpinning) {
    framework::EventLoopClock clock;
    int blocked = 0;
    QMetaObject::Connection connection = QObject::connect(
        QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [&] { ++blocked; });
    clock.Sleep(60);
    QObject::disconnect(connection);
    EXPECT_GE(blocked, 1);
}

// An interruption from an event handler ends the pause under way, and later pauses take no time.
TEST(EventLoopClock, InterruptionEndsThePause) {
    framework::EventLoopClock clock;
    QTimer::singleShot(5, [&] { clock.SetInterrupted(true); });
    uint32_t before = clock.GetTickCount();
    clock.Sleep(60000);
    clock.Sleep(60000);
    EXPECT_LT(clock.GetTickCount() - before, 30000u);
}

// Between the slices of a wait on the browser, what is queued for the windows is handled without waiting,
// and a cancel handled there is what ends the wait.
TEST(EventLoopClock, WhileWaitingHandlesWhatIsQueuedAndTellsTheCancel) {
    framework::EventLoopClock clock;
    platform::WaitHook& hook = clock;
    bool handled = false;
    QTimer::singleShot(0, [&] {
        handled = true;
        clock.SetInterrupted(true);
    });
    EXPECT_FALSE(hook.Cancelled());
    hook.WhileWaiting();
    EXPECT_TRUE(handled);
    EXPECT_TRUE(hook.Cancelled());
    clock.SetInterrupted(false);
    EXPECT_FALSE(hook.Cancelled());
}

}  // namespace
