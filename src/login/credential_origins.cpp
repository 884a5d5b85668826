#include "login/credential_origins.h"

#include <algorithm>

#include "text/ascii_case.h"

namespace login {
namespace {

bool HasLetter(const std::string& host) {
    return std::any_of(host.begin(), host.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

int DefaultPort(const std::string& scheme) { return scheme == "https" ? 443 : 80; }

// Whether the address begins with "scheme://"; "data:text/html,http://..." does not.
bool SaysScheme(const std::string& address) {
    size_t colon = address.find(':');
    return colon != std::string::npos && address.compare(colon, 3, "://") == 0;
}

// The part between the scheme and the path, without user; the lower-cased scheme goes to scheme, http for
// a bare "host[:port]".
std::string Authority(const std::string& address, std::string& scheme) {
    size_t start = 0;
    scheme = "http";
    if (SaysScheme(address)) {
        size_t colon = address.find(':');
        scheme = text::LowerCase(address.substr(0, colon));
        start = colon + 3;
    }
    std::string authority = address.substr(start, address.find_first_of("/?#\\", start) - start);
    if (size_t at = authority.rfind('@'); at != std::string::npos) {
        authority.erase(0, at + 1);
    }
    return authority;
}

// "host" or "[v6]" then an optional ":port"; false when the port is not a number from 1 to 65535.
bool SplitHostAndPort(const std::string& authority, std::string& host, std::string& port) {
    size_t hostEnd = 0;
    if (!authority.empty() && authority[0] == '[') {
        size_t close = authority.find(']');
        if (close == std::string::npos) {
            return false;
        }
        hostEnd = close + 1;
    } else {
        hostEnd = std::min(authority.find(':'), authority.size());
    }
    host = authority.substr(0, hostEnd);
    port.clear();
    if (hostEnd == authority.size()) {
        return true;
    }
    if (authority[hostEnd] != ':') {
        return false;
    }
    port = authority.substr(hostEnd + 1);
    return port.empty() || (port.size() <= 5 && port.find_first_not_of("0123456789") == std::string::npos &&
                            std::stoi(port) >= 1 && std::stoi(port) <= 65535);
}

}  // namespace

std::optional<Origin> OriginOf(const std::string& address) {
    Origin origin;
    const std::string authority = Authority(address, origin.scheme);
    if (origin.scheme != "http" && origin.scheme != "https") {
        return std::nullopt;
    }
    std::string port;
    if (!SplitHostAndPort(authority, origin.host, port)) {
        return std::nullopt;
    }
    while (!origin.host.empty() && origin.host.back() == '.') {
        origin.host.pop_back();
    }
    text::LowerCaseInPlace(origin.host);
    if (origin.host.empty()) {
        return std::nullopt;
    }
    origin.port = port.empty() ? DefaultPort(origin.scheme) : std::stoi(port);
    return origin;
}

std::string OriginText(const Origin& origin) {
    std::string text = origin.scheme + "://" + origin.host;
    if (origin.port != DefaultPort(origin.scheme)) {
        text += ':' + std::to_string(origin.port);
    }
    return text;
}

std::string PlaceOf(const std::string& pageUrl) {
    if (SaysScheme(pageUrl)) {
        if (std::optional<Origin> origin = OriginOf(pageUrl)) {
            return OriginText(*origin);
        }
        std::string scheme;
        std::string host;
        std::string port;
        std::string authority = Authority(pageUrl, scheme);
        SplitHostAndPort(authority, host, port);
        if (!host.empty()) {
            return scheme + "://" + text::LowerCase(host);
        }
        return scheme;
    }
    return text::LowerCase(pageUrl.substr(0, pageUrl.find(':')));
}

CredentialOrigins::CredentialOrigins(const std::string& siteAddress,
                                     const std::vector<std::string>& extraOrigins) {
    if (std::optional<Origin> site = OriginOf(siteAddress)) {
        m_allowed.push_back(*site);
    }
    for (const std::string& extra : extraOrigins) {
        std::optional<Origin> origin = OriginOf(extra);
        if (!origin) {
            continue;
        }
        m_allowed.push_back(*origin);
        // A bare name says no scheme: its web pages are those of http and https on their own ports, as the
        // setting of hosts this one grew from admitted.
        std::string scheme, host, port;
        if (!SaysScheme(extra) && SplitHostAndPort(Authority(extra, scheme), host, port) && port.empty()) {
            m_allowed.push_back({"https", origin->host, DefaultPort("https")});
        }
    }
}

bool CredentialOrigins::Admits(const std::string& pageUrl) const {
    // The address must say its scheme: a bare "host" is how the site address is written, never a page's.
    if (!SaysScheme(pageUrl)) {
        return false;
    }
    const std::optional<Origin> page = OriginOf(pageUrl);
    if (!page) {
        return false;
    }
    return std::any_of(m_allowed.begin(), m_allowed.end(), [&](const Origin& allowed) {
        if (page->scheme != allowed.scheme || page->port != allowed.port) {
            return false;
        }
        if (page->host == allowed.host) {
            return true;
        }
        // A subdomain only of a name: "x.127.0.0.1" is no part of the address 127.0.0.1.
        return HasLetter(allowed.host) && allowed.host[0] != '[' && EndsWith(page->host, "." + allowed.host);
    });
}

}  // namespace login
