#pragma once

#include <string>

#include "platform/desktop_shortcuts.h"

namespace fakes {

// A program path and an applications folder as a test sets them; with reason set the folder cannot be
// had, for that reason. The shortcut itself is a real file in folder.
class FakeDesktopShortcuts : public platform::DesktopShortcuts {
public:
    std::string ProgramPath() const override { return program; }
    platform::ShortcutResult Folder() override { return {folder, reason}; }

    std::string program = "/usr/bin/orvelin";
    std::string folder = "/home/player/.local/share/applications";
    std::string reason;
};

}  // namespace fakes
