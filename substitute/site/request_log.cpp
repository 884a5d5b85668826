/*
 * Appends time-stamped lines to a file, or to standard error while no file is open. Each write
 * builds its whole line before it takes the lock, so threads share the stream only for the output
 * itself.
 */
#include "request_log.h"

#include <chrono>
#include <ctime>

namespace site {

bool RequestLog::Open(const std::string& path) {
    if (m_file) {
        std::fclose(m_file);
    }
    m_file = nullptr;
    if (path.empty()) {
        return true;
    }
    m_file = std::fopen(path.c_str(), "ae");  // close-on-exec: the game client must not inherit it
    return m_file != nullptr;
}

RequestLog::~RequestLog() {
    if (m_file) {
        std::fclose(m_file);
    }
}

void RequestLog::Write(const std::string& text) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);

    std::string line = stamp;
    line += '.';
    // Adding 1000 and dropping the first digit keeps the leading zeros: 7 becomes 1007, then
    // "007".
    line += std::to_string(1000 + millis).substr(1);
    line += ' ';
    for (unsigned char c : text) {
        line += (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
    }
    line += '\n';

    std::lock_guard lock(m_mutex);
    std::FILE* out = m_file ? m_file : stderr;
    std::fputs(line.c_str(), out);
    // Flushed after each line, so the log is current while the site runs.
    std::fflush(out);
}

}  // namespace site
