#include "platform/linux/wine_drive_map.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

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

// A home folder of the test's own, with neither WINEPREFIX nor XDG_DATA_HOME, where games are installed
// into prefixes as Wine, Lutris, Bottles and PlayOnLinux lay them out.
const char* const kFolder = "Program Files/Artifact Entertainment/Horizons";

class PrefixSearchTest : public testing::Test {
protected:
    // folder and file as an installer may have spelled them; a file named with a trailing '/' is made
    // a folder.
    void InstallGame(const std::string& prefix, const std::string& file,
                     const std::string& folder = kFolder) {
        const fs::path game = home / prefix / "drive_c" / folder;
        fs::create_directories(game);
        if (file.back() == '/') {
            fs::create_directories(game / file);
        } else {
            testsupport::WriteBytes(game / file, "x\n");
        }
    }
    std::string InHome(const std::string& path) const { return path.empty() ? "" : (home / path).string(); }
    platform::PrefixSearch Choose(platform::WineDriveMap& drives) const {
        return drives.ChoosePrefixHolding(game::kGameFolder, {game::kGameExecutable, "ClientPrefs.def"});
    }

    testsupport::ScopedTempDir temp;
    fs::path home = temp.path() / "home";
    ScopedVariable homeVariable{"HOME", home.string()};
    ScopedVariable noPrefix{"WINEPREFIX", nullptr};
    ScopedVariable noDataHome{"XDG_DATA_HOME", nullptr};
};

struct Installed {
    const char* prefix;  // below the home folder
    const char* file;
    const char* folder = kFolder;
};

struct SearchCase {
    const char* name;
    std::vector<Installed> installed;
    bool searched;
    std::vector<const char*> holding;  // below the home folder
    const char* prefix;                // the prefix chosen, below the home folder
    const char* winePrefix = nullptr;  // WINEPREFIX, below the home folder
    const char* dataHome = nullptr;    // XDG_DATA_HOME, below the home folder
};

void PrintTo(const SearchCase& row, std::ostream* out) { *out << row.name; }

const char* const kLutris = "Games/horizons";
const char* const kBottle = ".local/share/bottles/bottles/Horizons";
const char* const kFlatpakBottle = ".var/app/com.usebottles.bottles/data/bottles/bottles/Games";
const char* const kPlayOnLinux = ".PlayOnLinux/wineprefix/Horizons";

const SearchCase kSearchCases[] = {
    {"NowhereToBeFound", {}, true, {}, ".wine"},
    {"DefaultHoldsItAndIsNotSearchedBeyond",
     {{".wine", "horizons.exe"}, {kLutris, "horizons.exe"}, {kBottle, "horizons.exe"}},
     false,
     {},
     ".wine"},
    {"LutrisInAnotherSpelling",
     {{kLutris, "HORIZONS.EXE", "program files/ARTIFACT ENTERTAINMENT/horizons"}},
     true,
     {kLutris},
     kLutris},
    {"BottleWithThePreferenceFileOnly", {{kBottle, "ClientPrefs.def"}}, true, {kBottle}, kBottle},
    {"FlatpakBottle", {{kFlatpakBottle, "horizons.exe"}}, true, {kFlatpakBottle}, kFlatpakBottle},
    {"PlayOnLinux", {{kPlayOnLinux, "clientprefs.def"}}, true, {kPlayOnLinux}, kPlayOnLinux},
    {"TwoAreNamedAndNoneChosen",
     {{kPlayOnLinux, "horizons.exe"}, {kLutris, "ClientPrefs.def"}},
     true,
     {kLutris, kPlayOnLinux},
     ".wine"},
    // The game's folder without the client or its preference file, a folder deeper than one level or
    // a folder named as the client hold no game.
    {"OnlyAPrefixWithTheGameCounts",
     {{".wine", "readme.txt"},
      {"Games/other", "uninstall.log"},
      {"Games/lutris-game/prefix", "horizons.exe"},
      {"Games/odd", "horizons.exe/"},
      {kBottle, "horizons.exe"}},
     true,
     {kBottle},
     kBottle},
    {"BottlesFollowXdgDataHome",
     {{"data/bottles/bottles/h", "horizons.exe"}, {kBottle, "horizons.exe"}},
     true,
     {"data/bottles/bottles/h"},
     "data/bottles/bottles/h",
     nullptr,
     "data"},
    {"NamedPrefixIsNeverSearchedBeyond", {{kLutris, "horizons.exe"}}, false, {}, "named", "named"},
};

class PrefixSearchCaseTest : public PrefixSearchTest, public testing::WithParamInterface<SearchCase> {};

TEST_P(PrefixSearchCaseTest, ChoosesThePrefixThatHoldsTheGame) {
    const SearchCase& c = GetParam();
    for (const Installed& game : c.installed) {
        InstallGame(game.prefix, game.file, game.folder);
    }
    fs::create_directories(home / "named/drive_c");
    std::optional<ScopedVariable> winePrefix, dataHome;
    if (c.winePrefix) {
        winePrefix.emplace("WINEPREFIX", InHome(c.winePrefix));
    }
    if (c.dataHome) {
        dataHome.emplace("XDG_DATA_HOME", InHome(c.dataHome));
    }

    platform::WineDriveMap drives;
    const platform::PrefixSearch search = Choose(drives);
    EXPECT_EQ(search.searched, c.searched);
    std::vector<std::string> holding;
    for (const char* prefix : c.holding) {
        holding.push_back(InHome(prefix));
    }
    EXPECT_EQ(search.holding, holding);
    EXPECT_EQ(search.Several(), holding.size() > 1);
    EXPECT_EQ(drives.Prefix(), InHome(c.prefix));
    // Every path of the game is then in that prefix, and so is what a message says of it.
    const std::string drive = InHome(c.prefix) + "/drive_c/";
    EXPECT_EQ(drives.Resolve(game::kPrefsPath).rfind(drive, 0), 0u) << drives.Resolve(game::kPrefsPath);
    EXPECT_EQ(drives.Explain(game::kGameFolder).prefix, InHome(c.prefix));
}

INSTANTIATE_TEST_SUITE_P(Layouts, PrefixSearchCaseTest, testing::ValuesIn(kSearchCases),
                         [](const testing::TestParamInfo<SearchCase>& info) { return info.param.name; });

// Each choice looks again, from the default prefix, so a game installed or removed meanwhile counts; a
// prefix reached through a link as well as directly is one.
TEST_F(PrefixSearchTest, EachChoiceLooksAgainAndALinkedPrefixIsOne) {
    InstallGame(kBottle, "horizons.exe");
    fs::create_directories(home / "Games");
    fs::create_directory_symlink(home / kBottle, home / kLutris);
    platform::WineDriveMap drives;
    EXPECT_EQ(Choose(drives).holding, std::vector<std::string>{InHome(kLutris)});
    EXPECT_EQ(drives.Prefix(), InHome(kLutris));

    InstallGame(kPlayOnLinux, "horizons.exe");
    EXPECT_TRUE(Choose(drives).Several());
    EXPECT_EQ(drives.Prefix(), InHome(".wine"));

    InstallGame(".wine", "horizons.exe");
    EXPECT_FALSE(Choose(drives).searched);
    EXPECT_EQ(drives.Prefix(), InHome(".wine"));
}

}  // namespace
