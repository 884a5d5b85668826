// The display platforms chosen from the session: the dialog's toolkit and the browser, in X11 sessions,
// Wayland sessions with and without XWayland, and sessions that announce Wayland only by their type.

#include "platform/linux/display_session.h"

#include <gtest/gtest.h>

#include "platform/chromium/chromium_switches.h"

namespace {

struct SessionCase {
    const char* what;
    const char* display;
    const char* waylandDisplay;
    const char* sessionType;
    const char* toolkit;  // "" leaves the toolkit's own choice
    std::vector<std::string> browser;
};

const SessionCase kSessions[] = {
    {"X11 session", ":0", nullptr, "x11", "", {"--ozone-platform=x11"}},
    {"X11 without a session type", ":0", nullptr, nullptr, "", {"--ozone-platform=x11"}},
    {"Wayland with XWayland", ":0", "wayland-0", "wayland", "xcb;wayland", {"--ozone-platform=x11"}},
    {"Wayland with XWayland, no session type",
     ":1",
     "wayland-1",
     nullptr,
     "xcb;wayland",
     {"--ozone-platform=x11"}},
    {"Wayland without XWayland", nullptr, "wayland-0", "wayland", "wayland", {"--ozone-platform=wayland"}},
    // Chromium's own guess, and the toolkit's, want an X server here.
    {"Wayland without XWayland, no session type",
     nullptr,
     "wayland-1",
     "tty",
     "wayland",
     {"--ozone-platform=wayland"}},
    {"Wayland by the session type only", "", "", "wayland", "wayland", {"--ozone-platform=wayland"}},
    {"no display", nullptr, nullptr, "tty", "", {}},
    {"empty values", "", "", "", "", {}},
};

TEST(DisplaySession, ChoosesTheToolkitsAndTheBrowsersPlatform) {
    for (const SessionCase& c : kSessions) {
        const auto session = platform::DisplaySession::From(c.display, c.waylandDisplay, c.sessionType);
        EXPECT_EQ(platform::PreferredToolkitPlatform(session), c.toolkit) << c.what;
        EXPECT_EQ(chromium::DisplayPlatformSwitches(session), c.browser) << c.what;
    }
}

}  // namespace
