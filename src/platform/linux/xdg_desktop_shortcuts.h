#pragma once

#include "platform/desktop_shortcuts.h"

namespace platform {

// Desktop entries in $XDG_DATA_HOME/applications (~/.local/share/applications by default), the folder
// the desktop menus read for the player's own programs.
class XdgDesktopShortcuts : public DesktopShortcuts {
public:
    // How the program was started (argv[0]), taken at once: a relative name means the folder it was
    // started in, which the program may leave.
    void SetStartedAs(const std::string& argv0);
    // The path it was started by while that is a program; else the file it runs from, unless that was
    // removed meanwhile (as a package upgrade replaces it, and a shortcut to it could never start);
    // else the package's program along PATH.
    std::string ProgramPath() const override;
    ShortcutResult Folder() override;

private:
    std::string m_startedAs;  // a full path; empty when it named no program
};

}  // namespace platform
