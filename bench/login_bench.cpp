// "LOGIN !" end to end with the timing delay at 0: the real main dialog and the real platform services
// against the substitute site and client, from the key press to the character's prefs template on disk.
// The clock forwards to the real one and records every pause, so the floor set by the login's own pauses
// is exactly the pauses taken; what lies above it is the browser, the pages, the searches and the capture.
#include <QApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/login_dialog.h"
#include "framework/qt_message_box.h"
#include "orvelin_config.h"
#include "platform/chromium/chromium_automation.h"
#include "platform/linux/event_loop_clock.h"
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

double MillisecondsBetween(SteadyClock::time_point from, SteadyClock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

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
        m_real.Sleep(milliseconds);
        pause.ended = SteadyClock::now();
        pauses.push_back(pause);
    }
    void SetInterrupted(bool interrupted) override { m_real.SetInterrupted(interrupted); }
    std::vector<Pause> pauses;

private:
    platform::Clock& m_real;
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

void WriteFile(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string SitePort() {
    std::string address = ORVELIN_SITE_ADDRESS;
    size_t colon = address.rfind(':');
    return colon == std::string::npos ? "80" : address.substr(colon + 1);
}

bool GameRunning(platform::ProcessList& processes) {
    std::vector<std::string> names;
    processes.Snapshot(names);
    return std::any_of(names.begin(), names.end(),
                       [](const std::string& name) { return name.find("horizons") != std::string::npos; });
}

struct RunFigures {
    bool captured = false;
    double total = 0;  // LOGIN ! to the template on disk
    // Pauses asked for, by kind. A failed attempt's pause is waiting for a slow page, so it is overhead.
    double fixed = 0, ready = 0, poll = 0, failed = 0;
    int readyCount = 0, pollCount = 0, failedCount = 0;
    double overshoot = 0;  // pauses that lasted longer than asked
    // Time outside the pauses: until the first fixed pause (browser start, first page), between the two
    // (sign in and submit), from the second to the first game poll (character and start pages), inside
    // the game polls, from the last poll to the capture (the browser's quit) and the capture itself.
    double toFirstPause = 0, signIn = 0, toGame = 0, polling = 0, quit = 0, capture = 0;
    double floor() const { return fixed + ready + poll; }
    double overhead() const { return total - floor(); }
};

// Time inside [from, to) that no recorded pause covers.
double BusyTime(const std::vector<RecordingClock::Pause>& pauses, SteadyClock::time_point from,
                SteadyClock::time_point to) {
    double busy = MillisecondsBetween(from, to);
    for (const auto& pause : pauses) {
        auto begin = std::max(pause.began, from), end = std::min(pause.ended, to);
        if (end > begin) busy -= MillisecondsBetween(begin, end);
    }
    return busy;
}

RunFigures Measure(const fs::path& launcher, RecordingClock& clock, platform::Services& services) {
    for (const auto& entry : fs::directory_iterator(launcher)) fs::remove_all(entry.path());
    fs::current_path(launcher);
    WriteFile(launcher / "OV.ini", std::string("0\r\n30\r\n0\r\n0\r\n1\r\n") + kAccount + "\r\n");
    WriteFile(launcher / kAccount, std::string(kCharacter) + "\r\nSidekick\r\n");
    clock.pauses.clear();

    RunFigures figures;
    auto dialog = std::make_unique<TimedLoginDialog>(nullptr, services);
    if (!dialog->Create()) return figures;
    testsupport::Activate(*dialog);
    testsupport::TypeInto(*dialog, 1002, kAccount);
    testsupport::TypeInto(*dialog, 1003, kPassword);
    testsupport::TypeInto(*dialog, 1004, kCharacter);

    auto pressed = SteadyClock::now();
    testsupport::PressKey(*dialog, Qt::Key_Return);  // the run ends inside, with the dialog
    std::string templateName = std::string(kCharacter) + ".def";
    figures.captured = dialog->captured != SteadyClock::time_point{} && fs::exists(launcher / templateName);
    if (!figures.captured) return figures;
    figures.total = MillisecondsBetween(pressed, dialog->captured);

    std::vector<SteadyClock::time_point> fixedPauses;
    if (std::getenv("LOGIN_BENCH_TRACE"))
        for (const auto& pause : clock.pauses)
            std::fprintf(stderr, "pause %u at %.0f ms, lasted %.0f\n", pause.asked,
                         MillisecondsBetween(pressed, pause.began),
                         MillisecondsBetween(pause.began, pause.ended));
    for (const auto& pause : clock.pauses) {
        figures.overshoot += std::max(0.0, MillisecondsBetween(pause.began, pause.ended) - pause.asked);
        switch (pause.asked) {
            case 250:
                figures.ready += pause.asked, ++figures.readyCount;
                break;
            case 1500:
                figures.poll += pause.asked, ++figures.pollCount;
                break;
            case 500:
                figures.failed += pause.asked, ++figures.failedCount;
                break;
            default:
                figures.fixed += pause.asked;
                fixedPauses.push_back(pause.began);
                fixedPauses.push_back(pause.ended);
        }
    }
    if (fixedPauses.size() == 4 && !dialog->polls.empty()) {
        figures.toFirstPause = BusyTime(clock.pauses, pressed, fixedPauses[0]);
        figures.signIn = BusyTime(clock.pauses, fixedPauses[1], fixedPauses[2]);
        figures.toGame = BusyTime(clock.pauses, fixedPauses[3], dialog->polls.front().first);
        for (const auto& [began, ended] : dialog->polls) figures.polling += MillisecondsBetween(began, ended);
        figures.quit = BusyTime(clock.pauses, dialog->polls.back().second, dialog->captureBegan);
        figures.capture = MillisecondsBetween(dialog->captureBegan, dialog->captured);
    }
    dialog.reset();
    QApplication::processEvents();
    return figures;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    bool headless = std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr;
    if (headless && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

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

    QProcess site;
    QProcessEnvironment siteEnvironment = QProcessEnvironment::systemEnvironment();
    siteEnvironment.insert("HORIZONS_CLIENT_STAY_SECONDS", kClientStaySeconds);
    site.setProcessEnvironment(siteEnvironment);
    site.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    site.start(ORVELIN_SITE_PROGRAM, {"--port", QString::fromStdString(SitePort()), "--accounts",
                                      QString::fromStdString((game / "accounts.txt").string()), "--game-dir",
                                      QString::fromStdString(game.string()), "--log",
                                      QString::fromStdString((root.path() / "site.log").string())});
    std::string siteSaid;
    while (siteSaid.find("listening") == std::string::npos && site.waitForReadyRead(10000))
        siteSaid += site.readAllStandardOutput().toStdString();
    if (siteSaid.find("listening") == std::string::npos) {
        std::fprintf(stderr, "the substitute site did not start on port %s\n", SitePort().c_str());
        return 1;
    }

    platform::EventLoopClock realClock;
    RecordingClock clock(realClock);
    platform::ProcFsProcessList processes;
    platform::PosixLauncher spawner;
    platform::WineDriveMap drives;
    chromium::ChromiumAutomation automation;
    framework::QtMessageBox messages;
    platform::Services services{clock, processes, spawner, drives, automation, messages};

    std::printf("LOGIN ! to template, timing delay 0, %s, site %s\n\n",
                headless ? "headless" : "on the display", ORVELIN_SITE_ADDRESS);
    std::vector<RunFigures> done;
    int exitCode = 0;
    for (int run = 1; run <= runs; ++run) {
        // A client still running from before would be taken for this run's game.
        auto deadline = SteadyClock::now() + std::chrono::seconds(60);
        while (GameRunning(processes) && SteadyClock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (GameRunning(processes)) {
            std::fprintf(stderr, "run %d: a horizons process is still running; skipped\n", run);
            exitCode = 1;
            continue;
        }
        fs::remove(game / "client.log");
        RunFigures f = Measure(launcher, clock, services);
        if (!f.captured || ReadFile(game / "client.log").find("started") == std::string::npos) {
            std::fprintf(stderr, "run %d: no template was written\n", run);
            exitCode = 1;
            continue;
        }
        std::fprintf(stderr, "run %d: %.0f ms\n", run, f.total);
        done.push_back(f);
    }

    std::printf(
        "| run | total ms | floor ms | fixed | readiness waits | game-poll pauses | failed-attempt pauses |"
        " overhead ms |\n|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (std::size_t run = 0; run < done.size(); ++run) {
        const RunFigures& f = done[run];
        std::printf("| %zu | %.0f | %.0f | %.0f | %d × 250 | %d × 1500 | %d × 500 | %.0f |\n", run + 1,
                    f.total, f.floor(), f.fixed, f.readyCount, f.pollCount, f.failedCount, f.overhead());
    }
    std::printf(
        "\nWhere the overhead goes, ms (time outside the pauses):\n\n"
        "| run | browser start, first page | sign-in, submit | character, start page | game polls |"
        " browser quit | capture | pauses over length |\n|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (std::size_t run = 0; run < done.size(); ++run) {
        const RunFigures& f = done[run];
        std::printf("| %zu | %.0f | %.0f | %.0f | %.1f | %.0f | %.1f | %.1f |\n", run + 1, f.toFirstPause,
                    f.signIn, f.toGame, f.polling, f.quit, f.capture, f.overshoot);
    }
    std::vector<double> overheads;
    for (const RunFigures& f : done) overheads.push_back(f.overhead());
    if (!overheads.empty())
        std::printf("\nmedian overhead: %.0f ms (needed: at most 1500 ms)\n", Median(overheads));

    site.terminate();
    site.waitForFinished(5000);
    fs::current_path(root.path());
    return exitCode;
}
