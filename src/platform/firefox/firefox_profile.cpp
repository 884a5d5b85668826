#include "platform/firefox/firefox_profile.h"

#include <fstream>

namespace firefox {

namespace {

// Name and value, the value as user.js writes it.
const char* const kSettings[][2] = {
    // No offers to save, fill or remember what is typed.
    {"signon.rememberSignons", "false"},
    {"signon.autofillForms", "false"},
    {"signon.generation.enabled", "false"},
    {"browser.formfill.enable", "false"},
    // Pages write nothing to the standard streams.
    {"browser.dom.window.dump.enabled", "false"},
    {"devtools.console.stdout.content", "false"},
    {"devtools.console.stdout.chrome", "false"},
    // No first-run, welcome or default-browser pages, no session restore.
    {"browser.shell.checkDefaultBrowser", "false"},
    {"browser.startup.homepage_override.mstone", "\"ignore\""},
    {"startup.homepage_welcome_url", "\"\""},
    {"browser.startup.page", "0"},
    {"browser.aboutwelcome.enabled", "false"},
    {"browser.sessionstore.resume_from_crash", "false"},
    {"toolkit.startup.max_resumed_crashes", "-1"},
    {"browser.tabs.warnOnClose", "false"},
    {"browser.warnOnQuit", "false"},
    {"browser.translations.enable", "false"},
    // No traffic of its own.
    {"app.update.disabledForTesting", "true"},
    {"app.update.auto", "false"},
    {"extensions.update.enabled", "false"},
    {"extensions.getAddons.cache.enabled", "false"},
    {"datareporting.policy.dataSubmissionEnabled", "false"},
    {"datareporting.healthreport.uploadEnabled", "false"},
    {"toolkit.telemetry.enabled", "false"},
    {"toolkit.telemetry.reportingpolicy.firstRun", "false"},
    {"browser.safebrowsing.malware.enabled", "false"},
    {"browser.safebrowsing.phishing.enabled", "false"},
    {"browser.safebrowsing.downloads.enabled", "false"},
    {"network.captive-portal-service.enabled", "false"},
    {"network.connectivity-service.enabled", "false"},
    {"browser.newtabpage.enabled", "false"},
    {"browser.uitour.enabled", "false"},
    {"services.settings.server", "\"data:,\""},
};

}  // namespace

bool WriteFirefoxSettings(const std::string& profile) {
    std::ofstream file(profile + "/user.js");
    for (const auto& setting : kSettings) {
        file << "user_pref(\"" << setting[0] << "\", " << setting[1] << ");\n";
    }
    file.close();
    return !file.fail();
}

std::vector<std::string> FirefoxArguments(const std::string& executable, const std::string& profile,
                                          bool headless, const std::vector<std::string>& extra) {
    // Port 0: Firefox takes a free one and tells it on its standard error, where only we read.
    std::vector<std::string> arguments = {executable,    "--profile",      profile,
                                          "--no-remote", "--new-instance", "--remote-debugging-port=0"};
    if (headless) {
        arguments.push_back("--headless");
    }
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    arguments.push_back("about:blank");
    return arguments;
}

}  // namespace firefox
