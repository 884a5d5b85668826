#pragma once

#include <string>

namespace platform {

// Which displays the desktop session offers the program's windows and the browser's.
struct DisplaySession {
    bool x11 = false;      // DISPLAY: an X server, or XWayland in a Wayland session
    bool wayland = false;  // WAYLAND_DISPLAY, or a session that says it is Wayland's

    // From the values of DISPLAY, WAYLAND_DISPLAY and XDG_SESSION_TYPE, each null when unset.
    static DisplaySession From(const char* display, const char* waylandDisplay, const char* sessionType);
    static DisplaySession Current();
};

// The toolkit platform the dialogs should run on: in a Wayland session that also offers an X server, the
// X one first, as only there do the window managers keep the dialog above the browser during a run and
// let it move itself; Wayland stays the fallback. Without an X server, Wayland, which the toolkit would
// not pick by itself unless XDG_SESSION_TYPE says so. Empty to leave the toolkit's own choice.
std::string PreferredToolkitPlatform(const DisplaySession& session);

}  // namespace platform
