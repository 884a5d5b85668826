#include "platform/linux/wine_drive_map.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "game/game_client.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedVariable() { m_old ? setenv(m_name, m_old->c_str(), 1) : unsetenv(m_name); }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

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
    }
    ScopedVariable noPrefix("WINEPREFIX", nullptr);
    ScopedVariable home("HOME", "/home/somebody");
    EXPECT_EQ(platform::WineDriveMap().Resolve(game::kGameFolder),
              "/home/somebody/.wine/drive_c/Program Files/Artifact Entertainment/Horizons");
}

}  // namespace
