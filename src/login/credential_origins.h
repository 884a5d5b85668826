#pragma once

#include <string>
#include <vector>

// Which pages may receive the account name and password: those of the account site's host, its
// subdomains (for a named host, not an address), and the hosts the build adds.
namespace login {

// The host of an address, lower-cased, without user, port or trailing dot; a bare "host:port" counts as
// an http address. Empty when there is none.
std::string HostOf(const std::string& address);

class CredentialHosts {
public:
    CredentialHosts(const std::string& siteAddress, const std::vector<std::string>& extraHosts);
    bool Admits(const std::string& pageUrl) const;

private:
    std::string m_siteHost;
    std::vector<std::string> m_extraHosts;
};

}  // namespace login
