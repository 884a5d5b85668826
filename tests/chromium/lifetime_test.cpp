#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "browser_processes.h"
#include "platform/chromium/browser_discovery.h"
#include "platform/chromium/chromium_automation.h"
#include "platform/chromium/chromium_process.h"
#include "platform/chromium/chromium_web_browser.h"
#include "platform/chromium/page_session.h"
#include "platform/chromium/profile_owner.h"
#include "platform/chromium/request_limits.h"
#include "platform/chromium/temporary_profile.h"
#include "test_site.h"

namespace {

using chromium_test::Ended;
using chromium_test::ProcessesUsing;
using chromium_test::TestSite;
using chromium_test::WaitComplete;
using namespace std::chrono_literals;

// The processes counted whose command line names the profile folder.
int CountUsing(const std::string& profile) { return static_cast<int>(ProcessesUsing(profile).size()); }

// Everything the browser left: its processes, its keeper, its profile folder. Waits for them to go.
::testing::AssertionResult GoneWithin(pid_t browser, pid_t keeper, const std::string& profile,
                                      std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (Ended(browser) && Ended(keeper) && !std::filesystem::exists(profile) &&
            CountUsing(profile) == 0) {
            return ::testing::AssertionSuccess();
        }
        std::this_thread::sleep_for(50ms);
    }
    return ::testing::AssertionFailure()
           << "browser ended " << Ended(browser) << ", keeper ended " << Ended(keeper) << ", profile there "
           << std::filesystem::exists(profile) << ", processes " << CountUsing(profile);
}

// True when the pipe reaches its end (every writer has closed it) within the limit.
bool OutputEndsWithin(int fd, std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    char scratch[256];
    while (std::chrono::steady_clock::now() < end) {
        pollfd one{fd, POLLIN, 0};
        if (::poll(&one, 1, 50) > 0 && ::read(fd, scratch, sizeof scratch) == 0) {
            return true;
        }
    }
    return false;
}

TEST(BrowserLifetime, QuitClosesTheBrowserAndNothingIsLeft) {
    chromium::ChromiumAutomation automation;
    std::unique_ptr<platform::WebBrowser> browser;
    ASSERT_TRUE(automation.CreateBrowser(browser));
    auto process = automation.Browsers().front();
    pid_t pid = process->Pid();
    pid_t keeper = process->KeeperPid();
    std::string profile = process->Profile();
    EXPECT_TRUE(std::filesystem::exists(profile));
    EXPECT_GT(CountUsing(profile), 0);
    ASSERT_TRUE(browser->Quit());
    EXPECT_TRUE(GoneWithin(pid, keeper, profile, 10s));
    int32_t state = 0;
    EXPECT_FALSE(browser->GetReadyState(state));
    EXPECT_FALSE(browser->Navigate("127.0.0.1:1", {}));
}

TEST(BrowserLifetime, ReleaseAndProgramExitLeaveTheWindowOpen) {
    TestSite site;
    FILE* child = popen((std::string(OPEN_AND_EXIT_PATH) + " " + site.Address("/form")).c_str(), "r");
    ASSERT_NE(child, nullptr);
    int pid = 0;
    int keeper = 0;
    char profile[4096] = {};
    int read = std::fscanf(child, "%d %d %4095s", &pid, &keeper, profile);
    // Its output ends with it: neither the keeper nor the browser holds on to the program's stdout.
    bool outputEnded = OutputEndsWithin(fileno(child), 10s);
    int status = pclose(child);
    ASSERT_EQ(read, 3);
    ASSERT_EQ(status, 0);
    EXPECT_TRUE(outputEnded);
    // The program has gone; its browser has not.
    std::this_thread::sleep_for(1500ms);
    EXPECT_FALSE(Ended(pid));
    EXPECT_FALSE(Ended(keeper));
    EXPECT_TRUE(std::filesystem::exists(profile));
    // The user closes it; the keeper then cleans up.
    kill(pid, SIGTERM);
    EXPECT_TRUE(GoneWithin(pid, keeper, profile, 15s));
}

