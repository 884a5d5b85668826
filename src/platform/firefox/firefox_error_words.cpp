/*
 * Finds the cause named by a Firefox error page in a fixed table and returns a phrase for it.
 * FirefoxPage::LoadFailure reads such a cause from the "e" value of the page's address.
 */
#include "platform/firefox/firefox_error_words.h"

#include <utility>

namespace firefox {

namespace {

// The phrases start in lower case and have no full stop, so they can be joined to other text.
const std::pair<const char*, const char*> kWords[] = {
    {"connectionFailure", "nothing accepts connections at that address and port"},
    {"dnsNotFound", "its name could not be looked up, so it does not exist or no name server answers"},
    {"netOffline", "the browser is set to work offline"},
    {"netTimeout", "it did not answer in time"},
    {"netReset", "the connection was cut off"},
    {"netInterrupt", "the connection was cut off"},
    {"redirectLoop", "it sent the browser from one address to another without end"},
    {"proxyConnectFailure", "the proxy server does not answer"},
    {"proxyResolveFailure", "the proxy server's name could not be looked up"},
    {"deniedPortAccess", "the browser does not visit that port"},
    {"nssFailure2", "no secure connection could be made with it"},
    {"nssBadCert", "its certificate is not valid, so the browser does not trust it"},
    {"blockedByPolicy", "the browser's administrator blocks it"},
};

}  // namespace

std::string FirefoxErrorInWords(const std::string& error) {
    for (const auto& [name, words] : kWords) {
        // Compares the text exactly, case included: "netReset" gives its phrase, "netreset" gives
        // an empty string.
        if (error == name) {
            return words;
        }
    }
    return {};
}

}  // namespace firefox
