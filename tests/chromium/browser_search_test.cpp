/*
 * Checks how a browser executable is found, chosen and launched, with small fake programs in a
 * throwaway folder standing in for installed browsers. The fixture's search cases create files
 * under a fresh root, pass that root's folders in as the search path and compare the answer with
 * the path they made. Two further cases attempt a launch that has to fail; they change
 * process-wide state such as TMPDIR and put it back before they check anything. The cases without
 * the fixture cover the keeper program, the argument list and how a GPU is recognised from a
 * device folder.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/browser_choice/browser_discovery.h"
#include "platform/chromium/browser_discovery.h"
#include "platform/chromium/browser_launch.h"
#include "platform/chromium/chromium_switches.h"
#include "platform/chromium/gpu_devices.h"
#include "support/temp_dir.h"

namespace {

// A folder of fake executables (and one that is not executable) to search in.
class BrowserSearchTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/orvelin-search-XXXXXX";
        // mkdtemp writes the finished name over the X's, so the pattern has to be a writable array
        // and is copied to m_root only afterwards.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        std::filesystem::create_directories(m_root + "/a");
        std::filesystem::create_directories(m_root + "/b");
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }

    // Returns the absolute path of a one-line script made under the root. The parent folder must
    // already exist, since ofstream creates none and a failed write is not reported here.
    std::string Make(const std::string& relative, bool executable = true) {
        std::string path = m_root + "/" + relative;
        // The temporary stream closes at the end of this statement, so the content is on disk
        // before the mode is set.
        std::ofstream(path) << "#!/bin/sh\n";
        // chmod ignores the umask, so the mode is exact. 0644 has no execute bit for anyone, which
        // keeps the file from being runnable even when the tests run as root.
        chmod(path.c_str(), executable ? 0755 : 0644);
        return path;
    }

    // Absolute and without a trailing slash; the tests append "/a" and the like to it.
    std::string m_root;
};

// The chosen program lies in b while the path names only a, so it can be found through the first
// argument alone.
TEST_F(BrowserSearchTest, ChromePathComesFirstWhenItIsAnExecutable) {
    std::string chosen = Make("b/my-browser");
    Make("a/chromium");
    std::string path = m_root + "/a";
    EXPECT_EQ(chromium::FindBrowserExecutable(chosen.c_str(), path.c_str()), chosen);
    // One that does not exist or cannot be run is passed over.
    std::string missing = m_root + "/b/none";
    EXPECT_EQ(chromium::FindBrowserExecutable(missing.c_str(), path.c_str()), m_root + "/a/chromium");
    std::string plain = Make("b/plain", false);
    EXPECT_EQ(chromium::FindBrowserExecutable(plain.c_str(), path.c_str()), m_root + "/a/chromium");
}

TEST_F(BrowserSearchTest, NamesAreTriedInOrderOverThePath) {
    Make("a/google-chrome");
    Make("b/chromium-browser");
    Make("a/brave-browser");
    // Lacks the execute bit, so neither search below may return it although its folder is on both
    // paths.
    Make("a/chromium", false);
    // The path holds a folder that does not exist and an empty entry (the "::"); neither may stop
    // the search before it reaches b.
    std::string path = "/nonexistent:" + m_root + "/a::" + m_root + "/b";
    // chromium-browser comes before google-chrome in the order, wherever it lies on the path.
    EXPECT_EQ(chromium::FindBrowserExecutable(nullptr, path.c_str()), m_root + "/b/chromium-browser");
    // With b off the path, google-chrome and brave-browser compete within one folder and
    // google-chrome wins.
    EXPECT_EQ(chromium::FindBrowserExecutable(nullptr, (m_root + "/a").c_str()), m_root + "/a/google-chrome");
    // Finding nothing gives an empty string, and a null path counts as finding nothing.
    EXPECT_EQ(chromium::FindBrowserExecutable(nullptr, "/nonexistent"), "");
    EXPECT_EQ(chromium::FindBrowserExecutable(nullptr, nullptr), "");
}

// The named programs first, then the desktop's default when it is a browser of either family, then
// Chromium's names before Firefox's along the path.
TEST_F(BrowserSearchTest, TheChoiceFollowsTheSettingsThenTheDefaultThenThePath) {
    using platform::BrowserFamily;
    // The cases below keep c_str() pointers into some of these strings, so the strings must stay
    // unchanged until the loop ends.
    const std::string chrome = Make("b/my-chrome");
    const std::string firefox = Make("b/my-firefox");
    const std::string defaultFirefox = Make("b/firefox-esr");
    const std::string defaultOther = Make("b/epiphany");
    const std::string chromium = Make("a/chromium");
    const std::string pathFirefox = Make("b/firefox");
    // b comes first, so Firefox's names are met in an earlier folder than a/chromium. The cases
    // that still expect Chromium show that the family's order outweighs the folder's.
    const std::string both = m_root + "/b:" + m_root + "/a";
    const std::string firefoxOnly = m_root + "/b";
    const std::string missing = m_root + "/b/none";
    // One search and its expected outcome. A null program path means that setting is absent, an
    // empty defaultBrowser that the desktop names none, and nullopt that no browser is found. With
    // firefoxOnly, b holds both firefox and firefox-esr, and firefox-esr is the one expected.
    struct Case {
        const char* chromePath;
        const char* firefoxPath;
        std::string path;
        std::string defaultBrowser;
        std::optional<platform::BrowserChoice> chosen;
    };
    for (const Case& c : std::vector<Case>{
             {chrome.c_str(), firefox.c_str(), both, defaultFirefox, {{BrowserFamily::Chromium, chrome}}},
             {missing.c_str(), firefox.c_str(), both, defaultFirefox, {{BrowserFamily::Firefox, firefox}}},
             {nullptr, missing.c_str(), both, defaultFirefox, {{BrowserFamily::Firefox, defaultFirefox}}},
             {nullptr, nullptr, both, chromium, {{BrowserFamily::Chromium, chromium}}},
             // A default of another kind counts for nothing: Chromium comes before Firefox.
             {nullptr, nullptr, both, defaultOther, {{BrowserFamily::Chromium, chromium}}},
             {nullptr, nullptr, both, "", {{BrowserFamily::Chromium, chromium}}},
             {nullptr, nullptr, firefoxOnly, "", {{BrowserFamily::Firefox, defaultFirefox}}},
             {nullptr, nullptr, "/nonexistent", missing, std::nullopt},
         }) {
        platform::BrowserSearch search{c.chromePath, c.firefoxPath, c.path.c_str(), c.defaultBrowser};
        std::optional<platform::BrowserChoice> chosen = platform::ChooseBrowser(search);
        // Stops the test on a mismatch, so that inside the branch below both optionals are known
        // to hold a value.
        ASSERT_EQ(chosen.has_value(), c.chosen.has_value()) << c.path << " " << c.defaultBrowser;
        if (chosen) {
            EXPECT_EQ(chosen->family, c.chosen->family) << chosen->executable;
            EXPECT_EQ(chosen->executable, c.chosen->executable);
        }
    }
}

// The default browser's desktop entry names its program on its Exec line, found as the desktop finds it:
// the first folder that holds the entry counts, a bare name is looked for on the path.
TEST_F(BrowserSearchTest, ADesktopEntryNamesTheProgramItStarts) {
    const std::string program = Make("a/firefox-esr");
    // The space in the name makes quotes necessary on the Exec line.
    const std::string spaced = Make("a/my browser");
    std::filesystem::create_directories(m_root + "/home/applications");
    std::filesystem::create_directories(m_root + "/system/applications");
    // Writes an entry with a second group that has an Exec line of its own. A reader that took the
    // last Exec, or ignored groups, would answer /bin/false.
    auto entry = [&](const std::string& folder, const std::string& id, const std::string& exec) {
        std::ofstream(m_root + "/" + folder + "/applications/" + id)
            << "[Desktop Entry]\nName=Browser\nExec=" << exec << "\n[Desktop Action new]\nExec=/bin/false\n";
    };
    entry("system", "absolute.desktop", program + " %u");
    entry("system", "bare.desktop", "firefox-esr --new-window %u");
    entry("system", "quoted.desktop", "\"" + spaced + "\" %U");
    // The same id goes into both folders. The home entry is met first and names a program that
    // does not exist, so the answer is empty rather than the working program of the system entry.
    entry("system", "hidden.desktop", program);
    entry("home", "hidden.desktop", "/nonexistent/browser");
    entry("system", "env.desktop", "env MOZ_X=1 firefox-esr");
    // The order is the precedence: home hides system.
    const std::vector<std::string> folders = {m_root + "/home", m_root + "/system"};
    const std::string path = m_root + "/a";
    EXPECT_EQ(platform::DesktopEntryProgram("absolute.desktop", folders, path.c_str()), program);
    EXPECT_EQ(platform::DesktopEntryProgram("bare.desktop", folders, path.c_str()), program);
    EXPECT_EQ(platform::DesktopEntryProgram("quoted.desktop", folders, path.c_str()), spaced);
    EXPECT_EQ(platform::DesktopEntryProgram("hidden.desktop", folders, path.c_str()), "");
    // The program is env, which is no browser: the choice then passes it over.
    EXPECT_FALSE(platform::FamilyOf(platform::DesktopEntryProgram("env.desktop", folders, "/usr/bin")));
    EXPECT_EQ(platform::DesktopEntryProgram("../system/applications/absolute.desktop", folders, path.c_str()),
              "");
    EXPECT_EQ(platform::DesktopEntryProgram("missing.desktop", folders, path.c_str()), "");
    EXPECT_EQ(platform::DesktopEntryProgram("", folders, path.c_str()), "");
    // With no data home set, .local/share under the home folder takes its place; with no folder
    // list set, the two /usr folders do.
    EXPECT_EQ(platform::DataFolders(nullptr, "/home/p", nullptr),
              (std::vector<std::string>{"/home/p/.local/share", "/usr/local/share", "/usr/share"}));
    // A data home that is set replaces the one under /home/p, and the relative entry is dropped
    // from the list, so /x:relative:/y adds only /x and /y.
    EXPECT_EQ(platform::DataFolders("/d", "/home/p", "/x:relative:/y"),
              (std::vector<std::string>{"/d", "/x", "/y"}));
}

TEST_F(BrowserSearchTest, NoBrowserStartsWhenItsProfileCannotBeWrittenWhole) {
    // Without its preferences the browser would offer to save the typed password.
    std::string browser = Make("a/chromium");
    std::filesystem::create_directories(m_root + "/tmp");
    const char* temporaryBefore = std::getenv("TMPDIR");
    // A copy, because setenv may invalidate the pointer getenv returned. Later the pointer is only
    // compared with null, to tell an unset variable from an empty one.
    std::string keptTemporary = temporaryBefore != nullptr ? temporaryBefore : "";
    setenv("TMPDIR", (m_root + "/tmp").c_str(), 1);
    // Files may grow to a few bytes only, which the preferences exceed.
    rlimit limitBefore{};
    getrlimit(RLIMIT_FSIZE, &limitBefore);
    rlimit tiny = limitBefore;
    // Only the soft limit drops. The hard limit stays, so the process may raise the soft one again
    // without privileges.
    tiny.rlim_cur = 8;
    // A write past the limit raises SIGXFSZ, which ends the process by default. Ignored, the write
    // fails with an error that the launch can report.
    auto* fileSizeBefore = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &tiny);

    chromium::LaunchOptions options;
    options.executable = browser;
    chromium::LaunchedBrowser launched;
    std::string error;
    bool started = chromium::LaunchBrowser(options, launched, error);

    // Restored before the first check, since the limit covers every file this process writes, a
    // redirected test log included.
    setrlimit(RLIMIT_FSIZE, &limitBefore);
    signal(SIGXFSZ, fileSizeBefore);
    if (temporaryBefore != nullptr) {
        setenv("TMPDIR", keptTemporary.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
    EXPECT_FALSE(started);
    EXPECT_NE(error.find("preferences"), std::string::npos) << error;
    // The failed launch must leave nothing behind in the folder TMPDIR named.
    EXPECT_TRUE(std::filesystem::is_empty(m_root + "/tmp"));
}

TEST_F(BrowserSearchTest, ABrowserTheKeeperCannotStartIsReportedAndItsProfileRemoved) {
    std::string browser = m_root + "/a/chromium";
    // Has the execute bit but neither a #! line nor a binary header, so it passes for an
    // executable until the system is asked to run it.
    std::ofstream(browser) << "not a program";
    chmod(browser.c_str(), 0755);
    std::filesystem::create_directories(m_root + "/tmp");
    const char* temporaryBefore = std::getenv("TMPDIR");
    std::string keptTemporary = temporaryBefore != nullptr ? temporaryBefore : "";
    setenv("TMPDIR", (m_root + "/tmp").c_str(), 1);

    chromium::LaunchOptions options;
    options.executable = browser;
    chromium::LaunchedBrowser launched;
    std::string error;
    bool started = chromium::LaunchBrowser(options, launched, error);

    if (temporaryBefore != nullptr) {
        setenv("TMPDIR", keptTemporary.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
    EXPECT_FALSE(started);
    // 127 is the shell's customary exit status for a command that could not be run.
    EXPECT_NE(error.find("status 127"), std::string::npos) << error;
    EXPECT_NE(error.find("could not be started"), std::string::npos) << error;
    EXPECT_TRUE(std::filesystem::is_empty(m_root + "/tmp"));
}

TEST(KeeperProgram, IsFoundBesideTheProgramOrInTheBuild) {
    std::string keeper = chromium::KeeperProgram();
    EXPECT_EQ(std::filesystem::path(keeper).filename(), "orvelin-browser-keeper");
    // The right name is not enough: the file must exist and be executable by this user.
    EXPECT_EQ(access(keeper.c_str(), X_OK), 0) << keeper;
}

TEST(BrowserArguments, KeepTheBrowserQuietAndOnItsPipe) {
    // The third argument asks for a headless browser: true here, false for the windowed list
    // below.
    auto arguments = chromium::BrowserArguments("/usr/bin/chromium", "/tmp/p", true, {"--extra"});
    // Compares whole arguments, so a switch with a value must be given with it.
    auto has = [&](const std::string& flag) {
        return std::find(arguments.begin(), arguments.end(), flag) != arguments.end();
    };
    // The program's own path leads, as argv[0], and the start page closes the list, after the
    // caller's extra switches.
    EXPECT_EQ(arguments.front(), "/usr/bin/chromium");
    EXPECT_EQ(arguments.back(), "about:blank");
    for (const char* flag :
         {"--remote-debugging-pipe", "--user-data-dir=/tmp/p", "--no-first-run", "--no-default-browser-check",
          "--disable-background-networking", "--disable-component-update", "--disable-sync",
          "--disable-default-apps", "--password-store=basic", "--headless=new", "--extra"}) {
        EXPECT_TRUE(has(flag)) << flag;
    }
    // Chromium refuses to run as root with its sandbox on, so the switch is expected for root and
    // for nobody else.
    EXPECT_EQ(has("--no-sandbox"), geteuid() == 0);
    for (const std::string& argument : arguments) {
        // Searched for as a substring, because this switch would carry its port number after an
        // equals sign.
        EXPECT_EQ(argument.find("--remote-debugging-port"), std::string::npos);
    }
    auto windowed = chromium::BrowserArguments("/usr/bin/chromium", "/tmp/p", false, {});
    EXPECT_EQ(std::find(windowed.begin(), windowed.end(), "--headless=new"), windowed.end());
    // Only a browser with a window is told its display platform, the session's.
    for (const std::string& platform :
         chromium::DisplayPlatformSwitches(platform::DisplaySession::Current())) {
        EXPECT_NE(std::find(windowed.begin(), windowed.end(), platform), windowed.end()) << platform;
        EXPECT_FALSE(has(platform)) << platform;
    }
    // The browser's own software rasteriser only where there is no GPU to draw with.
    EXPECT_EQ(has("--enable-unsafe-swiftshader"), !chromium::HasGpuDevice());
}

TEST(GpuDevice, IsARenderNodeOrNvidiasDeviceNeverACardAlone) {
    struct Case {
        const char* what;
        std::vector<std::string> files;  // under the device folder
        bool gpu;
    };
    const Case cases[] = {
        {"no graphics devices", {}, false},
        {"a display controller only", {"dri/card0"}, false},
        {"a render node", {"dri/card0", "dri/renderD128"}, true},
        {"NVIDIA's own driver", {"nvidiactl", "nvidia0"}, true},
    };
    for (const Case& c : cases) {
        testsupport::ScopedTempDir devices;
        // Made for each case, so the first one checks an empty dri folder rather than a missing
        // one.
        std::filesystem::create_directory(devices.path() / "dri");
        for (const std::string& file : c.files) {
            // Empty regular files are enough: dri/card0 alone gives false, and adding
            // dri/renderD128 gives true.
            testsupport::WriteBytes(devices.path() / file, "");
        }
        EXPECT_EQ(chromium::HasGpuDevice(devices.path().string()), c.gpu) << c.what;
    }
    // A device folder that does not exist means no GPU, not an error.
    EXPECT_FALSE(chromium::HasGpuDevice("/nonexistent-device-folder"));
}

}  // namespace
