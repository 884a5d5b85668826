/*
 * Judges life by comparing the CPU ticks summed over the browser's process group, and the pipe's
 * byte count, with those of the look before. Any sign moves the time last seen forward.
 */
#include "platform/chromium/life_signs.h"

#include "platform/chromium/process_stat.h"

namespace chromium {

// This first sample sets the tick count that later ones are compared with; its result is not
// needed.
LifeSigns::LifeSigns(pid_t browser) : m_browser(browser), m_lastSeen(SteadyClock::now()) { Sample(); }

bool LifeSigns::Sample() {
    unsigned long long ticks = 0;
    bool busy = false;
    bool browserStopped = false;
    ForEachProcess([&](pid_t pid, const ProcessStat& stat) {
        if (stat.group != m_browser || stat.Ended()) {
            return;
        }
        ticks += stat.cpuTicks;
        busy = busy || stat.state == 'R' || stat.state == 'D';
        browserStopped = browserStopped || (pid == m_browser && stat.Stopped());
    });
    const bool used = ticks > m_cpuTicks;
    // Stored even when lower, as the sum falls when a process leaves the group.
    m_cpuTicks = ticks;
    return !browserStopped && (used || busy);
}

bool LifeSigns::SeenWithin(std::chrono::milliseconds limit, uint64_t bytesReceived) {
    const bool wrote = bytesReceived != m_bytes;
    m_bytes = bytesReceived;
    // Sample comes first so that new bytes cannot skip it and leave an old tick count behind.
    if (Sample() || wrote) {
        m_lastSeen = SteadyClock::now();
    }
    return SteadyClock::now() - m_lastSeen < limit;
}

}  // namespace chromium
