#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace site {

// Signed-in browsers, known by a random token kept in a cookie. Bounded, and sessions end after a while,
// so a site left running does not grow.
class SessionTable {
public:
    std::string Create(const std::string& account);
    std::optional<std::string> AccountOf(const std::string& token);

private:
    struct Session {
        std::string account;
        std::chrono::steady_clock::time_point created;
    };
    void DropExpired(std::chrono::steady_clock::time_point now);

    std::mutex m_mutex;
    std::map<std::string, Session> m_sessions;
};

}  // namespace site
