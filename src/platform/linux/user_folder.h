#pragma once

#include <string>

namespace platform {

// The player's own folder for the program's files, as the XDG base directories define it:
// $XDG_DATA_HOME/<name>, where an unset, empty or relative XDG_DATA_HOME counts as ~/.local/share.
// home is the home folder; empty when it is not known, which leaves the folder unknown as well.
std::string UserFolderPath(const char* xdgDataHome, const std::string& home, const std::string& name);

// The same from the environment (XDG_DATA_HOME, HOME, else the password database); empty when unknown.
std::string UserFolderPath(const std::string& name);

// mkdir -p, readable by the player only for what it makes; empty when the whole path is a folder now,
// else the reason, naming the part of the path that stood in the way.
std::string MakeFolders(const std::string& path);

struct UserFolderResult {
    std::string path;    // the folder, or empty when it could not be named
    std::string reason;  // why it could not be made or entered; empty when it is the current directory now
    bool Ok() const { return reason.empty(); }
};

// Makes the player's folder for name when it is missing (the folders on its way too, readable by the
// player only, as XDG asks) and makes it the current directory. An existing folder keeps its mode.
UserFolderResult EnterUserFolder(const std::string& name);

}  // namespace platform
