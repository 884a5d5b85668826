#pragma once

#include <map>
#include <string>

#include "platform/desktop_shortcuts.h"

namespace fakes {

// Shortcuts kept in memory by file name, in a made-up applications folder; with reason set every write
// fails so.
class FakeDesktopShortcuts : public platform::DesktopShortcuts {
public:
    std::string ProgramPath() const override { return program; }
    platform::ShortcutResult Write(const std::string& fileName, const std::string& contents) override {
        platform::ShortcutResult result{folder + "/" + fileName, reason};
        if (result.Ok()) {
            files[fileName] = contents;
        }
        return result;
    }

    std::string program = "/usr/bin/orvelin";
    std::string folder = "/home/player/.local/share/applications";
    std::string reason;
    std::map<std::string, std::string> files;
};

}  // namespace fakes