TEST(BrowserLifetime, ReleasingTheHandleLeavesThePageWorking) {
    TestSite site;
    chromium::ChromiumAutomation automation;
    std::unique_ptr<platform::WebBrowser> browser;
    ASSERT_TRUE(automation.CreateBrowser(browser));
    ASSERT_TRUE(browser->Navigate(site.Address("/form"), {}));
    ASSERT_TRUE(WaitComplete(*browser));
    auto process = automation.Browsers().front();
    browser.reset();
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(Ended(process->Pid()));
    std::unique_ptr<platform::ShellWindows> windows;
    std::unique_ptr<platform::ShellWindow> window;
    ASSERT_TRUE(automation.CreateShellWindows(windows));
    ASSERT_TRUE(windows->Item(0, window));
    ASSERT_TRUE(window->QueryWebBrowser(browser));
    std::string caption;
    EXPECT_TRUE(browser->GetWindowCaption(caption));
    EXPECT_EQ(caption, "Sign in");
    browser->Quit();
}

TEST(BrowserLifetime, ABrowserKilledDuringARequestFailsItAtOnce) {
    chromium::ChromiumAutomation automation;
    std::unique_ptr<platform::WebBrowser> browser;
    ASSERT_TRUE(automation.CreateBrowser(browser));
    auto process = automation.Browsers().front();
    pid_t pid = process->Pid();
    pid_t keeper = process->KeeperPid();
    std::string profile = process->Profile();
    // The folder of the browser's singleton socket, which a killed browser cannot remove itself.
    std::error_code noLink;
    std::filesystem::path singleton = std::filesystem::read_symlink(profile + "/SingletonSocket", noLink);
    EXPECT_FALSE(noLink) << noLink.message();
    auto& page = static_cast<chromium::ChromiumWebBrowser&>(*browser).Page();
    auto killer = std::async(std::launch::async, [pid] {
        std::this_thread::sleep_for(300ms);
        kill(pid, SIGKILL);
    });
    auto start = std::chrono::steady_clock::now();
    // A request the page takes far longer than the test to answer.
    chromium::ScriptResult result =
        page.Evaluate("new Promise(r => setTimeout(r, 60000))", chromium::RequestDeadline(),
                      chromium::ResultAs::Value, true);
    EXPECT_FALSE(result.Ok());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    killer.wait();
    start = std::chrono::steady_clock::now();
    int32_t state = 0;
    std::unique_ptr<platform::Document> document;
    std::string text;
    EXPECT_FALSE(browser->GetReadyState(state));
    EXPECT_FALSE(browser->GetDocument(document));
    EXPECT_FALSE(browser->Navigate("127.0.0.1:1", {}));
    EXPECT_FALSE(browser->GetLocationURL(text));
    EXPECT_FALSE(browser->Quit());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
    EXPECT_TRUE(GoneWithin(pid, keeper, profile, 10s));
    EXPECT_FALSE(std::filesystem::exists(singleton.parent_path())) << singleton;
}

// A stand-in for the browser: a shell script in a folder of its own, which goes with it. The script first
// writes its pid, its parent's (the keeper) and its profile into the file "ran" of the folder.
class FakeBrowser {
public:
    explicit FakeBrowser(const std::string& body) {
        char folder[] = "/tmp/orvelin-fake-browser-XXXXXX";
        EXPECT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
        std::ofstream(File("chromium"))
            << "#!/bin/sh\n"
               "for a in \"$@\"; do case \"$a\" in --user-data-dir=*) p=\"${a#*=}\";; esac; done\n"
               "echo \"$$ $PPID $p\" > "
            << File("ran") << "\n"
            << body << "\n";
        chmod(File("chromium").c_str(), 0755);
    }
    ~FakeBrowser() { std::filesystem::remove_all(m_folder); }

    std::string File(const std::string& name) const { return m_folder + "/" + name; }

    // Starts it as the browser, which fails; how long that took, with its error and what went to stderr.
    std::chrono::milliseconds FailToStart(std::size_t messageLimit = chromium::kMessageLimit) {
        chromium::LaunchOptions options;
        options.executable = File("chromium");
        options.messageLimit = messageLimit;
        chromium::ChromiumAutomation automation(options);
        std::unique_ptr<platform::WebBrowser> browser;
        testing::internal::CaptureStderr();
        auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(automation.CreateBrowser(browser));
        auto took = std::chrono::steady_clock::now() - start;
        diagnostic = testing::internal::GetCapturedStderr();
        error = automation.CreateBrowserError();
        EXPECT_FALSE(browser);
        return std::chrono::duration_cast<std::chrono::milliseconds>(took);
    }

