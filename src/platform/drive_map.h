#pragma once

#include <string>

namespace platform {

// The first thing missing on the way to a mapped path, so that a message can say why a file of the game
// is not there: no Wine prefix at all, a prefix without its drive, or the game not installed in it.
struct MissingPart {
    enum class Where {
        Nothing,  // the whole path is there, or the name has no drive
        Prefix,   // the Wine prefix itself
        Drive,    // the prefix is there but not the drive's folder in it (drive_c, dosdevices/x:)
        Below,    // a folder or file below the drive
    };
    Where where = Where::Nothing;
    std::string prefix;                  // the Wine prefix the drive belongs to
    bool prefixFromEnvironment = false;  // WINEPREFIX named it, rather than the default ~/.wine
    std::string missing;                 // the local path of the first missing part
};

// Maps the game's Windows paths ("c:\...") onto local ones; other names are returned as they are.
class DriveMap {
public:
    virtual ~DriveMap() = default;
    virtual std::string Resolve(const std::string& windowsPath) const = 0;
    // The first part of windowsPath's local path that does not exist; a map that cannot tell says nothing
    // is missing, and messages then give no cause.
    virtual MissingPart Explain(const std::string& /*windowsPath*/) const { return {}; }
};

}  // namespace platform
