#pragma once

#include <optional>
#include <string>
#include <vector>

// Which pages may receive the account name and password: those of the account site's own origin (its
// scheme, host and port), of its subdomains on that scheme and port (for a named host, not an address),
// and of the origins the build adds.
namespace login {

struct Origin {
    std::string scheme;  // "http" or "https"
    std::string host;    // lower-cased, without a trailing dot; an IPv6 address keeps its brackets
    int port = 0;        // never 0: a missing port is the scheme's own (80, 443)
};

// The origin of a web page's address; none for one that is not http or https, or has no host or a port
// that cannot be. A bare "host[:port]" counts as an http address, as the site address is navigated.
std::optional<Origin> OriginOf(const std::string& address);

// As the player reads it: "http://accounts.example.com", with the port only when it is not the scheme's.
std::string OriginText(const Origin& origin);

// Where a page is, for a message: its origin, or the scheme and host of an address that has none
// ("file", "chrome-error://chromewebdata").
std::string PlaceOf(const std::string& pageUrl);

// The site address is a bare "host[:port]", so its origin is http. An extra origin is
// "scheme://host[:port]", or a bare "host:port" for http, or a bare "host" for both http and https on
// their own ports.
class CredentialOrigins {
public:
    CredentialOrigins(const std::string& siteAddress, const std::vector<std::string>& extraOrigins);
    bool Admits(const std::string& pageUrl) const;

private:
    std::vector<Origin> m_allowed;  // the site's own first
};

}  // namespace login
