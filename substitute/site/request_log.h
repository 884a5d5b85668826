#pragma once

#include <cstdio>
#include <mutex>
#include <string>

namespace site {

// One line per request and per event, with a time stamp. Callers never pass a password, a form body or
// a query string; control characters are replaced so a line stays one line.
class RequestLog {
public:
    // An empty path logs to standard error.
    bool Open(const std::string& path);
    ~RequestLog();
    void Write(const std::string& text);

private:
    std::mutex m_mutex;
    std::FILE* m_file = nullptr;
};

}  // namespace site
