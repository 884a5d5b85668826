// "LOGIN !" end to end with the timing delay at 0: the real main dialog and the real platform services
// against the substitute site and client, from the key press to the character's prefs template on disk.
// The clock forwards to the real one and records every pause, so the floor set by the login's own pauses
// is exactly the pauses taken; what lies above it is the browser, the pages, the searches and the capture.
//
// Run by run, a Playwright script (peer/login_peer.mjs) does the same login on the same browser against
// the same site, with the same pauses, readiness waits, inputs, clicks and game polls; both are measured
// on the site's small pages and on pages padded with many elements before everything the login looks for.
#include <QApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/login_dialog.h"
#include "framework/event_loop_clock.h"
#include "framework/qt_message_box.h"
#include "orvelin_config.h"
#include "platform/chromium/browser_discovery.h"
#include "platform/chromium/chromium_automation.h"
#include "platform/chromium/page_session.h"
#include "platform/firefox/firefox_automation.h"
#include "platform/linux/posix_launcher.h"
#include "platform/linux/proc_fs_process_list.h"
#include "platform/linux/wine_drive_map.h"
#include "support/dialog_driver.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

using SteadyClock = std::chrono::steady_clock;

const char* const kAccount = "bench";
const char* const kPassword = "bench-pw";
const char* const kCharacter = "Hero";
// The client the site starts stays this long, so the next run begins with no game running.
const char* const kClientStaySeconds = "2";
// The pause lengths by which a pause is told apart; any other is one of the two fixed pauses.
constexpr uint32_t kReadyPause = 250, kFailedPause = 500;
// The looks inside a readiness check or the first game poll's pause are this short or shorter.
constexpr uint32_t kLongestLook = 10;

