#include "login/credential_hosts.h"

#include <algorithm>

#include "browser/lower_case.h"

namespace login {
namespace {

bool HasLetter(const std::string& host) {
    return std::any_of(host.begin(), host.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::string HostOf(const std::string& address) {
    size_t scheme = address.find("://");
    size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    std::string authority = address.substr(start, address.find_first_of("/?#\\", start) - start);
    if (size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    std::string host;
    if (!authority.empty() && authority[0] == '[') {
        size_t close = authority.find(']');
        host = close == std::string::npos ? std::string() : authority.substr(0, close + 1);
    } else {
        host = authority.substr(0, authority.find(':'));
    }
    while (!host.empty() && host.back() == '.') host.pop_back();
    return browser::LowerCase(host);
}

CredentialHosts::CredentialHosts(const std::string& siteAddress, const std::vector<std::string>& extraHosts)
    : m_siteHost(HostOf(siteAddress)) {
    for (const std::string& extra : extraHosts)
        if (std::string host = HostOf(extra); !host.empty()) m_extraHosts.push_back(host);
}

bool CredentialHosts::Admits(const std::string& pageUrl) const {
    // Only web pages: a file or data page carries no host that could be the site's.
    std::string lowerUrl = browser::LowerCase(pageUrl);
    if (lowerUrl.rfind("http://", 0) != 0 && lowerUrl.rfind("https://", 0) != 0) return false;
    const std::string host = HostOf(pageUrl);
    if (host.empty()) return false;
    auto admits = [&](const std::string& allowed) {
        if (allowed.empty()) return false;
        if (host == allowed) return true;
        // A subdomain only of a name: "x.127.0.0.1" is no part of the address 127.0.0.1.
        return HasLetter(allowed) && allowed[0] != '[' && EndsWith(host, "." + allowed);
    };
    return admits(m_siteHost) || std::any_of(m_extraHosts.begin(), m_extraHosts.end(), admits);
}

}  // namespace login
