// The program a shortcut names: the one the player started, by the path it was started by, so that a
// shortcut keeps working across upgrades that replace the file.

#include "platform/linux/xdg_desktop_shortcuts.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/scoped_variable.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

void MakeProgram(const fs::path& path, mode_t mode = 0755) {
    fs::create_directories(path.parent_path());
    testsupport::WriteBytes(path, "#!/bin/sh\n");
    chmod(path.c_str(), mode);
}

TEST(XdgDesktopShortcuts, ProgramPathIsThePathItWasStartedByWhileThatIsAProgram) {
    testsupport::ScopedTempDir dir;
    const std::string here = fs::canonical(dir.path()).string();
    MakeProgram(here + "/bin/orvelin-a");
    MakeProgram(here + "/sub/orvelin-b");
    MakeProgram(here + "/bin/not-runnable", 0644);
    fs::create_directory(here + "/elsewhere");
    testsupport::ScopedVariable path("PATH", here + "/bin");
    const std::string running = fs::read_symlink("/proc/self/exe").string();
    const struct {
        const char* startedAs;
        std::string program;
    } cases[] = {
        {"", running},
        {"/bin/../bin/sh", "/bin/../bin/sh"},
        {"orvelin-a", here + "/bin/orvelin-a"},  // through PATH, as a shell found it
        {"./sub//orvelin-b", here + "/sub/orvelin-b"},
        {"sub/orvelin-b", here + "/sub/orvelin-b"},
        // Nothing that may be run by that name: the file it runs from.
        {"orvelin-b", running},
        {"not-runnable", running},
        {"sub/missing", running},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(chdir(here.c_str()), 0);
        platform::XdgDesktopShortcuts shortcuts;
        shortcuts.SetStartedAs(c.startedAs);
        // A relative name is the folder it was started in, which the program then leaves (--folder).
        ASSERT_EQ(chdir("elsewhere"), 0);
        EXPECT_EQ(shortcuts.ProgramPath(), c.program) << c.startedAs;
    }
    // Gone since the start: the file it runs from.
    ASSERT_EQ(chdir(here.c_str()), 0);
    platform::XdgDesktopShortcuts shortcuts;
    shortcuts.SetStartedAs("bin/orvelin-a");
    fs::remove(here + "/bin/orvelin-a");
    EXPECT_EQ(shortcuts.ProgramPath(), running);
}

}  // namespace