    // Everything it left is gone within the limit.
    ::testing::AssertionResult LeftNothingWithin(std::chrono::milliseconds limit) {
        pid_t pid = 0;
        pid_t keeper = 0;
        std::string profile;
        std::ifstream(File("ran")) >> pid >> keeper >> profile;
        if (pid <= 0) {
            return ::testing::AssertionFailure() << "it did not run";
        }
        return GoneWithin(pid, keeper, profile, limit);
    }

    std::string diagnostic;
    std::string error;

private:
    std::string m_folder;
};

TEST(BrowserLifetime, ABrowserThatCannotStartFailsWithItsLastWords) {
    FakeBrowser fake("echo starting >&2\necho 'cannot open display' >&2\nexit 3");
    EXPECT_LT(fake.FailToStart(), 5s);
    EXPECT_NE(fake.diagnostic.find("cannot open display"), std::string::npos) << fake.diagnostic;
    EXPECT_NE(fake.diagnostic.find("status 3"), std::string::npos) << fake.diagnostic;

    chromium::LaunchOptions options;
    options.executable = fake.File("missing");
    chromium::ChromiumAutomation none(options);
    std::unique_ptr<platform::WebBrowser> browser;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(none.CreateBrowser(browser));
    testing::internal::GetCapturedStderr();
}

// A helper of the browser that left its process group and ignores SIGTERM still ends with the browser.
TEST(BrowserLifetime, AHelperThatLeftTheBrowsersGroupEndsWithIt) {
    FakeBrowser fake(
        "helper=\"$(dirname \"$0\")/helper\"\n"
        "setsid sh -c 'trap \"\" TERM; echo $$ > \"$0\"; exec sleep 1000' \"$helper\" &\n"
        "while [ ! -s \"$helper\" ]; do sleep 0.05; done\nexit 3");
    fake.FailToStart();
    pid_t helper = 0;
    std::ifstream(fake.File("helper")) >> helper;
    ASSERT_GT(helper, 0);
    EXPECT_TRUE(fake.LeftNothingWithin(10s));
    EXPECT_TRUE(Ended(helper));
    kill(helper, SIGKILL);
}

// The peak memory of this process so far, from /proc.
long PeakKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

TEST(BrowserLifetime, ABrowserThatWritesWithoutEndFailsTheConnectionAndIsEnded) {
    // It answers the first request with a message that never ends.
    FakeBrowser fake("exec yes flood >&4");
    long peakBefore = PeakKilobytes();
    EXPECT_LT(fake.FailToStart(16u << 20), 8s);
    // What it wrote is held up to the limit and no further, not even while the buffer grows.
    EXPECT_LT(PeakKilobytes() - peakBefore, 16 * 1024 + 4 * 1024);
    EXPECT_TRUE(fake.LeftNothingWithin(10s));
}

// Browsers that never answer their start: each fails within a few seconds of its last sign of life, says
// why, and leaves nothing behind.
struct SilentBrowser {
    const char* name;
    const char* body;    // what the browser's script does after it has said who it is; REAL is Chromium
    const char* reason;  // part of the error
};

class SilentBrowsers : public testing::TestWithParam<SilentBrowser> {};

TEST_P(SilentBrowsers, FailTheStartWithinSecondsOfTheirLastSignOfLife) {
    std::string body = GetParam().body;
    if (std::size_t real = body.find("REAL"); real != std::string::npos) {
        body.replace(real, 4,
                     chromium::FindBrowserExecutable(std::getenv("CHROME_PATH"), std::getenv("PATH")));
    }
    FakeBrowser fake(body);
    EXPECT_LT(fake.FailToStart(), 6s);
    EXPECT_NE(fake.error.find(GetParam().reason), std::string::npos) << fake.error;
    EXPECT_TRUE(fake.LeftNothingWithin(10s));
}

