#pragma once

#include <cstdint>

namespace platform {

// Time as the login sequence sees it: a wrapping 32-bit millisecond tick count and a blocking pause.
class Clock {
public:
    virtual ~Clock() = default;
    virtual uint32_t GetTickCount() = 0;
    virtual void Sleep(uint32_t milliseconds) = 0;
};

}  // namespace platform
