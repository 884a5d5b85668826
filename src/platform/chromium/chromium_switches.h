#pragma once

#include <string>
#include <vector>

#include "platform/linux/display_session.h"

// The command line we start the browser with: the DevTools pipe, the profile, and the switches that keep
// it quiet on a closed network (no first-run pages, no background traffic, no offers to save passwords).
namespace chromium {

// A windowed browser also gets the display platform of the session (DisplayPlatformSwitches).
std::vector<std::string> BrowserArguments(const std::string& executable, const std::string& profile,
                                          bool headless, const std::vector<std::string>& extra);

// The browser's display platform, named rather than left to its own guess, which wants an X server
// unless XDG_SESSION_TYPE says Wayland. With an X server (XWayland too) it is X11, where the window
// managers keep the dialog above the browser during a run; else Wayland.
std::vector<std::string> DisplayPlatformSwitches(const platform::DisplaySession& session);

}  // namespace chromium