double MillisecondsBetween(SteadyClock::time_point from, SteadyClock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

bool Tracing() { return std::getenv("LOGIN_BENCH_TRACE") != nullptr; }

void WriteFile(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One login as it went, in ms from its start: the pauses, the game polls and the capture.
struct Timeline {
    struct Pause {
        uint32_t asked;
        double began, ended;
    };
    std::vector<Pause> pauses;
    std::vector<std::pair<double, double>> polls;
    double captureBegan = 0, captured = 0;
    double epochOrigin = 0;  // the start in ms since the epoch, for the site log's time stamps
    // Ours: the time its clicks waited for the page they opened to be complete, which is the browser
    // loading it (the peer's clicks wait too, inside Playwright, and are not told apart).
    double pageLoads = 0;
};

double EpochMilliseconds() {
    return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The site's log lines written since offset, each at its time from the run's start.
void PrintSiteLog(const fs::path& log, std::size_t offset, double epochOrigin) {
    std::string text = ReadFile(log);
    std::istringstream lines(offset < text.size() ? text.substr(offset) : std::string());
    for (std::string line; std::getline(lines, line);) {
        std::tm local{};
        int millis = 0, consumed = 0;
        if (std::sscanf(line.c_str(), "%d-%d-%d %d:%d:%d.%d %n", &local.tm_year, &local.tm_mon,
                        &local.tm_mday, &local.tm_hour, &local.tm_min, &local.tm_sec, &millis,
                        &consumed) < 7) {
            continue;
        }
        local.tm_year -= 1900;
        local.tm_mon -= 1;
        local.tm_isdst = -1;
        double at = static_cast<double>(std::mktime(&local)) * 1000 + millis - epochOrigin;
        std::fprintf(stderr, "  site %8.0f  %s\n", at, line.c_str() + consumed);
    }
}

// With LOGIN_BENCH_TRACE, the browser the login holds, whose ready state a readiness pause watches.
platform::WebBrowser* g_tracedBrowser = nullptr;

// The real clock, with a record of every pause: what was asked and when it began and ended.
class RecordingClock : public platform::Clock {
public:
    struct Pause {
        uint32_t asked;
        SteadyClock::time_point began, ended;
    };
    explicit RecordingClock(platform::Clock& real) : m_real(real) {}
    uint32_t GetTickCount() override { return m_real.GetTickCount(); }
    void Sleep(uint32_t milliseconds) override {
        Pause pause{milliseconds, SteadyClock::now(), {}};
        if (g_tracedBrowser && milliseconds == kReadyPause) {
            WatchedSleep(milliseconds);
        } else {
            m_real.Sleep(milliseconds);
        }
        pause.ended = SteadyClock::now();
        pauses.push_back(pause);
    }
    void SetInterrupted(bool interrupted) override { m_real.SetInterrupted(interrupted); }
    std::vector<Pause> pauses;

private:
    // A readiness pause in short slices, noting when the page became complete inside it: the part of
    // the pause after that was not needed. The state read is the browser's own record, no page request.
    void WatchedSleep(uint32_t milliseconds) {
        auto began = SteadyClock::now(), end = began + std::chrono::milliseconds(milliseconds);
        std::optional<double> complete;
        for (auto now = began; now < end; now = SteadyClock::now()) {
            int32_t state = 0;
            if (!complete && g_tracedBrowser->GetReadyState(state) &&
                state == platform::kReadyStateComplete) {
                complete = MillisecondsBetween(began, now);
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
            m_real.Sleep(static_cast<uint32_t>(std::clamp<int64_t>(left, 1, 5)));
        }
        if (complete) {
            std::fprintf(stderr, "  ours           (the page was complete %.0f ms into this pause)\n",
                         *complete);
        } else {
            std::fprintf(stderr, "  ours           (the page was not complete by the end of this pause)\n");
        }
    }

    platform::Clock& m_real;
};

// With LOGIN_BENCH_TRACE, the browser's requests as the login makes them, each with when it began and
// how long it took, so the time between the pauses can be put on the requests that filled it. The
// document forwards every search a document can do itself, or the traced login would walk instead.
class TracedDocument : public platform::Document {
public:
    TracedDocument(std::unique_ptr<platform::Document> real, SteadyClock::time_point origin)
        : m_real(std::move(real)), m_origin(origin) {}
    bool QueryHtmlDocument(std::unique_ptr<platform::HtmlDocument>& document) override;

private:
    std::unique_ptr<platform::Document> m_real;
    SteadyClock::time_point m_origin;
};

template <typename Call>
auto Traced(SteadyClock::time_point origin, const std::string& what, Call call) {
    auto began = SteadyClock::now();
    auto result = call();
    std::fprintf(stderr, "  ours %8.1f  %-40s %7.1f ms\n", MillisecondsBetween(origin, began), what.c_str(),
                 MillisecondsBetween(began, SteadyClock::now()));
    return result;
}

class TracedHtmlDocument : public platform::HtmlDocument {
public:
    TracedHtmlDocument(std::unique_ptr<platform::HtmlDocument> real, SteadyClock::time_point origin)
        : m_real(std::move(real)), m_origin(origin) {}
    bool GetTitle(std::string& title) override {
        return Traced(m_origin, "document title", [&] { return m_real->GetTitle(title); });
    }
    bool GetURL(std::string& url) override {
        return Traced(m_origin, "document address", [&] { return m_real->GetURL(url); });
    }
    bool GetAll(std::unique_ptr<platform::ElementCollection>& all) override {
        bool got = Traced(m_origin, "element list", [&] { return m_real->GetAll(all); });
        int32_t length = -1;
        if (got && all) {
            all->GetLength(length);
        }
        std::fprintf(stderr, "  ours           (%d elements)\n", length);
        return got;
    }
    std::optional<bool> ApplyToInput(const platform::InputSearch& search) override {
        std::string what = "input search " + (search.matchName ? "name " + search.namePattern : "") +
                           (search.matchType ? "type " + search.typePattern : "");
        return Traced(m_origin, what, [&] { return m_real->ApplyToInput(search); });
    }
    std::optional<bool> ApplyToElement(const platform::ElementSearch& search) override {
        std::string what =
            "element search " + (search.matchInnerHTML ? "inner " + search.innerHTMLPattern : "");
        return Traced(m_origin, what, [&] { return m_real->ApplyToElement(search); });
    }

private:
    std::unique_ptr<platform::HtmlDocument> m_real;
    SteadyClock::time_point m_origin;
};

bool TracedDocument::QueryHtmlDocument(std::unique_ptr<platform::HtmlDocument>& document) {
    std::unique_ptr<platform::HtmlDocument> real;
    bool got = Traced(m_origin, "HTML document", [&] { return m_real->QueryHtmlDocument(real); });
    if (got) {
        document = std::make_unique<TracedHtmlDocument>(std::move(real), m_origin);
    }
    return got;
}

class TracedBrowser : public platform::WebBrowser {
public:
    TracedBrowser(std::unique_ptr<platform::WebBrowser> real, SteadyClock::time_point origin)
        : m_real(std::move(real)), m_origin(origin) {
        g_tracedBrowser = m_real.get();
    }
    ~TracedBrowser() override {
        if (g_tracedBrowser == m_real.get()) {
            g_tracedBrowser = nullptr;
        }
    }
    bool PutVisible(bool visible) override { return m_real->PutVisible(visible); }
    bool Navigate(const std::string& url, const platform::NavigateArguments& arguments) override {
        return Traced(m_origin, "navigate", [&] { return m_real->Navigate(url, arguments); });
    }
    bool GetReadyState(int32_t& state) override {
        bool got = Traced(m_origin, "ready state", [&] { return m_real->GetReadyState(state); });
        std::fprintf(stderr, "  ours           (state %d)\n", got ? state : -1);
        return got;
    }
    bool GetDocument(std::unique_ptr<platform::Document>& document) override {
        std::unique_ptr<platform::Document> real;
        // The ready state is the browser's own record, not a page request: reading it changes nothing.
        int32_t state = -1;
        m_real->GetReadyState(state);
        bool got = Traced(m_origin, "document, ready state " + std::to_string(state),
                          [&] { return m_real->GetDocument(real); });
        if (got) {
            document = std::make_unique<TracedDocument>(std::move(real), m_origin);
        }
        return got;
    }
    bool GetFullName(std::string& text) override { return m_real->GetFullName(text); }
    bool GetType(std::string& text) override { return m_real->GetType(text); }
    bool GetLocationName(std::string& text) override { return m_real->GetLocationName(text); }
    bool GetLocationURL(std::string& text) override { return m_real->GetLocationURL(text); }
    bool GetBusy(bool& busy) override { return m_real->GetBusy(busy); }
    bool GetWindowCaption(std::string& caption) override { return m_real->GetWindowCaption(caption); }
    bool Refresh() override { return m_real->Refresh(); }
    bool Stop() override { return m_real->Stop(); }
    bool GoBack() override { return m_real->GoBack(); }
    bool GoForward() override { return m_real->GoForward(); }
    bool Quit() override {
        return Traced(m_origin, "quit", [&] { return m_real->Quit(); });
    }
    bool IsAnswering() override { return m_real->IsAnswering(); }
    // Every call the login makes goes to the real browser: one left to the interface's default would
    // measure another login than the player's.
    std::string HowItEnded() override { return m_real->HowItEnded(); }
    platform::RequestFailure LastFailure() override { return m_real->LastFailure(); }
    bool GetLoadFailure(platform::LoadFailure& failure) override { return m_real->GetLoadFailure(failure); }
    platform::PageDialog ShownPageDialog() override { return m_real->ShownPageDialog(); }
    void SetClickFollowLimit(uint32_t milliseconds) override { m_real->SetClickFollowLimit(milliseconds); }

private:
    std::unique_ptr<platform::WebBrowser> m_real;
    SteadyClock::time_point m_origin;
};

class TracedAutomation : public platform::AutomationRuntime {
public:
    explicit TracedAutomation(platform::AutomationRuntime& real) : m_real(real) {}
    bool Initialize() override { return m_real.Initialize(); }
    void Uninitialize() override { m_real.Uninitialize(); }
    bool CreateBrowser(std::unique_ptr<platform::WebBrowser>& browser) override {
        std::unique_ptr<platform::WebBrowser> real;
        bool made = Traced(origin, "browser start", [&] { return m_real.CreateBrowser(real); });
        if (made) {
            browser = std::make_unique<TracedBrowser>(std::move(real), origin);
        }
        return made;
    }
    std::string CreateBrowserError() const override { return m_real.CreateBrowserError(); }
    bool CreateShellWindows(std::unique_ptr<platform::ShellWindows>& windows) override {
        return m_real.CreateShellWindows(windows);
    }
    SteadyClock::time_point origin = SteadyClock::now();

private:
    platform::AutomationRuntime& m_real;
};

// The real main dialog; it only notes when the game polls and the capture begin and end.
class TimedLoginDialog : public app::LoginDialog {
public:
    using app::LoginDialog::LoginDialog;
    bool IsGameRunning() override {
        auto began = SteadyClock::now();
        bool running = app::LoginDialog::IsGameRunning();
        polls.push_back({began, SteadyClock::now()});
        return running;
    }
    void CaptureCharacterPrefs() override {
        captureBegan = SteadyClock::now();
        app::LoginDialog::CaptureCharacterPrefs();
        captured = SteadyClock::now();
    }
    std::vector<std::pair<SteadyClock::time_point, SteadyClock::time_point>> polls;
    SteadyClock::time_point captureBegan{}, captured{};
};

std::string SitePort() {
    std::string address = ORVELIN_SITE_ADDRESS;
    size_t colon = address.rfind(':');
    return colon == std::string::npos ? "80" : address.substr(colon + 1);
}

bool GameRunning(platform::ProcessList& processes) {
    std::vector<platform::RunningProcess> running;
    processes.Snapshot(running);
    return std::any_of(running.begin(), running.end(), [](const platform::RunningProcess& process) {
        return process.executableName.find("horizons") != std::string::npos;
    });
}

struct RunFigures {
    double total = 0;  // the start to the template on disk
    // Pauses asked for, by kind. A failed attempt's pause is waiting for a slow page, so it is overhead.
    double fixed = 0, ready = 0, poll = 0, failed = 0, looks = 0;
    int readyCount = 0, failedCount = 0, lookCount = 0;
    double overshoot = 0;  // pauses that lasted longer than asked
    // Time outside the pauses: until the first fixed pause (browser start, first page), between the two
    // (sign in and submit), from the second to the first game poll (character and start pages), inside
    // the game polls, from the last poll to the capture (the browser's quit) and the capture itself.
    double toFirstPause = 0, signIn = 0, toGame = 0, polling = 0, quit = 0, capture = 0;
    double pageLoads = 0;
    double floor() const { return fixed + ready + poll + looks; }
    double overhead() const { return total - floor(); }
    double overheadBeyondLoads() const { return overhead() - pageLoads; }
};

// Time inside [from, to) that no pause covers.
double BusyTime(const std::vector<Timeline::Pause>& pauses, double from, double to) {
    double busy = to - from;
    for (const auto& pause : pauses) {
        double begin = std::max(pause.began, from), end = std::min(pause.ended, to);
        if (end > begin) {
            busy -= end - begin;
        }
    }
    return busy;
}

// The same reading of a login's timeline for ours and the peer's.
RunFigures Figures(const Timeline& run) {
    RunFigures figures;
    figures.total = run.captured;
    figures.pageLoads = run.pageLoads;
    std::vector<double> fixedPauses;
    for (const auto& pause : run.pauses) {
        figures.overshoot += std::max(0.0, pause.ended - pause.began - pause.asked);
        // Every pause after the first game poll is waiting for the game: ours looks for it all through.
        if (!run.polls.empty() && pause.began >= run.polls.front().first) {
            figures.poll += pause.asked;
            continue;
        }
        switch (pause.asked) {
            case kReadyPause:
                figures.ready += pause.asked, ++figures.readyCount;
                break;
            case kFailedPause:
                figures.failed += pause.asked, ++figures.failedCount;
                break;
            default:
                if (pause.asked <= kLongestLook) {
                    figures.looks += pause.asked, ++figures.lookCount;
                    break;
                }
                figures.fixed += pause.asked;
                fixedPauses.push_back(pause.began);
                fixedPauses.push_back(pause.ended);
        }
    }
    if (fixedPauses.size() == 4 && !run.polls.empty()) {
        figures.toFirstPause = BusyTime(run.pauses, 0, fixedPauses[0]);
        figures.signIn = BusyTime(run.pauses, fixedPauses[1], fixedPauses[2]);
        figures.toGame = BusyTime(run.pauses, fixedPauses[3], run.polls.front().first);
        for (const auto& [began, ended] : run.polls) {
            figures.polling += ended - began;
        }
        figures.quit = BusyTime(run.pauses, run.polls.back().second, run.captureBegan);
        figures.capture = run.captured - run.captureBegan;
    }
    return figures;
}

// A fresh launcher folder: timing delay 0, 30 retries, "Close IE on Launch" on, the account and its
// characters.
void PrepareLauncher(const fs::path& launcher) {
    for (const auto& entry : fs::directory_iterator(launcher)) {
        fs::remove_all(entry.path());
    }
    WriteFile(launcher / "OV.ini", std::string("0\r\n30\r\n0\r\n0\r\n1\r\n") + kAccount + "\r\n");
    WriteFile(launcher / kAccount, std::string(kCharacter) + "\r\nSidekick\r\n");
}

std::optional<Timeline> MeasureOurs(const fs::path& launcher, RecordingClock& clock,
                                    platform::Services& services, TracedAutomation* traced) {
    PrepareLauncher(launcher);
    fs::current_path(launcher);
    clock.pauses.clear();

    auto dialog = std::make_unique<TimedLoginDialog>(nullptr, services);
    if (!dialog->Create()) {
        return std::nullopt;
    }
    testsupport::Activate(*dialog);
    testsupport::TypeInto(*dialog, 1002, kAccount);
    testsupport::TypeInto(*dialog, 1003, kPassword);
    testsupport::TypeInto(*dialog, 1004, kCharacter);

    const auto loadsBefore = chromium::PageSession::FollowedTime();
    auto pressed = SteadyClock::now();
    double epochOrigin = EpochMilliseconds();
    if (traced) {
        traced->origin = pressed;
    }
    testsupport::PressKey(*dialog, Qt::Key_Return);  // the run ends inside, with the dialog
    std::string templateName = std::string(kCharacter) + ".def";
    if (dialog->captured == SteadyClock::time_point{} || !fs::exists(launcher / templateName)) {
        return std::nullopt;
    }

    auto at = [&](SteadyClock::time_point when) { return MillisecondsBetween(pressed, when); };
    Timeline run;
    for (const auto& pause : clock.pauses) {
        run.pauses.push_back({pause.asked, at(pause.began), at(pause.ended)});
    }
    for (const auto& [began, ended] : dialog->polls) {
        run.polls.emplace_back(at(began), at(ended));
    }
    run.captureBegan = at(dialog->captureBegan);
    run.captured = at(dialog->captured);
    run.epochOrigin = epochOrigin;
    run.pageLoads =
        std::chrono::duration<double, std::milli>(chromium::PageSession::FollowedTime() - loadsBefore)
            .count();
    dialog.reset();
    QApplication::processEvents();
    return run;
}

// The peer's script and the playwright-core it needs, or why it cannot run.
struct Peer {
    QString node;
    fs::path script;
    std::string missing;
};

Peer FindPeer() {
    Peer peer;
    fs::path folder = fs::path(__FILE__).parent_path() / "peer";
    peer.script = folder / "login_peer.mjs";
    peer.node = QStandardPaths::findExecutable("node");
    if (peer.node.isEmpty()) {
        peer.missing = "node is not on PATH";
    } else if (!fs::exists(folder / "node_modules" / "playwright-core" / "package.json")) {
        peer.missing = "playwright-core is not installed (npm ci --prefix " + folder.string() + ")";
    } else if (!fs::exists(peer.script)) {
        peer.missing = peer.script.string() + " is missing";
    }
    return peer;
}

std::optional<Timeline> MeasurePeer(const Peer& peer, const std::string& browser, const fs::path& launcher,
                                    const fs::path& game) {
    PrepareLauncher(launcher);
    QProcess node;
    node.setWorkingDirectory(QString::fromStdString(launcher.string()));
    node.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    std::string site = std::string("http://") + ORVELIN_SITE_ADDRESS + "/";
    node.start(peer.node, {QString::fromStdString(peer.script.string()), QString::fromStdString(browser),
                           QString::fromStdString(site), QString::fromStdString(game.string()), kAccount,
                           kPassword, kCharacter});
    if (!node.waitForFinished(120000)) {
        node.kill();
        node.waitForFinished(5000);
        std::fprintf(stderr, "the peer's script did not end in 2 minutes\n");
        return std::nullopt;
    }
    std::istringstream lines(node.readAllStandardOutput().toStdString());
    Timeline run;
    bool done = false;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "pause") {
            Timeline::Pause pause{};
            fields >> pause.asked >> pause.began >> pause.ended;
            run.pauses.push_back(pause);
        } else if (kind == "poll") {
            std::pair<double, double> poll;
            fields >> poll.first >> poll.second;
            run.polls.push_back(poll);
        } else if (kind == "capture") {
            fields >> run.captureBegan >> run.captured;
        } else if (kind == "origin") {
            fields >> run.epochOrigin;
        } else if (kind == "total") {
            done = true;
        } else if (kind == "failed") {
            std::fprintf(stderr, "the peer's login %s\n", line.c_str());
        }
        if (Tracing() && kind != "total") {
            std::fprintf(stderr, "  peer %s\n", line.c_str());
        }
    }
    if (!done || node.exitCode() != 0 || !fs::exists(launcher / (std::string(kCharacter) + ".def"))) {
        return std::nullopt;
    }
    return run;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The substitute site on the build's port, its pages padded as asked.
class Site {
public:
    bool Start(const fs::path& game, const fs::path& log, int padding, int delayMs) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HORIZONS_CLIENT_STAY_SECONDS", kClientStaySeconds);
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(ORVELIN_SITE_PROGRAM,
                        {"--port", QString::fromStdString(SitePort()), "--accounts",
                         QString::fromStdString((game / "accounts.txt").string()), "--game-dir",
                         QString::fromStdString(game.string()), "--log", QString::fromStdString(log.string()),
                         "--padding", QString::number(padding), "--delay-ms", QString::number(delayMs)});
        std::string said;
        while (said.find("listening") == std::string::npos && m_process.waitForReadyRead(10000)) {
            said += m_process.readAllStandardOutput().toStdString();
        }
        return said.find("listening") != std::string::npos;
    }
    ~Site() {
        m_process.terminate();
        m_process.waitForFinished(5000);
    }

private:
    QProcess m_process;
};

struct Sample {
    bool ours;
    RunFigures figures;
};

void PrintRuns(const std::vector<Sample>& samples) {
    std::printf(
        "| run | who | total ms | floor ms | fixed | readiness waits | looks | game-wait pauses, ms |"
        " failed-attempt pauses | overhead ms |\n|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    int run[2] = {0, 0};
    for (const Sample& s : samples) {
        const RunFigures& f = s.figures;
        std::printf("| %d | %s | %.0f | %.0f | %.0f | %d × 250 | %d, %.0f ms | %.0f | %d × 500 | %.0f |\n",
                    ++run[s.ours], s.ours ? "ours" : "peer", f.total, f.floor(), f.fixed, f.readyCount,
                    f.lookCount, f.looks, f.poll, f.failedCount, f.overhead());
    }
    std::printf(
        "\nWhere the overhead goes, ms (time outside the pauses):\n\n"
        "| run | who | browser start, first page | sign-in, submit | character, start page | game polls |"
        " browser quit | capture | pauses over length |\n|---:|---|---:|---:|---:|---:|---:|---:|---:|\n");
    run[0] = run[1] = 0;
    for (const Sample& s : samples) {
        const RunFigures& f = s.figures;
        std::printf("| %d | %s | %.0f | %.0f | %.0f | %.1f | %.0f | %.1f | %.1f |\n", ++run[s.ours],
                    s.ours ? "ours" : "peer", f.toFirstPause, f.signIn, f.toGame, f.polling, f.quit,
                    f.capture, f.overshoot);
    }
}

// The site a set of runs meets: its pages padded with that many elements, each response held that long.
struct SiteKind {
    int padding = 0;
    int delayMs = 0;
    std::string Name() const {
        if (delayMs > 0) {
            return "every response " + std::to_string(delayMs) + " ms";
        }
        return padding == 0 ? "small" : "padding " + std::to_string(padding);
    }
};

struct PageSummary {
    SiteKind site;
    std::vector<RunFigures> ours, peer;
    std::vector<double> ratios;  // ours / peer, run by run
};

void PrintSummary(const std::vector<PageSummary>& pages) {
    std::printf(
        "\nMedians:\n\n"
        "| page | ours total | ours floor | ours overhead | of it, page loads | peer total | peer floor |"
        " peer overhead | ours/peer | worst pair |\n|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    auto median = [](const std::vector<RunFigures>& runs, double (*of)(const RunFigures&)) {
        std::vector<double> values;
        for (const RunFigures& f : runs) {
            values.push_back(of(f));
        }
        return values.empty() ? 0.0 : Median(values);
    };
    auto total = [](const RunFigures& f) { return f.total; };
    auto floor = [](const RunFigures& f) { return f.floor(); };
    auto overhead = [](const RunFigures& f) { return f.overhead(); };
    auto loads = [](const RunFigures& f) { return f.pageLoads; };
    for (const PageSummary& page : pages) {
        std::string name = page.site.Name();
        std::printf("| %s | %.0f | %.0f | %.0f | %.0f |", name.c_str(), median(page.ours, total),
                    median(page.ours, floor), median(page.ours, overhead), median(page.ours, loads));
        if (page.peer.empty()) {
            std::printf(" – | – | – | – | – |\n");
        } else {
            char ratio[16] = "–";
            char worst[16] = "–";
            if (!page.ratios.empty()) {
                std::snprintf(ratio, sizeof ratio, "%.3f", Median(page.ratios));
                std::snprintf(worst, sizeof worst, "%.3f",
                              *std::max_element(page.ratios.begin(), page.ratios.end()));
            }
            std::printf(" %.0f | %.0f | %.0f | %s | %s |\n", median(page.peer, total),
                        median(page.peer, floor), median(page.peer, overhead), ratio, worst);
        }
    }
    std::printf(
        "\nNeeded: ours/peer, median at most 0.85 and worst pair at most 0.95 on the small and padded pages,"
        " median at most 0.75 on a slow site; ours' overhead on the small page at most 600 ms. The page loads"
        " are the time ours' clicks waited for the page they opened, inside the pauses that follow them.\n");
    for (const PageSummary& page : pages) {
        if (page.ours.empty()) {
            continue;
        }
        const bool slow = page.site.delayMs > 0;
        double oursOverhead = median(page.ours, overhead);
        std::printf("- %s: overhead %.0f ms", page.site.Name().c_str(), oursOverhead);
        if (page.site.padding == 0 && !slow) {
            std::printf(", %s", oursOverhead <= 600 ? "met" : "NOT met");
        }
        if (!page.ratios.empty()) {
            const double ratio = Median(page.ratios);
            const double worst = *std::max_element(page.ratios.begin(), page.ratios.end());
            const bool met = slow ? ratio <= 0.75 : ratio <= 0.85 && worst <= 0.95;
            std::printf("; ours/peer %.3f, worst %.3f, %s", ratio, worst, met ? "met" : "NOT met");
        }
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 3;
    std::vector<SiteKind> sites;
    bool peerWanted = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--padding") == 0 && i + 1 < argc) {
            sites.push_back({std::max(0, std::atoi(argv[++i])), 0});
        } else if (std::strcmp(argv[i], "--slow") == 0 && i + 1 < argc) {
            sites.push_back({0, std::max(0, std::atoi(argv[++i]))});
        } else if (std::strcmp(argv[i], "--ours-only") == 0) {
            peerWanted = false;
        } else if (argv[i][0] >= '0' && argv[i][0] <= '9') {
            runs = std::max(1, std::atoi(argv[i]));
        } else {
            std::fprintf(stderr, "usage: login_bench [runs] [--padding N]... [--slow MS]... [--ours-only]\n");
            return 2;
        }
    }
    if (sites.empty()) {
        sites = {{0, 0}, {30000, 0}, {0, 1500}};
    }
    bool headless = std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr;
    if (headless && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);

    // ORVELIN_BENCH_BROWSER=firefox: ours on Firefox over WebDriver BiDi (FIREFOX_PATH, else on PATH).
    const char* family = std::getenv("ORVELIN_BENCH_BROWSER");
    const bool onFirefox = family != nullptr && std::strcmp(family, "firefox") == 0;
    Peer peer = FindPeer();
    if (!peerWanted) {
        peer.missing = "--ours-only";
    }
    // Playwright drives only its own build of Firefox (bench/README.md).
    if (onFirefox) {
        peer.missing = "not run on Firefox";
    }
    const char* firefoxPath = std::getenv("FIREFOX_PATH");
    std::string browser =
        !onFirefox ? chromium::FindBrowserExecutable(std::getenv("CHROME_PATH"), std::getenv("PATH"))
        : firefoxPath != nullptr
            ? std::string(firefoxPath)
            : platform::FindOnPath(platform::BrowserNames(platform::BrowserFamily::Firefox),
                                   std::getenv("PATH"));
    if (peer.missing.empty() && browser.empty()) {
        peer.missing = "no Chromium-family browser was found";
    }
    if (!peer.missing.empty()) {
        std::printf("No peer (%s): ours alone.\n", peer.missing.c_str());
    }

    // A player's machine in a temporary folder: the launcher's folder and a Wine prefix with the game.
    testsupport::ScopedTempDir root;
    fs::path launcher = root.path() / "launcher";
    fs::path prefix = root.path() / "wine";
    fs::path game = prefix / "drive_c" / "Program Files" / "Artifact Entertainment" / "Horizons";
    fs::create_directories(launcher);
    fs::create_directories(game);
    fs::copy_file(ORVELIN_CLIENT_PROGRAM, game / "horizons.exe");
    fs::copy_file(ORVELIN_SAMPLE_PREFS, game / "ClientPrefs.def");
    WriteFile(game / "accounts.txt",
              std::string(kAccount) + "\t" + kPassword + "\t" + kCharacter + ",Sidekick\n");
    setenv("WINEPREFIX", prefix.c_str(), 1);

    framework::EventLoopClock realClock;
    RecordingClock clock(realClock);
    platform::ProcFsProcessList processes;
    platform::PosixLauncher spawner;
    platform::WineDriveMap drives;
    chromium::ChromiumAutomation chromiumAutomation;
    firefox::FirefoxAutomation firefoxAutomation;
    platform::AutomationRuntime& automation =
        onFirefox ? static_cast<platform::AutomationRuntime&>(firefoxAutomation) : chromiumAutomation;
    TracedAutomation tracedAutomation(automation);
    framework::QtMessageBox messages;
    platform::Services services{clock,
                                processes,
                                spawner,
                                drives,
                                Tracing() ? static_cast<platform::AutomationRuntime&>(tracedAutomation)
                                          : static_cast<platform::AutomationRuntime&>(automation),
                                messages};

    std::printf("LOGIN ! to template, timing delay 0, %s, site %s, browser %s\n\n",
                headless ? "headless" : "on the display", ORVELIN_SITE_ADDRESS, browser.c_str());
    int exitCode = 0;
    std::vector<PageSummary> pages;
    std::string oursTemplate;
    for (const SiteKind& kind : sites) {
        const int padding = kind.padding;
        Site site;
        if (!site.Start(game, root.path() / "site.log", padding, kind.delayMs)) {
            std::fprintf(stderr, "the substitute site did not start on port %s\n", SitePort().c_str());
            return 1;
        }
        PageSummary page{kind, {}, {}, {}};
        std::vector<Sample> samples;
        for (int run = 1; run <= runs; ++run) {
            std::optional<RunFigures> ours, theirs;
            // Taking turns at going first, so neither always meets a browser cache or a machine just woken.
            for (bool oursNow : {run % 2 == 1, run % 2 == 0}) {
                if (!oursNow && !peer.missing.empty()) {
                    continue;
                }
                // A client still running from before would be taken for this run's game.
                auto deadline = SteadyClock::now() + std::chrono::seconds(60);
                while (GameRunning(processes) && SteadyClock::now() < deadline) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                }
                const char* who = oursNow ? "ours" : "peer";
                if (GameRunning(processes)) {
                    std::fprintf(stderr, "run %d, %s: a horizons process is still running; skipped\n", run,
                                 who);
                    exitCode = 1;
                    continue;
                }
                fs::remove(game / "client.log");
                std::error_code noLog;
                std::size_t logOffset = fs::file_size(root.path() / "site.log", noLog);
                if (noLog) {
                    logOffset = 0;
                }
                if (Tracing()) {
                    std::fprintf(stderr, "run %d, %s, padding %d:\n", run, who, padding);
                }
                std::optional<Timeline> timeline =
                    oursNow ? MeasureOurs(launcher, clock, services, Tracing() ? &tracedAutomation : nullptr)
                            : MeasurePeer(peer, browser, launcher, game);
                if (!timeline || ReadFile(game / "client.log").find("started") == std::string::npos) {
                    std::fprintf(stderr, "run %d, %s: no template was written\n", run, who);
                    exitCode = 1;
                    continue;
                }
                if (Tracing()) {
                    PrintSiteLog(root.path() / "site.log", logOffset, timeline->epochOrigin);
                }
                if (Tracing() && oursNow) {
                    for (const auto& pause : timeline->pauses) {
                        std::fprintf(stderr, "  ours %8.1f  pause %u, lasted %.1f\n", pause.began,
                                     pause.asked, pause.ended - pause.began);
                    }
                }
                // The peer's template must be the one ours writes, or it did less than ours.
                std::string written = ReadFile(launcher / (std::string(kCharacter) + ".def"));
                if (oursNow) {
                    oursTemplate = written;
                } else if (!oursTemplate.empty() && written != oursTemplate) {
                    std::fprintf(stderr, "run %d: the peer's template differs from ours at byte %zu\n", run,
                                 static_cast<size_t>(std::mismatch(written.begin(), written.end(),
                                                                   oursTemplate.begin(), oursTemplate.end())
                                                         .first -
                                                     written.begin()));
                }
                RunFigures figures = Figures(*timeline);
                std::fprintf(stderr, "%s, run %d, %s: %.0f ms\n", kind.Name().c_str(), run, who,
                             figures.total);
                samples.push_back({oursNow, figures});
                (oursNow ? ours : theirs) = figures;
                (oursNow ? page.ours : page.peer).push_back(figures);
            }
            if (ours && theirs) {
                page.ratios.push_back(ours->total / theirs->total);
            }
        }
        std::printf("Site: %s:\n\n", kind.Name().c_str());
        PrintRuns(samples);
        std::printf("\n");
        pages.push_back(std::move(page));
    }
    PrintSummary(pages);

    fs::current_path(root.path());
    return exitCode;
}