INSTANTIATE_TEST_SUITE_P(
    Starts, SilentBrowsers,
    testing::Values(
        SilentBrowser{
            "sleeps", "exec sleep 1000",
            "the browser did nothing (it waits for something that does not come) and did not answer within"},
        SilentBrowser{"stops", "kill -STOP $$",
                      "the browser was stopped (signal SIGSTOP) and did not answer within"},
        SilentBrowser{"writes_garbage", "printf 'garbage\\0' >&4; exec sleep 1000",
                      "not the DevTools protocol"},
        // A real browser, stopped once it has taken its profile. It reads its requests from a fifo that
        // nobody writes, not from its pipe (which the helper holds open), so the stop comes before any
        // answer on a machine of any speed.
        SilentBrowser{
            "real_one_stopped",
            "gate=\"$(dirname \"$0\")/gate\"; mkfifo \"$gate\"\n"
            "(while [ ! -L \"$p/SingletonLock\" ]; do sleep 0.01; done; kill -STOP $$; exec sleep 1000) &\n"
            "exec REAL \"$@\" 3<>\"$gate\"",
            "the browser was stopped (signal SIGSTOP)"}),
    [](const testing::TestParamInfo<SilentBrowser>& info) { return info.param.name; });

// A profile whose keeper was killed stays behind; the next browser start removes it, but not the profile
// of a browser still running, with or without its keeper.
TEST(BrowserLifetime, AProfileLeftByAKilledKeeperGoesAtTheNextStart) {
    chromium::ChromiumAutomation automation;
    std::unique_ptr<platform::WebBrowser> dead;
    std::unique_ptr<platform::WebBrowser> orphaned;
    std::unique_ptr<platform::WebBrowser> live;
    ASSERT_TRUE(automation.CreateBrowser(dead));
    ASSERT_TRUE(automation.CreateBrowser(orphaned));
    ASSERT_TRUE(automation.CreateBrowser(live));
    auto processes = automation.Browsers();
    ASSERT_EQ(processes.size(), 3u);
    auto deadProcess = processes[0];
    auto orphanedProcess = processes[1];
    std::string deadProfile = deadProcess->Profile();
    std::error_code noLink;
    std::filesystem::path singleton = std::filesystem::read_symlink(deadProfile + "/SingletonSocket", noLink);
    ASSERT_FALSE(noLink) << noLink.message();

    kill(deadProcess->KeeperPid(), SIGKILL);
    kill(orphanedProcess->KeeperPid(), SIGKILL);
    kill(-deadProcess->Pid(), SIGKILL);
    auto end = std::chrono::steady_clock::now() + 10s;
    while ((!Ended(deadProcess->Pid()) || !Ended(deadProcess->KeeperPid()) ||
            !Ended(orphanedProcess->KeeperPid())) &&
           std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(50ms);
    }
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(std::filesystem::exists(deadProfile));  // no keeper was left to remove it

    std::unique_ptr<platform::WebBrowser> next;
    ASSERT_TRUE(automation.CreateBrowser(next));
    EXPECT_FALSE(std::filesystem::exists(deadProfile));
    EXPECT_FALSE(std::filesystem::exists(singleton.parent_path())) << singleton;
    EXPECT_TRUE(std::filesystem::exists(orphanedProcess->Profile()));
    EXPECT_TRUE(std::filesystem::exists(processes[2]->Profile()));
    EXPECT_TRUE(WaitComplete(*orphaned));

    // Once the orphaned browser has ended too, its profile goes at the start after.
    std::string orphanedProfile = orphanedProcess->Profile();
    kill(-orphanedProcess->Pid(), SIGKILL);
    end = std::chrono::steady_clock::now() + 10s;
    while (!Ended(orphanedProcess->Pid()) && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(50ms);
    }
    std::unique_ptr<platform::WebBrowser> last;
    ASSERT_TRUE(automation.CreateBrowser(last));
    EXPECT_FALSE(std::filesystem::exists(orphanedProfile));
    for (auto* browser : {&live, &next, &last}) {
        (*browser)->Quit();
    }
}

