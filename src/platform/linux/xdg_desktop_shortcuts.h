#pragma once

#include "platform/desktop_shortcuts.h"

namespace platform {

// Desktop entries in $XDG_DATA_HOME/applications (~/.local/share/applications by default), the folder
// the desktop menus read for the player's own programs.
class XdgDesktopShortcuts : public DesktopShortcuts {
public:
    std::string ProgramPath() const override;
    // Written to a new file beside it and renamed over it, so a menu never reads half an entry and a
    // link of that name is replaced, not followed. Readable by the player only: it names an account.
    ShortcutResult Write(const std::string& fileName, const std::string& contents) override;
};

}  // namespace platform
