#pragma once

#include <filesystem>
#include <string>

#include "e2e/desktop.h"

// A headless Wayland compositor of the test's own (GNOME's mutter, wlroots' sway or KDE's KWin), with or
// without XWayland, its sockets in a runtime folder inside the test's folder.
namespace e2e {

class Compositor {
public:
    enum class Kind { Mutter, Sway, KWin };

    // Starts it and waits until its session runs; ready() tells whether it came.
    Compositor(Kind kind, bool xwayland, const std::filesystem::path& folder);
    ~Compositor();
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    bool ready() const { return m_ready; }
    // What it said, for a failure's message.
    std::string Output() const;

    // As the session gives them to its programs; display is empty without XWayland.
    std::string display;
    std::string waylandDisplay;
    std::string runtimeFolder;
    std::string swaySocket;

private:
    std::filesystem::path m_folder;
    Program m_program;
    pid_t m_session = -1;
    bool m_ready = false;
};

// The program of the compositor when it is installed; empty when it is not.
std::string CompositorProgram(Compositor::Kind kind);

}  // namespace e2e