// Waits for each process to end; false when one still runs after the limit.
bool AllEndWithin(const std::vector<pid_t>& pids, std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    auto allEnded = [&] { return std::all_of(pids.begin(), pids.end(), Ended); };
    while (!allEnded() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(50ms);
    }
    return allEnded();
}

// A start in another process namespace that shares the temporary folder, as a container or a sandbox
// does, sees none of our processes: the profile's lock tells it which profiles are still in use, and it
// removes only the one that no process holds any more.
TEST(BrowserLifetime, AStartInAnotherProcessNamespaceRemovesOnlyTheProfilesNoOneHolds) {
    TestSite site;
    chromium::ChromiumAutomation automation;
    std::unique_ptr<platform::WebBrowser> live;
    std::unique_ptr<platform::WebBrowser> orphaned;
    std::unique_ptr<platform::WebBrowser> dead;
    ASSERT_TRUE(automation.CreateBrowser(live));
    ASSERT_TRUE(automation.CreateBrowser(orphaned));
    ASSERT_TRUE(automation.CreateBrowser(dead));
    auto processes = automation.Browsers();
    ASSERT_EQ(processes.size(), 3u);
    auto liveProcess = processes[0];
    auto orphanedProcess = processes[1];
    auto deadProcess = processes[2];
    // The lock is held by the keeper and the browser alone: none of the browser's helpers has it, nor
    // anything they start.
    std::vector<pid_t> holders = chromium_test::ProcessesWithOpen(liveProcess->Profile() + "/orvelin-lock");
    std::sort(holders.begin(), holders.end());
    std::vector<pid_t> expected = {liveProcess->Pid(), liveProcess->KeeperPid()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(holders, expected);

    // The orphaned browser runs on without its keeper; the dead one has gone with its keeper.
    kill(orphanedProcess->KeeperPid(), SIGKILL);
    kill(deadProcess->KeeperPid(), SIGKILL);
    kill(-deadProcess->Pid(), SIGKILL);
    ASSERT_TRUE(
        AllEndWithin({orphanedProcess->KeeperPid(), deadProcess->KeeperPid(), deadProcess->Pid()}, 10s));

    // The other namespace's program starts a browser and exits; its namespace ends with it, its browser
    // and keeper too, killed at once, which leaves their profile behind with no one holding it.
    const char* map = geteuid() == 0 ? "" : "--user --map-root-user ";
    FILE* other = popen(("unshare " + std::string(map) + "--pid --fork --mount-proc " + OPEN_AND_EXIT_PATH +
                         " " + site.Address("/form"))
                            .c_str(),
                        "r");
    ASSERT_NE(other, nullptr);
    int otherPid = 0;
    int otherKeeper = 0;
    char otherProfile[4096] = {};
    int read = std::fscanf(other, "%d %d %4095s", &otherPid, &otherKeeper, otherProfile);
    ASSERT_EQ(pclose(other), 0);
    ASSERT_EQ(read, 3);
    EXPECT_FALSE(std::filesystem::exists(deadProcess->Profile()));
    EXPECT_TRUE(std::filesystem::exists(liveProcess->Profile()));
    EXPECT_TRUE(std::filesystem::exists(orphanedProcess->Profile()));
    EXPECT_TRUE(WaitComplete(*orphaned));
    ASSERT_TRUE(std::filesystem::exists(otherProfile));

    // And the other way round: its profile goes here, ours stay.
    chromium::RemoveStaleProfiles(chromium::TemporaryFolder());
    EXPECT_FALSE(std::filesystem::exists(otherProfile));
    EXPECT_TRUE(std::filesystem::exists(liveProcess->Profile()));
    EXPECT_TRUE(std::filesystem::exists(orphanedProcess->Profile()));

    // Once the orphaned browser has ended, so has the last hold on its profile.
    std::string orphanedProfile = orphanedProcess->Profile();
    kill(-orphanedProcess->Pid(), SIGKILL);
    ASSERT_TRUE(AllEndWithin({orphanedProcess->Pid()}, 10s));
    chromium::RemoveStaleProfiles(chromium::TemporaryFolder());
    EXPECT_FALSE(std::filesystem::exists(orphanedProfile));
    live->Quit();
}

}  // namespace
