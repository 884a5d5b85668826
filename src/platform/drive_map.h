#pragma once

#include <string>
#include <vector>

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

// Which Wine prefix holds a folder, when no prefix was named and the default one does not hold it.
struct PrefixSearch {
    bool searched = false;             // the game managers' prefixes were looked in
    std::vector<std::string> holding;  // those that hold the folder, each manager's sorted by name

    bool Several() const { return holding.size() > 1; }
};

// Maps the game's Windows paths ("c:\...") onto local ones; other names are returned as they are.
class DriveMap {
public:
    virtual ~DriveMap() = default;
    virtual std::string Resolve(const std::string& windowsPath) const = 0;
    // The first part of windowsPath's local path that does not exist; a map that cannot tell says nothing
    // is missing, and messages then give no cause.
    virtual MissingPart Explain(const std::string& /*windowsPath*/) const { return {}; }
    // Chooses the prefix that holds windowsFolder with one of files in it (names matched as Resolve
    // matches them): the one named for the map, else the default one when it holds it, else the only
    // one of the game managers' prefixes (Lutris, Bottles, PlayOnLinux) that does. With none or several
    // of those the map stays on the named or default prefix. A map without prefixes chooses nothing.
    virtual PrefixSearch ChoosePrefixHolding(const std::string& /*windowsFolder*/,
                                             const std::vector<std::string>& /*files*/) {
        return {};
    }
    // The Wine prefix that "c:\" lies in, which a Windows program must be started in to see the same
    // files; empty for a map without one.
    virtual std::string Prefix() const { return {}; }
};

}  // namespace platform
