#pragma once

#include "platform/clock.h"

namespace framework {

// Monotonic milliseconds. A pause keeps the event loop turning, so the windows go on painting; what
// input reaches a dialog meanwhile is the dialog's business (a login run takes only its cancel).
class EventLoopClock : public platform::Clock {
public:
    uint32_t GetTickCount() override;
    void Sleep(uint32_t milliseconds) override;
    void SetInterrupted(bool interrupted) override { m_interrupted = interrupted; }

private:
    bool m_interrupted = false;
};

}  // namespace framework
