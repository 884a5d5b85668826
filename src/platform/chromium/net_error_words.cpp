/*
 * Looks up a sentence for a browser's network error after taking off the prefixes its name may
 * carry. Certificate errors are caught by their common prefix before the table is searched, and a
 * name found in neither place gives an empty string. The sentences start in lower case and have no
 * full stop, so they fit inside a longer one.
 */
#include "platform/chromium/net_error_words.h"

#include <utility>

namespace chromium {

namespace {

// The causes a player meets most, by the browser's name; the certificate errors share one entry below.
const std::pair<const char*, const char*> kWords[] = {
    {"INTERNET_DISCONNECTED", "this computer is not connected to a network"},
    {"NAME_NOT_RESOLVED", "its name could not be looked up, so it does not exist or no name server answers"},
    {"NAME_RESOLUTION_FAILED", "its name could not be looked up, as no name server answers"},
    {"CONNECTION_REFUSED", "nothing accepts connections at that address and port"},
    {"CONNECTION_TIMED_OUT", "it did not answer in time"},
    {"TIMED_OUT", "it did not answer in time"},
    {"CONNECTION_RESET", "the connection was cut off"},
    {"CONNECTION_CLOSED", "the connection was closed before an answer came"},
    {"EMPTY_RESPONSE", "it closed the connection without an answer"},
    {"CONNECTION_FAILED", "no connection could be made"},
    {"ADDRESS_UNREACHABLE", "its address cannot be reached from this network"},
    {"NETWORK_CHANGED", "the network connection changed while the page was loading"},
    {"NETWORK_ACCESS_DENIED",
     "something on this computer, such as a firewall, keeps the browser off the network"},
    {"PROXY_CONNECTION_FAILED", "the proxy server does not answer"},
    {"TUNNEL_CONNECTION_FAILED", "the proxy server would not connect to it"},
    {"SSL_PROTOCOL_ERROR", "no secure connection could be made with it"},
    {"SSL_VERSION_OR_CIPHER_MISMATCH", "no secure connection could be made with it"},
    {"BAD_SSL_CLIENT_AUTH_CERT", "it refused the browser's certificate"},
    {"TOO_MANY_REDIRECTS", "it sent the browser from one address to another without end"},
    {"UNSAFE_PORT", "the browser does not visit that port"},
    {"BLOCKED_BY_ADMINISTRATOR", "the browser's administrator blocks it"},
};

}  // namespace

std::string NetErrorInWords(const std::string& error) {
    std::string name = error;
    // A search that may start no later than index 0 tests for a prefix. The two prefixes are taken
    // off in the order they stand, each if present, so "net::ERR_TIMED_OUT", "ERR_TIMED_OUT" and
    // "TIMED_OUT" all end as the last.
    if (name.rfind("net::", 0) == 0) {
        name.erase(0, 5);
    }
    if (name.rfind("ERR_", 0) == 0) {
        name.erase(0, 4);
    }
    // This needs the name without "ERR_", so it must follow the step above.
    // BAD_SSL_CLIENT_AUTH_CERT does not begin this way and is left to the table.
    if (name.rfind("CERT_", 0) == 0) {
        return "the browser does not trust its certificate, which may have expired, be for another name or "
               "come from an unknown issuer";
    }
    for (const auto& [known, words] : kWords) {
        // The whole name is compared, so "TIMED_OUT" does not match CONNECTION_TIMED_OUT and the
        // order of the entries does not matter.
        if (name == known) {
            return words;
        }
    }
    return {};
}

}  // namespace chromium
