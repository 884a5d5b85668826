#include "platform/linux/wine_drive_map.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "game/game_client.h"
#include "support/scoped_variable.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using testsupport::ScopedVariable;

struct DriveCase {
    const char* windowsPath;
    const char* expected;  // below the prefix when it starts with '/', else exactly this
};

class WineDriveMapTest : public testing::Test {
protected:
    void SetUp() override {
        fs::path game = temp.path() / "prefix/drive_c/Program Files/Artifact Entertainment/Horizons";
        fs::create_directories(game);
        testsupport::WriteBytes(game / "ClientPrefs.def", "x\n");
        fs::create_directories(temp.path() / "prefix/drive_c/Both/ABC");
        fs::create_directories(temp.path() / "prefix/drive_c/Both/abc");
        prefix = (temp.path() / "prefix").string();
    }
    testsupport::ScopedTempDir temp;
    std::string prefix;
};

TEST_F(WineDriveMapTest, ResolvesComponentsAgainstWhatExists) {
    const std::string prefs = "/drive_c/Program Files/Artifact Entertainment/Horizons/ClientPrefs.def";
    const DriveCase cases[] = {
        // The game's two literals reach one folder.
        {game::kPrefsPath, prefs.c_str()},
        {game::kGameFolder, "/drive_c/Program Files/Artifact Entertainment/Horizons"},
        {"C:/PROGRAM FILES/artifact entertainment/HORIZONS/clientprefs.DEF", prefs.c_str()},
        {"c:\\Program Files\\\\Artifact Entertainment\\Horizons\\",
         "/drive_c/Program Files/Artifact Entertainment/Horizons"},
        {"c:\\Program Files\\Other\\..\\.\\Artifact Entertainment\\horizons",
         "/drive_c/Program Files/Artifact Entertainment/Horizons"},
        {"c:\\..\\..\\etc\\passwd", "/drive_c/etc/passwd"},
        // Missing components are kept as written, and so is everything below them.
        {"c:\\Program Files\\Artifact Entertainment\\Horizons\\New.def",
         "/drive_c/Program Files/Artifact Entertainment/Horizons/New.def"},
        {"c:\\Missing\\program files\\horizons", "/drive_c/Missing/program files/horizons"},
        // The exact spelling wins; otherwise the first match in sorted order.
        {"c:\\both\\abc", "/drive_c/Both/abc"},
        {"c:\\both\\ABC", "/drive_c/Both/ABC"},
        {"c:\\both\\Abc", "/drive_c/Both/ABC"},
        {"c:\\", "/drive_c"},
        {"d:\\data\\file.txt", "/dosdevices/d:/data/file.txt"},
        // Names without a drive stay relative to the current directory.
        {"OV.ini", "OV.ini"},
        {"Aldric.def", "Aldric.def"},
        {"sub\\file", "sub\\file"},
        {"c:file", "c:file"},
        {"", ""},
    };
    platform::WineDriveMap drives(prefix);
    for (const DriveCase& c : cases) {
        std::string expected = c.expected[0] == '/' ? prefix + c.expected : c.expected;
        EXPECT_EQ(drives.Resolve(c.windowsPath), expected) << c.windowsPath;
    }
}

TEST_F(WineDriveMapTest, PrefixThatDoesNotExistKeepsNamesAsWritten) {
    platform::WineDriveMap drives(prefix + "/absent");
    EXPECT_EQ(drives.Resolve(game::kPrefsPath),
              prefix + "/absent/drive_c/Program Files/Artifact Entertainment/horizons/ClientPrefs.def");
}

TEST_F(WineDriveMapTest, PrefixComesFromTheEnvironment) {
    {
        ScopedVariable winePrefix("WINEPREFIX", prefix.c_str());
        EXPECT_EQ(platform::WineDriveMap().Resolve("c:\\both\\Abc"), prefix + "/drive_c/Both/ABC");
        EXPECT_TRUE(platform::WineDriveMap().Explain(game::kGameFolder).prefixFromEnvironment);
    }
    for (const char* unset : {static_cast<const char*>(nullptr), ""}) {
        ScopedVariable noPrefix("WINEPREFIX", unset);
        ScopedVariable home("HOME", "/home/somebody");
        EXPECT_EQ(platform::WineDriveMap().Resolve(game::kGameFolder),
                  "/home/somebody/.wine/drive_c/Program Files/Artifact Entertainment/Horizons");
        const platform::MissingPart missing = platform::WineDriveMap().Explain(game::kGameFolder);
        EXPECT_FALSE(missing.prefixFromEnvironment);
        EXPECT_EQ(missing.prefix, "/home/somebody/.wine");
    }
}

// What a message needs to say why a game file is not there: no prefix, no drive in it, or the first
// folder or file below the drive that is missing (in the spelling that Resolve gives).
TEST_F(WineDriveMapTest, ExplainsTheFirstMissingPart) {
    using Where = platform::MissingPart::Where;
    fs::create_directories(temp.path() / "empty");
    struct Case {
        const char* prefix;  // below the test's folder
        const char* windowsPath;
        Where where;
        const char* missing;  // below the test's folder, or empty
    };
    const Case cases[] = {
        {"absent", game::kPrefsPath, Where::Prefix, "absent"},
        {"empty", game::kGameFolder, Where::Drive, "empty/drive_c"},
        {"prefix", "d:\\data", Where::Drive, "prefix/dosdevices/d:"},
        {"prefix", game::kGameFolder, Where::Nothing, ""},
        {"prefix", game::kPrefsPath, Where::Nothing, ""},
        {"prefix", "c:\\", Where::Nothing, ""},
        {"prefix", "c:\\Program Files\\Other Games\\horizons", Where::Below,
         "prefix/drive_c/Program Files/Other Games"},
        {"prefix", "C:\\PROGRAM FILES\\artifact entertainment\\HORIZONS\\new.def", Where::Below,
         "prefix/drive_c/Program Files/Artifact Entertainment/Horizons/new.def"},
        {"prefix", "c:\\Missing\\..\\Program Files", Where::Nothing, ""},
        // Names without a drive are the launcher's own files, never the game's.
        {"absent", "OV.ini", Where::Nothing, ""},
    };
    for (const Case& c : cases) {
        const std::string cPrefix = (temp.path() / c.prefix).string();
        const platform::MissingPart missing = platform::WineDriveMap(cPrefix, false).Explain(c.windowsPath);
        EXPECT_EQ(missing.where, c.where) << c.prefix << " " << c.windowsPath;
        EXPECT_EQ(missing.missing, c.missing[0] ? (temp.path() / c.missing).string() : "")
            << c.prefix << " " << c.windowsPath;
        EXPECT_EQ(missing.prefix, cPrefix);
        EXPECT_FALSE(missing.prefixFromEnvironment);
    }
}

}  // namespace
