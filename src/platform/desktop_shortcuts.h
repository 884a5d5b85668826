#pragma once

#include <string>

namespace platform {

// Where shortcuts go, or why they cannot.
struct ShortcutResult {
    std::string path;    // the folder as a full path; empty when not even its name could be told
    std::string reason;  // why it cannot be written to, as the system puts it; empty when it can
    bool Ok() const { return reason.empty(); }
};

// The desktop's shortcuts to programs: desktop entry files in the player's applications folder, which
// desktop menus, docks and game libraries read. The entries themselves are written as the program's
// other files are, with the same checks of links and folders.
class DesktopShortcuts {
public:
    virtual ~DesktopShortcuts() = default;
    // The program as installed, as a full path, for a shortcut's command line; empty when it cannot be
    // told.
    virtual std::string ProgramPath() const = 0;
    // The folder of the player's own desktop entries, made when missing.
    virtual ShortcutResult Folder() = 0;
};

// Where none is wired in (tools and benchmarks): nothing can be written.
class NoDesktopShortcuts : public DesktopShortcuts {
public:
    static NoDesktopShortcuts& Instance() {
        static NoDesktopShortcuts none;
        return none;
    }
    std::string ProgramPath() const override { return {}; }
    ShortcutResult Folder() override { return {{}, "no desktop shortcuts are wired in"}; }
};

}  // namespace platform
