#pragma once

#include "platform/clock.h"
#include "platform/wait_hook.h"

namespace framework {

// Monotonic milliseconds. A pause keeps the event loop turning, so the windows go on painting; what
// input reaches a dialog meanwhile is the dialog's business (a login run takes only its cancel). The
// waits on the browser do the same between their slices, and end with the pauses when interrupted.
class EventLoopClock : public platform::Clock, public platform::WaitHook {
public:
    uint32_t GetTickCount() override;
    void Sleep(uint32_t milliseconds) override;
    void SetInterrupted(bool interrupted) override { m_interrupted = interrupted; }
    void WhileWaiting() override;
    bool Cancelled() const override { return m_interrupted; }

private:
    bool m_interrupted = false;
};

}  // namespace framework
