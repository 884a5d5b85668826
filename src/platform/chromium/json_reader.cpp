#include "platform/chromium/json_reader.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace chromium {

namespace {

// Nesting deeper than any protocol message, so a hostile page cannot exhaust the stack.
constexpr int kDeepest = 200;

class Reader {
public:
    explicit Reader(std::string_view text) : m_at(text.data()), m_end(text.data() + text.size()) {}

    bool Document(nlohmann::json& value) {
        if (!Value(value, 0)) {
            return false;
        }
        SkipSpace();
        return m_at == m_end;
    }

private:
    void SkipSpace() {
        while (m_at < m_end && (*m_at == ' ' || *m_at == '\n' || *m_at == '\r' || *m_at == '\t')) {
            ++m_at;
        }
    }

    bool Literal(std::string_view word) {
        if (static_cast<std::size_t>(m_end - m_at) < word.size() || std::string_view(m_at, word.size()) != word) {
            return false;
        }
        m_at += word.size();
        return true;
    }

    bool Value(nlohmann::json& value, int depth) {
        SkipSpace();
        if (m_at == m_end || depth > kDeepest) {
            return false;
        }
        switch (*m_at) {
        case '{': return Object(value, depth);
        case '[': return Array(value, depth);
        case '"': {
            std::string text;
            if (!String(text)) {
                return false;
            }
            value = std::move(text);
            return true;
        }
        case 't': value = true; return Literal("true");
        case 'f': value = false; return Literal("false");
        case 'n': value = nullptr; return Literal("null");
        default: return Number(value);
        }
    }

    bool Object(nlohmann::json& value, int depth) {
        ++m_at;
        value = nlohmann::json::object();
        SkipSpace();
        if (m_at < m_end && *m_at == '}') {
            ++m_at;
            return true;
        }
        for (;;) {
            SkipSpace();
            std::string key;
            if (m_at == m_end || *m_at != '"' || !String(key)) {
                return false;
            }
            SkipSpace();
            if (m_at == m_end || *m_at != ':') {
                return false;
            }
            ++m_at;
            if (!Value(value[key], depth + 1)) {
                return false;
            }
            bool done = false;
            if (!AfterItem('}', done)) {
                return false;
            }
            if (done) {
                return true;
            }
        }
    }

    // After a member or an element: a ',' means more to come, the closer means done.
    bool AfterItem(char closer, bool& done) {
        SkipSpace();
        if (m_at == m_end) {
            return false;
        }
        if (*m_at == ',' || *m_at == closer) {
            done = *m_at == closer;
            ++m_at;
            return true;
        }
        return false;
    }

    bool Array(nlohmann::json& value, int depth) {
        ++m_at;
        value = nlohmann::json::array();
        SkipSpace();
        if (m_at < m_end && *m_at == ']') {
            ++m_at;
            return true;
        }
        for (;;) {
            value.push_back(nullptr);
            if (!Value(value.back(), depth + 1)) {
                return false;
            }
            bool done = false;
            if (!AfterItem(']', done)) {
                return false;
            }
            if (done) {
                return true;
            }
        }
    }

    bool Number(nlohmann::json& value) {
        const char* begin = m_at;
        bool integral = true;
        if (m_at < m_end && *m_at == '-') {
            ++m_at;
        }
        while (m_at < m_end && ((*m_at >= '0' && *m_at <= '9') || *m_at == '.' || *m_at == 'e' || *m_at == 'E' ||
                                *m_at == '+' || *m_at == '-')) {
            integral = integral && *m_at >= '0' && *m_at <= '9';
            ++m_at;
        }
        if (m_at == begin) {
            return false;
        }
        if (integral) {
            int64_t number = 0;
            auto [end, error] = std::from_chars(begin, m_at, number);
            if (error == std::errc() && end == m_at) {
                value = number;
                return true;
            }
        }
        std::string copy(begin, m_at);
        char* end = nullptr;
        double number = std::strtod(copy.c_str(), &end);
        if (end != copy.c_str() + copy.size()) {
            return false;
        }
        value = number;
        return true;
    }

    static void AppendUtf8(std::string& text, uint32_t code) {
        if (code < 0x80) {
            text.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            text.push_back(static_cast<char>(0xC0 | (code >> 6)));
            text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            text.push_back(static_cast<char>(0xE0 | (code >> 12)));
            text.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            text.push_back(static_cast<char>(0xF0 | (code >> 18)));
            text.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            text.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }

    bool Hex4(uint32_t& code) {
        if (m_end - m_at < 4) {
            return false;
        }
        code = 0;
        for (int i = 0; i < 4; ++i) {
            char c = *m_at++;
            code <<= 4;
            if (c >= '0' && c <= '9') {
                code |= static_cast<uint32_t>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                code |= static_cast<uint32_t>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                code |= static_cast<uint32_t>(c - 'A' + 10);
            } else {
                return false;
            }
        }
        return true;
    }

    bool String(std::string& text) {
        ++m_at;
        for (;;) {
            const char* run = m_at;
            while (m_at < m_end && *m_at != '"' && *m_at != '\\') {
                ++m_at;
            }
            text.append(run, m_at);
            if (m_at == m_end) {
                return false;
            }
            if (*m_at == '"') {
                ++m_at;
                return true;
            }
            ++m_at;
            if (m_at == m_end) {
                return false;
            }
            char escape = *m_at++;
            switch (escape) {
            case '"': text.push_back('"'); break;
            case '\\': text.push_back('\\'); break;
            case '/': text.push_back('/'); break;
            case 'b': text.push_back('\b'); break;
            case 'f': text.push_back('\f'); break;
            case 'n': text.push_back('\n'); break;
            case 'r': text.push_back('\r'); break;
            case 't': text.push_back('\t'); break;
            case 'u': {
                uint32_t code = 0;
                if (!Hex4(code)) {
                    return false;
                }
                if (code >= 0xD800 && code < 0xDC00) {
                    uint32_t low = 0;
                    const char* back = m_at;
                    if (m_end - m_at >= 6 && m_at[0] == '\\' && m_at[1] == 'u' && (m_at += 2, Hex4(low)) &&
                        low >= 0xDC00 && low < 0xE000) {
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    } else {
                        m_at = back;
                        code = 0xFFFD;
                    }
                } else if (code >= 0xDC00 && code < 0xE000) {
                    code = 0xFFFD;
                }
                AppendUtf8(text, code);
                break;
            }
            default: return false;
            }
        }
    }

    const char* m_at;
    const char* m_end;
};

}  // namespace

bool ReadJson(std::string_view text, nlohmann::json& value) {
    nlohmann::json read;
    if (!Reader(text).Document(read)) {
        return false;
    }
    value = std::move(read);
    return true;
}

}  // namespace chromium
