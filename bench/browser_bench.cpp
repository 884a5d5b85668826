// The element searches of the login sequence on a real Chromium, on generated pages of growing size,
// and the time from starting the browser to its first complete page. Prints median times and the
// requests each call sent over the DevTools pipe.
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "browser/browser_automation.h"
#include "platform/chromium/chromium_automation.h"
#include "platform/services.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

class RealClock : public platform::Clock {
public:
    uint32_t GetTickCount() override {
        return static_cast<uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now().time_since_epoch())
                .count());
    }
    void Sleep(uint32_t milliseconds) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};

class NoProcesses : public platform::ProcessList {
public:
    bool Snapshot(std::vector<std::string>&) override { return true; }
};

class NoLauncher : public platform::Launcher {
public:
    bool ChangeDirectory(const std::string&) override { return false; }
    std::string CurrentDirectory() const override { return {}; }
    platform::StartResult SpawnNoWait(const std::string&, const std::vector<std::string>&) override {
        return {platform::StartResult::Cause::NotFound, {}, {}, 0, {}};
    }
    platform::StartResult CheckStart(const std::string&, const std::string&) const override {
        return {platform::StartResult::Cause::NotFound, {}, {}, 0, {}};
    }
};

class NoDrives : public platform::DriveMap {
public:
    std::string Resolve(const std::string& path) const override { return path; }
};

class PrintedMessages : public platform::MessageBox {
public:
    void Show(const std::string& text, const std::string&, platform::MessageIcon) override {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
};

// A page of exactly count elements in document.all: inputs scattered among text blocks, the last input
// named "lastinput" just before the last element, whose inner HTML is "zz-last".
std::string GeneratedPage(int count) {
    std::string page = "<!doctype html><html><head><title>Generated</title></head><body><form>";
    int remaining = count - 5;  // html, head, title, body, form
    for (int i = 0; i < remaining - 2; ++i) {
        if (i % 25 == 0) {
            page += "<input name=\"field" + std::to_string(i) + "\" value=\"v" + std::to_string(i) + "\">";
        } else {
            page += "<div class=\"row\" title=\"row " + std::to_string(i) + "\">Row " + std::to_string(i) +
                    " text</div>";
        }
    }
    page += "<input name=\"lastinput\"><span>zz-last</span></form></body></html>";
    return page;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double MillisecondsSince(SteadyClock::time_point start) {
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
}

bool WaitComplete(browser::BrowserAutomation& automation) {
    auto end = SteadyClock::now() + std::chrono::seconds(20);
    while (SteadyClock::now() < end) {
        if (automation.GetReadyState() == platform::kReadyStateComplete) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

}  // namespace

int main() {
    httplib::Server server;
    server.Get(R"(/page/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content(GeneratedPage(std::stoi(request.matches[1])), "text/html");
    });
    server.Get("/ready", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(
            "<html><head><title>Ready</title></head><body><form><input name=user>"
            "<input name=pass type=password><input type=submit></form></body></html>",
            "text/html");
    });
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    while (!server.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::string site = "127.0.0.1:" + std::to_string(port);

    RealClock clock;
    NoProcesses processes;
    NoLauncher launcher;
    NoDrives drives;
    PrintedMessages messages;
    chromium::ChromiumAutomation runtime;
    platform::Services services{clock, processes, launcher, drives, runtime, messages};

    std::printf("%-28s %9s %12s %14s\n", "operation", "elements", "median ms", "requests/call");
    {
        browser::BrowserAutomation automation(services, "bench");
        if (!automation.OpenBrowser()) {
            std::fprintf(stderr, "no browser\n");
            return 1;
        }
        for (int count : {100, 1000, 10000}) {
            automation.Navigate((site + "/page/" + std::to_string(count)).c_str(), 0, nullptr, nullptr,
                                nullptr, 0);
            if (!WaitComplete(automation)) {
                std::fprintf(stderr, "page of %d did not load\n", count);
                return 1;
            }
            const int rounds = count >= 10000 ? 11 : 21;
            std::vector<double> inputTimes;
            std::vector<double> elementTimes;
            int64_t inputRequests = 0;
            int64_t elementRequests = 0;
            for (int round = 0; round < rounds; ++round) {
                int64_t before = runtime.RequestCount();
                auto start = SteadyClock::now();
                bool found =
                    automation.ApplyToInput(0, 0, 1, 0, 0, 1, 0, nullptr, "lastinput", nullptr, 0, "typed");
                inputTimes.push_back(MillisecondsSince(start));
                inputRequests += runtime.RequestCount() - before;
                if (!found) {
                    std::fprintf(stderr, "the last input was not found\n");
                    return 1;
                }
                std::string tag, outer, inner, title;
                before = runtime.RequestCount();
                start = SteadyClock::now();
                found = automation.ApplyToElement(0, 1, 0, 0, 0, 0, 1, 0, nullptr, nullptr, "zz-last",
                                                  nullptr, tag, outer, inner, title);
                elementTimes.push_back(MillisecondsSince(start));
                elementRequests += runtime.RequestCount() - before;
                if (!found) {
                    std::fprintf(stderr, "the last element was not found\n");
                    return 1;
                }
            }
            std::printf("%-28s %9d %12.2f %14.1f\n", "ApplyToInput (last input)", count, Median(inputTimes),
                        static_cast<double>(inputRequests) / rounds);
            std::printf("%-28s %9d %12.2f %14.1f\n", "ApplyToElement (last, *)", count, Median(elementTimes),
                        static_cast<double>(elementRequests) / rounds);
        }
        automation.Quit();
    }

    std::vector<double> startTimes;
    for (int round = 0; round < 5; ++round) {
        auto start = SteadyClock::now();
        browser::BrowserAutomation automation(services, "bench");
        if (!automation.OpenBrowser()) {
            return 1;
        }
        automation.Navigate((site + "/ready").c_str(), 0, nullptr, nullptr, nullptr, 0);
        if (!WaitComplete(automation)) {
            return 1;
        }
        startTimes.push_back(MillisecondsSince(start));
        automation.Quit();
    }
    std::printf("%-28s %9s %12.1f %14s\n", "start to first ready page", "-", Median(startTimes), "-");

    server.stop();
    serving.join();
    return 0;
}
