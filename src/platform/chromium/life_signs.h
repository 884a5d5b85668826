#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>

#include "platform/chromium/deadline.h"

// Whether a browser that has not answered yet may still do so: it shows life while its process group
// uses CPU time, one of its processes runs or waits for a disk, or bytes come on its pipe. A browser whose
// own process is stopped shows none, whatever its helpers do. A browser that starts on a loaded machine
// keeps using CPU time until it answers, however long that takes.
namespace chromium {

class LifeSigns {
public:
    explicit LifeSigns(pid_t browser);
    // Looks again; false once no sign of life has been seen for the limit. bytesReceived is the count of
    // bytes the pipe has brought so far.
    bool SeenWithin(std::chrono::milliseconds limit, uint64_t bytesReceived);

private:
    // True when the group shows life now; takes in its CPU time.
    bool Sample();

    pid_t m_browser;
    unsigned long long m_cpuTicks = 0;
    uint64_t m_bytes = 0;
    SteadyClock::time_point m_lastSeen;
};

}  // namespace chromium
