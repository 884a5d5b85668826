// A browser we start dumps no core, even for a player who has core dumps on: a core of it would hold the
// password typed into its page. On Chromium and, built with ORVELIN_TEST_FIREFOX, on Firefox.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "browser_processes.h"
#include "platform/chromium/chromium_automation.h"
#include "platform/chromium/chromium_process.h"
#include "platform/firefox/firefox_automation.h"

namespace {

using namespace std::chrono_literals;

#ifdef ORVELIN_TEST_FIREFOX
using Automation = firefox::FirefoxAutomation;
#else
using Automation = chromium::ChromiumAutomation;
#endif

// Core dumps on, as large as they come, and a fresh current folder, where a core named by a plain
// pattern such as "core" lands; both as they were when it ends.
class DumpingProcess {
public:
    DumpingProcess() {
        getrlimit(RLIMIT_CORE, &m_limit);
        rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
        if (setrlimit(RLIMIT_CORE, &unlimited) != 0) {
            rlimit allowed{m_limit.rlim_max, m_limit.rlim_max};
            setrlimit(RLIMIT_CORE, &allowed);
        }
        m_before = std::filesystem::current_path();
        char folder[] = "/tmp/orvelin-core-test-XXXXXX";
        EXPECT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
        std::filesystem::current_path(m_folder);
    }
    ~DumpingProcess() {
        std::filesystem::current_path(m_before);
        std::filesystem::remove_all(m_folder);
        setrlimit(RLIMIT_CORE, &m_limit);
    }

    bool DumpsOn() const {
        rlimit now{};
        return getrlimit(RLIMIT_CORE, &now) == 0 && now.rlim_cur > 0;
    }
    const std::filesystem::path& Folder() const { return m_folder; }

private:
    rlimit m_limit{};
    std::filesystem::path m_before;
    std::filesystem::path m_folder;
};

// The core size limit of a process, soft and hard, as /proc shows it ("0 0", "unlimited unlimited").
std::string CoreLimit(pid_t pid) {
    std::ifstream limits("/proc/" + std::to_string(pid) + "/limits");
    std::string line;
    while (std::getline(limits, line)) {
        if (line.rfind("Max core file size", 0) == 0) {
            std::istringstream fields(line.substr(std::strlen("Max core file size")));
            std::string soft;
            std::string hard;
            fields >> soft >> hard;
            return soft + " " + hard;
        }
    }
    return "not shown";
}

TEST(BrowserCoreDumps, ABrowserThatCrashesLeavesNoCore) {
    DumpingProcess dumping;
    ASSERT_TRUE(dumping.DumpsOn());
    Automation automation;
    std::unique_ptr<platform::WebBrowser> browser;
    ASSERT_TRUE(automation.CreateBrowser(browser)) << automation.CreateBrowserError();
    auto process = automation.Browsers().front();
    const pid_t pid = process->Pid();
    const pid_t keeper = process->KeeperPid();
    // Whatever the system's core pattern (a handler behind a pipe is told it too): the browser,
    // every helper of it and its keeper; not the program, whose limit the game inherits.
    EXPECT_EQ(CoreLimit(pid), "0 0");
    EXPECT_EQ(CoreLimit(keeper), "0 0");
    std::vector<pid_t> helpers = chromium_test::ProcessesUsing(process->Profile());
    EXPECT_GT(helpers.size(), 1u);
    for (pid_t helper : helpers) {
        EXPECT_EQ(CoreLimit(helper), "0 0") << helper;
    }
    EXPECT_NE(CoreLimit(getpid()), "0 0");

    // It crashes in its current folder, which is ours.
    EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/cwd"), dumping.Folder());
    kill(pid, SIGSEGV);
    auto end = std::chrono::steady_clock::now() + 20s;
    while ((!chromium_test::Ended(pid) || !chromium_test::Ended(keeper)) &&
           std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_TRUE(chromium_test::Ended(pid) && chromium_test::Ended(keeper));
    EXPECT_TRUE(std::filesystem::is_empty(dumping.Folder())) << "it left a core in " << dumping.Folder();
}

}  // namespace
