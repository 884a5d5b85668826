#pragma once

#include <chrono>

// The one clock and deadline type of the browser layer: an operation takes a deadline and passes it down,
// so that waits in every layer end together.
namespace chromium {

using SteadyClock = std::chrono::steady_clock;
using Deadline = SteadyClock::time_point;

// What is left of the deadline in whole milliseconds, rounded up so that a wait does not end just short of
// it; 0 once it has passed.
inline int MillisecondsLeft(Deadline deadline) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    if (left <= 0) {
        return 0;
    }
    return left > 1000000 ? 1000000 : static_cast<int>(left);
}

}  // namespace chromium
