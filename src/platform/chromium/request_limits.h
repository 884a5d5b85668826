#pragma once

#include <chrono>

#include "platform/chromium/pipe_transport.h"

namespace chromium {

// How long one request may take before it counts as failed: long enough for a big page's texts, short
// enough that a hung browser cannot hold the program for long.
constexpr std::chrono::milliseconds kRequestLimit{5000};

// How long a browser or page that let a request go unanswered gets to show that it answers again, before
// each later request: a live one answers a trivial request in a few milliseconds.
constexpr std::chrono::milliseconds kAnswerCheckLimit{300};

// How long a click that sends the page to another document waits for that document to be complete: a
// small page is complete in tens of milliseconds, so the readiness check after the click need not pause.
constexpr std::chrono::milliseconds kNavigationFollowLimit{1000};

// The one deadline of an operation, made where it starts (a call of the platform interface, the release
// of a handle) and passed down to the pipe; nothing below makes one of its own.
inline Deadline RequestDeadline() { return SteadyClock::now() + kRequestLimit; }

}  // namespace chromium
