/*
 * Maps random tokens to account names under one mutex. Creating a session and looking one up both
 * sweep out expired entries first, and a session's age counts from its creation, not from its last
 * use.
 */
#include "session_table.h"

#include <algorithm>
#include <random>

namespace site {
namespace {

constexpr size_t kMaxSessions = 256;
constexpr auto kLifetime = std::chrono::hours(1);

std::string NewToken() {
    static const char hex[] = "0123456789abcdef";
    std::random_device random;
    std::string token;
    // Eight 32-bit words give eight hex digits each, a token of 64 characters, with the lowest
    // digit of each word first.
    for (int i = 0; i < 8; ++i) {
        const unsigned int word = random();
        for (int shift = 0; shift < 32; shift += 4) {
            token += hex[(word >> shift) & 15];
        }
    }
    return token;
}

}  // namespace

std::string SessionTable::Create(const std::string& account) {
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(m_mutex);
    // Sweeping first means a live session is evicted only when 256 live ones remain.
    DropExpired(now);
    if (m_sessions.size() >= kMaxSessions) {
        auto oldest = std::min_element(
            m_sessions.begin(), m_sessions.end(),
            [](const auto& a, const auto& b) { return a.second.created < b.second.created; });
        m_sessions.erase(oldest);
    }
    std::string token = NewToken();
    m_sessions[token] = Session{account, now};
    return token;
}

std::optional<std::string> SessionTable::AccountOf(const std::string& token) {
    std::lock_guard lock(m_mutex);
    DropExpired(std::chrono::steady_clock::now());
    const auto found = m_sessions.find(token);
    if (found == m_sessions.end()) {
        return std::nullopt;
    }
    return found->second.account;
}

// Callers must hold m_mutex already; it is not recursive, so this must not lock it again.
void SessionTable::DropExpired(std::chrono::steady_clock::time_point now) {
    std::erase_if(m_sessions, [now](const auto& entry) { return now - entry.second.created > kLifetime; });
}

}  // namespace site
