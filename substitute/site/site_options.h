#pragma once

#include <optional>
#include <string>
#include <vector>

namespace site {

struct SiteOptions {
    int port = 8642;  // 0 picks a free port
    std::string accountsFile;
    std::string gameDir = ".";          // the folder that holds horizons.exe
    int delayMs = 0;                    // every response waits this long
    bool noForm = false;                // the login page never shows its form
    bool noStart = false;               // the start button never starts the client
    std::string logFile;                // empty: standard error
    std::string submitName = "submit";  // name of the login form's submit input; empty for none
    int padding = 0;                    // empty elements every page puts before all of its content
    std::string redirectTo;             // not empty: "/" sends the browser to this address instead
    std::string holdPath;               // not empty: requests for this path are answered only at the stop
    bool refusalInBody = false;         // a failed login shows the login page again, its refusal in a
                                        // paragraph of its body, under the login page's own title
};

// Reads the command line (without argument zero); on a mistake gives nothing and says why in error.
// "--help" gives nothing and an empty error.
std::optional<SiteOptions> ParseSiteOptions(const std::vector<std::string>& arguments, std::string& error);
const char* SiteUsage();

}  // namespace site
