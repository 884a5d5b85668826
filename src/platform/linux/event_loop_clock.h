#pragma once

#include "platform/clock.h"

namespace platform {

// Monotonic milliseconds. A pause keeps the windows painting (paint and timer events go on) but
// takes no user input, so the dialog cannot be used while the login sequence waits.
class EventLoopClock : public Clock {
public:
    uint32_t GetTickCount() override;
    void Sleep(uint32_t milliseconds) override;
};

}  // namespace platform
