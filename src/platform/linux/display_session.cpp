/*
 * Boils the session's environment variables down to two flags and picks the toolkit's platform
 * list from them; Current only fetches the values, From judges them.
 */
#include "platform/linux/display_session.h"

#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// A variable set to nothing counts as unset, so an empty DISPLAY offers no X server.
bool Set(const char* value) { return value != nullptr && *value != '\0'; }

}  // namespace

DisplaySession DisplaySession::From(const char* display, const char* waylandDisplay,
                                    const char* sessionType) {
    DisplaySession session;
    session.x11 = Set(display);
    session.wayland =
        Set(waylandDisplay) || (sessionType != nullptr && std::strcmp(sessionType, "wayland") == 0);
    return session;
}

DisplaySession DisplaySession::Current() {
    return From(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_SESSION_TYPE"));
}

std::string PreferredToolkitPlatform(const DisplaySession& session) {
    // An X-only session ends here too, not just one without displays.
    if (!session.wayland) {
        return {};
    }
    return session.x11 ? "xcb;wayland" : "wayland";
}

}  // namespace platform
