#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

// What a person sees of the program's windows: which of them are shown, what a message box says, and
// how the windows are stacked under a window manager.
namespace e2e {

// The visible top-level windows of a process, by id.
std::vector<std::string> VisibleWindowsOf(pid_t pid);
// Waits for a visible window of the process other than known; empty when none came within the limit.
std::string WaitForOtherWindow(pid_t pid, const std::string& known, std::chrono::milliseconds limit);
// The text of the message box in window, as the box itself copies it with Ctrl+C.
std::string MessageBoxText(const std::string& window);
std::string WindowName(const std::string& window);
// The client windows from the bottom of the stack to its top, as the window manager keeps them.
std::vector<std::string> StackingOrder();
// The first visible window whose class matches the pattern; empty when there is none.
std::string VisibleWindowOfClass(const std::string& pattern);
bool WindowManagerRunning();
// The window's _NET_WM_STATE atoms, as xprop prints them.
std::string WindowState(const std::string& window);

}  // namespace e2e
