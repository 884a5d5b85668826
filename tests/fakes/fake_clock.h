#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/clock.h"

namespace fakes {

// A virtual clock: Sleep advances time at once and every pause is recorded, so waits are checked to
// the millisecond without waiting.
class FakeClock : public platform::Clock {
public:
    uint32_t GetTickCount() override { return now; }
    void Sleep(uint32_t milliseconds) override {
        pauses.push_back(milliseconds);
        now += milliseconds;
        if (onSleep) {
            onSleep(milliseconds);
        }
    }
    uint64_t TotalPaused() const {
        uint64_t total = 0;
        for (uint32_t p : pauses) {
            total += p;
        }
        return total;
    }

    uint32_t now = 0;
    std::vector<uint32_t> pauses;
    std::function<void(uint32_t)> onSleep;  // lets a test change the world while time passes
};

}  // namespace fakes
