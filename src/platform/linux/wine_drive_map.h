#pragma once

#include <string>

#include "platform/drive_map.h"

namespace platform {

// The Wine drive: "c:\" is $WINEPREFIX/drive_c (default ~/.wine/drive_c), other drive letters are the
// prefix's dosdevices links. Each component is matched against what exists without regard to case, as
// Wine does, the exact spelling first; a component that does not exist is kept as written. Names
// without a drive letter are returned as they are, so they stay relative to the current directory.
class WineDriveMap : public DriveMap {
public:
    WineDriveMap();  // the prefix from WINEPREFIX, else HOME/.wine
    // fromEnvironment: whether WINEPREFIX named this prefix, which messages about a missing one tell.
    explicit WineDriveMap(std::string prefix, bool fromEnvironment = true);

    std::string Resolve(const std::string& windowsPath) const override;
    MissingPart Explain(const std::string& windowsPath) const override;
    const std::string& prefix() const { return m_prefix; }

    static std::string PrefixFromEnvironment();

private:
    std::string DriveRoot(const std::string& windowsPath) const;

    std::string m_prefix;
    bool m_prefixFromEnvironment = false;
};

}  // namespace platform
