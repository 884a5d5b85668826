#pragma once

#include <cstdint>

namespace platform {

// Time as the login sequence sees it: a wrapping 32-bit millisecond tick count and a blocking pause.
class Clock {
public:
    virtual ~Clock() = default;
    virtual uint32_t GetTickCount() = 0;
    virtual void Sleep(uint32_t milliseconds) = 0;
    // While set, a pause under way ends at once and later pauses take no time: a login run that the
    // user cancelled stops waiting.
    virtual void SetInterrupted(bool interrupted) { (void)interrupted; }
};

}  // namespace platform
