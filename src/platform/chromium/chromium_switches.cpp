#include "platform/chromium/chromium_switches.h"

#include <unistd.h>

#include "platform/chromium/gpu_devices.h"

namespace chromium {

namespace {

const char* const kQuietSwitches[] = {
    "--no-first-run",
    "--no-default-browser-check",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--disable-default-apps",
    "--password-store=basic",
    "--use-mock-keychain",
    "--disable-extensions",
    "--disable-client-side-phishing-detection",
    "--disable-domain-reliability",
    "--disable-breakpad",
    "--no-pings",
    "--metrics-recording-only",
    "--no-service-autorun",
    "--disable-search-engine-choice-screen",
    "--disable-session-crashed-bubble",
    "--hide-crash-restore-bubble",
    "--noerrdialogs",
    "--disable-quic",
    // SpareRendererForSitePerProcess: the browser keeps a page process started ahead for the next site
    // (70 MB, a tenth of its memory); the login window stays on one site.
    "--disable-features=PasswordManagerOnboarding,PasswordLeakDetection,AutofillServerCommunication,"
    "Translate,MediaRouter,OptimizationHints,InterestFeedContentSuggestions,"
    "CertificateTransparencyComponentUpdater,SpareRendererForSitePerProcess",
};

}  // namespace

std::vector<std::string> BrowserArguments(const std::string& executable, const std::string& profile,
                                          bool headless, const std::vector<std::string>& extra) {
    std::vector<std::string> arguments = {executable, "--remote-debugging-pipe",
                                          "--user-data-dir=" + profile};
    arguments.insert(arguments.end(), std::begin(kQuietSwitches), std::end(kQuietSwitches));
    if (::geteuid() == 0) {
        // Chromium refuses to run as root with its sandbox.
        arguments.push_back("--no-sandbox");
    }
    if (headless) {
        arguments.push_back("--headless=new");
    } else {
        for (std::string& platform : DisplayPlatformSwitches(platform::DisplaySession::Current())) {
            arguments.push_back(std::move(platform));
        }
    }
    if (!HasGpuDevice()) {
        // With no GPU to draw with, the GPU process would load the system's software GL, which costs
        // about 60 MB more and starts slower than the browser's own software rasteriser (SwiftShader);
        // this lets the browser use its own. Where there is a GPU it stays in use.
        arguments.push_back("--enable-unsafe-swiftshader");
    }
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    arguments.push_back("about:blank");
    return arguments;
}

std::vector<std::string> DisplayPlatformSwitches(const platform::DisplaySession& session) {
    if (session.x11) {
        return {"--ozone-platform=x11"};
    }
    if (session.wayland) {
        return {"--ozone-platform=wayland"};
    }
    return {};
}

}  // namespace chromium
