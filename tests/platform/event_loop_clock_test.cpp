#include "platform/linux/event_loop_clock.h"

#include <gtest/gtest.h>

#include <QTimer>

namespace {

// While it pauses, timers (and so painting) go on; the tick count moves by at least the pause.
TEST(EventLoopClock, PauseKeepsTimersRunningAndAdvancesTheTickCount) {
    platform::EventLoopClock clock;
    bool fired = false;
    QTimer::singleShot(5, [&] { fired = true; });
    uint32_t before = clock.GetTickCount();
    clock.Sleep(40);
    uint32_t elapsed = clock.GetTickCount() - before;
    EXPECT_TRUE(fired);
    EXPECT_GE(elapsed, 40u);
}

}  // namespace
