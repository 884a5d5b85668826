#pragma once

// What a wait on another program (the browser's pipe or socket) lets happen while it lasts. Such a wait
// is cut into slices of a few milliseconds; between two of them the player's windows paint and take
// input, and a cancel ends the wait at once.
namespace platform {

class WaitHook {
public:
    virtual ~WaitHook() = default;
    // Called between two slices of a wait.
    virtual void WhileWaiting() = 0;
    // True while waits are to end at once, and new ones to take no time: the run was cancelled.
    virtual bool Cancelled() const = 0;
};

}  // namespace platform
