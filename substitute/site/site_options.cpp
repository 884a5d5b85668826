#include "site_options.h"

#include <charconv>

namespace site {
namespace {

// The whole text must be one decimal number from low to high, both included. from_chars skips no
// blanks and takes no plus sign, "80x" stops before the end, and a number too big for int reports
// a problem; all of these are refused. value changes only on success.
bool ParseNumber(const std::string& text, int low, int high, int& value) {
    int parsed = 0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (problem != std::errc() || end != text.data() + text.size() || parsed < low || parsed > high) {
        return false;
    }
    value = parsed;
    return true;
}

}  // namespace

const char* SiteUsage() {
    return "usage: orvelin-site --accounts FILE [options]\n"
           "  --port N          listen on 127.0.0.1:N (default 8642; 0 picks a free port)\n"
           "  --accounts FILE   accounts, one a line: name<TAB>password<TAB>char1,char2,...\n"
           "  --game-dir DIR    folder holding horizons.exe, started by the start button (default .)\n"
           "  --delay-ms N      delay every response by N milliseconds\n"
           "  --no-form         the login page never shows its form\n"
           "  --no-start        the start button never starts the client\n"
           "  --submit-name S   name of the login form's submit input (default submit; \"\" for none)\n"
           "  --padding N       put N empty elements before everything on every page (default 0)\n"
           "  --redirect-to URL the login page sends the browser on to URL instead\n"
           "  --hold-path PATH  requests for PATH get no answer until the site stops\n"
           "  --refusal-in-body a failed login shows the login page again, its refusal in the page only\n"
           "  --log FILE        append the request log to FILE (default standard error)\n";
}

std::optional<SiteOptions> ParseSiteOptions(const std::vector<std::string>& arguments, std::string& error) {
    SiteOptions options;
    error.clear();
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string option = arguments[i];
        std::optional<std::string> inlineValue;
        if (const auto equals = option.find('='); option.starts_with("--") && equals != std::string::npos) {
            inlineValue = option.substr(equals + 1);
            option.resize(equals);
        }
        auto value = [&]() -> std::optional<std::string> {
            if (inlineValue) {
                return inlineValue;
            }
            if (i + 1 < arguments.size()) {
                return arguments[++i];
            }
            error = option + " needs a value";
            return std::nullopt;
        };
        auto flag = [&](bool& target) {
            if (inlineValue) {
                error = option + " takes no value";
                return false;
            }
            target = true;
            return true;
        };

        if (option == "--help" || option == "-h") {
            return std::nullopt;
        } else if (option == "--port" || option == "--delay-ms") {
            const auto text = value();
            if (!text) {
                return std::nullopt;
            }
            const bool port = option == "--port";
            if (!ParseNumber(*text, 0, port ? 65535 : 600000, port ? options.port : options.delayMs)) {
                error = option + " wants a number" +
                        (port ? " from 0 to 65535" : " of milliseconds up to 600000");
                return std::nullopt;
            }
        } else if (option == "--padding") {
            const auto text = value();
            if (!text) {
                return std::nullopt;
            }
            // A million empty elements is an 11 MB page: more than any page a browser is asked to search.
            if (!ParseNumber(*text, 0, 1000000, options.padding)) {
                error = option + " wants a number of elements up to 1000000";
                return std::nullopt;
            }
        } else if (option == "--accounts" || option == "--game-dir" || option == "--log" ||
                   option == "--submit-name" || option == "--redirect-to" || option == "--hold-path") {
            const auto text = value();
            if (!text) {
                return std::nullopt;
            }
            std::string& target = option == "--accounts"      ? options.accountsFile
                                  : option == "--game-dir"    ? options.gameDir
                                  : option == "--log"         ? options.logFile
                                  : option == "--redirect-to" ? options.redirectTo
                                  : option == "--hold-path"   ? options.holdPath
                                                              : options.submitName;
            target = *text;
        } else if (option == "--no-form") {
            if (!flag(options.noForm)) {
                return std::nullopt;
            }
        } else if (option == "--refusal-in-body") {
            if (!flag(options.refusalInBody)) {
                return std::nullopt;
            }
        } else if (option == "--no-start") {
            if (!flag(options.noStart)) {
                return std::nullopt;
            }
        } else {
            error = "unknown option " + option;
            return std::nullopt;
        }
    }
    if (options.accountsFile.empty()) {
        error = "--accounts FILE is required";
        return std::nullopt;
    }
    return options;
}

}  // namespace site
