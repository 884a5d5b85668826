#pragma once

#include <string>

namespace platform {

// Where a shortcut went, or why it did not.
struct ShortcutResult {
    std::string path;    // the file as a full path; empty when not even the folder could be named
    std::string reason;  // why it was not written, as the system puts it; empty when it was
    bool Ok() const { return reason.empty(); }
};

// The desktop's shortcuts to programs: desktop entry files in the player's applications folder, which
// desktop menus, docks and game libraries read.
class DesktopShortcuts {
public:
    virtual ~DesktopShortcuts() = default;
    // The running program as a full path, for a shortcut's command line; empty when it cannot be told.
    virtual std::string ProgramPath() const = 0;
    // Writes a desktop entry of that file name (no folder part) with those contents, replacing one of the
    // same name whole; the folder is made when missing.
    virtual ShortcutResult Write(const std::string& fileName, const std::string& contents) = 0;
};

// Where none is wired in (tools and benchmarks): nothing can be written.
class NoDesktopShortcuts : public DesktopShortcuts {
public:
    static NoDesktopShortcuts& Instance() {
        static NoDesktopShortcuts none;
        return none;
    }
    std::string ProgramPath() const override { return {}; }
    ShortcutResult Write(const std::string&, const std::string&) override {
        return {{}, "no desktop shortcuts are wired in"};
    }
};

}  // namespace platform
