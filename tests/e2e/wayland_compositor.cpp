#include "e2e/wayland_compositor.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace e2e {

namespace fs = std::filesystem;

namespace {

// The compositor runs this as its session: it lets root's programs into an XWayland that another user
// runs (sway's), says what the session's programs get, and lasts until it is ended.
const char* const kSessionScript = R"(#!/bin/sh
[ -z "$DISPLAY" ] || xhost +si:localuser:root >/dev/null 2>&1
printf 'DISPLAY=%s\nWAYLAND_DISPLAY=%s\nSWAYSOCK=%s\nPID=%s\n' "$DISPLAY" "$WAYLAND_DISPLAY" "${SWAYSOCK:-}" $$ \
    > "$1.new" && mv "$1.new" "$1"
exec sleep 3600
)";

std::string Value(const std::string& text, const std::string& name) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(name + "=", 0) == 0) {
            return line.substr(name.size() + 1);
        }
    }
    return {};
}

}  // namespace

std::string CompositorProgram(Compositor::Kind kind) {
    const char* path = kind == Compositor::Kind::Mutter ? "/usr/bin/mutter"
                       : kind == Compositor::Kind::Sway ? "/usr/bin/sway"
                                                        : "/usr/bin/kwin_wayland";
    return access(path, X_OK) == 0 ? path : "";
}

Compositor::Compositor(Kind kind, bool xwayland, const fs::path& folder) : m_folder(folder) {
    fs::create_directories(folder);
    const fs::path runtime = folder / "runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    runtimeFolder = runtime.string();
    const fs::path script = folder / "session.sh";
    testsupport::WriteBytes(script, kSessionScript);
    fs::permissions(script, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    const std::string ready = (runtime / "ready").string();
    const std::string session = "/bin/sh " + script.string() + " " + ready;
    // XWayland's sockets go to the run's own /tmp, as Xvfb's do.
    if (fs::create_directories("/tmp/.X11-unix")) {
        ::chmod("/tmp/.X11-unix", 01777);
    }
    // Nothing of the test's own display reaches the session: its DISPLAY is XWayland's or none.
    std::map<std::string, std::string> environment{
        {"XDG_RUNTIME_DIR", runtimeFolder}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};
    const std::string output = (folder / "compositor.out").string();
    switch (kind) {
        case Kind::Mutter: {
            std::vector<std::string> arguments{
                "--", "mutter", "--headless", "--wayland", "--virtual-monitor", "1280x1024"};
            if (!xwayland) {
                arguments.push_back("--no-x11");
            }
            for (const char* word : {"--", "/bin/sh", script.c_str(), ready.c_str()}) {
                arguments.push_back(word);
            }
            m_program = Program("/usr/bin/dbus-run-session", arguments, folder, environment, output);
            break;
        }
        case Kind::KWin: {
            // Its file capability (to raise its limits) cannot be had in the test's namespaces, and exec
            // refuses a program whose capabilities it cannot grant; a copy has none.
            const fs::path copy = folder / "kwin_wayland";
            fs::copy_file("/usr/bin/kwin_wayland", copy, fs::copy_options::overwrite_existing);
            std::vector<std::string> arguments{"--",       copy.string(), "--virtual", "--width",     "1280",
                                               "--height", "1024",        "--socket",  "orvelin-kwin"};
            if (xwayland) {
                arguments.push_back("--xwayland");
            }
            arguments.push_back("--exit-with-session");
            arguments.push_back(session);
            m_program = Program("/usr/bin/dbus-run-session", arguments, folder, environment, output);
            break;
        }
        case Kind::Sway: {
            const fs::path config = folder / "sway.config";
            testsupport::WriteBytes(config, std::string("xwayland ") + (xwayland ? "enable" : "disable") +
                                                "\nexec " + session + "\n");
            environment["WLR_BACKENDS"] = "headless";
            environment["WLR_RENDERER"] = "pixman";
            environment["WLR_LIBINPUT_NO_DEVICES"] = "1";
            environment["HOME"] = folder.string();
            if (testsupport::RunningAsRoot()) {
                // It refuses to run as root: it runs as another user, who must reach its folders.
                fs::permissions(folder.parent_path(), fs::perms::others_exec, fs::perm_options::add);
                fs::permissions(folder, fs::perms::others_read | fs::perms::others_exec,
                                fs::perm_options::add);
                fs::permissions(config, fs::perms::others_read, fs::perm_options::add);
                testsupport::GiveToChildUser(runtime);
                const std::string user = std::to_string(testsupport::kChildUser);
                m_program = Program("/usr/bin/setpriv",
                                    {"--reuid=" + user, "--regid=" + user, "--clear-groups", "/usr/bin/sway",
                                     "-c", config.string()},
                                    folder, environment, output);
            } else {
                m_program = Program("/usr/bin/sway", {"-c", config.string()}, folder, environment, output);
            }
            break;
        }
    }
    std::string said;
    m_ready = WaitUntil(
                  [&] {
                      said = testsupport::ReadBytes(ready);
                      return !said.empty() || !m_program.Running();
                  },
                  30s) &&
              !said.empty();
    if (!m_ready) {
        return;
    }
    display = Value(said, "DISPLAY");
    waylandDisplay = Value(said, "WAYLAND_DISPLAY");
    swaySocket = Value(said, "SWAYSOCK");
    m_session = std::atoi(Value(said, "PID").c_str());
    m_ready = !waylandDisplay.empty() && xwayland == !display.empty();
}

Compositor::~Compositor() {
    // The compositor ends with its session; sway leaves it behind, so both are ended.
    if (m_session > 0) {
        ::kill(m_session, SIGTERM);
    }
    if (!m_program.WaitForExit(5s)) {
        m_program.Stop();
    }
}

std::string Compositor::Output() const { return testsupport::ReadBytes(m_folder / "compositor.out"); }

}  // namespace e2e
