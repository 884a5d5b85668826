#pragma once

#include <string>
#include <vector>

#include "platform/drive_map.h"

namespace platform {

// The Wine drive: "c:\" is $WINEPREFIX/drive_c (default ~/.wine/drive_c), other drive letters are the
// prefix's dosdevices links. Each component is matched against what exists without regard to case, as
// Wine does, the exact spelling first; a component that does not exist is kept as written. Names
// without a drive letter are returned as they are, so they stay relative to the current directory.
//
// Without WINEPREFIX, a folder that ~/.wine does not hold is looked for in the prefixes the game
// managers keep, one level below their folders: Lutris's ~/Games/*, Bottles' bottles (its own and its
// Flatpak's) and PlayOnLinux's ~/.PlayOnLinux/wineprefix/*.
class WineDriveMap : public DriveMap {
public:
    WineDriveMap();  // the prefix from WINEPREFIX, else HOME/.wine and the game managers' prefixes
    // A prefix of the caller's choice, never searched beyond. fromEnvironment: whether WINEPREFIX named
    // this prefix, which messages about a missing one tell.
    explicit WineDriveMap(std::string prefix, bool fromEnvironment = true);

    std::string Resolve(const std::string& windowsPath) const override;
    MissingPart Explain(const std::string& windowsPath) const override;
    PrefixSearch ChoosePrefixHolding(const std::string& windowsFolder,
                                     const std::vector<std::string>& files) override;
    std::string Prefix() const override { return m_prefix; }

    static std::string PrefixFromEnvironment();

private:
    std::string DriveRoot(const std::string& windowsPath) const;

    std::string m_prefix;       // the prefix in use
    std::string m_namedPrefix;  // the one named or the default, which a new choice starts from
    bool m_prefixFromEnvironment = false;
    std::vector<std::string> m_managerFolders;  // empty when the prefix was named
};

}  // namespace platform
