#pragma once

#include <chrono>

#include "platform/chromium/pipe_transport.h"

namespace chromium {

// How long one request may take before it counts as failed: long enough for a big page's texts, short
// enough that a hung browser cannot hold the program for long.
constexpr std::chrono::milliseconds kRequestLimit{5000};

inline Deadline RequestDeadline() {
    return SteadyClock::now() + kRequestLimit;
}

}  // namespace chromium
