/*
 * Turns bytes into a QString and back without loss. TextFromBytes decodes valid UTF-8 and gives
 * each remaining byte a code point from U+F700 to U+F7FF; BytesFromText reverses both. This works
 * because a real character in that range is escaped too, so an escape in the text has one meaning.
 */
#include "framework/byte_text.h"

#include <QList>

namespace framework {

namespace {

constexpr char32_t kEscapeBase = 0xF700;

bool IsEscape(char32_t c) { return c >= kEscapeBase && c <= kEscapeBase + 0xFF; }

// The code point of the valid UTF-8 sequence at bytes[i], with its length; 0 when there is none.
size_t DecodeOne(const std::string& bytes, size_t i, char32_t& code) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
    unsigned char b = byte(i);
    size_t length;
    // The smallest code point that needs this length. C0 80 decodes to 0, below 0x80, and is
    // refused, since it would be written back as the single byte 00.
    char32_t minimum;
    if (b < 0x80) {
        code = b;
        return 1;
    } else if ((b & 0xE0) == 0xC0) {
        length = 2, code = b & 0x1F, minimum = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        length = 3, code = b & 0x0F, minimum = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        length = 4, code = b & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end is not text: a final E9 becomes U+F7E9.
    if (i + length > bytes.size()) {
        return 0;
    }
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            return 0;
        }
        // Each following byte adds six bits: E2 82 AC gives 2, then 0x82, then 0x20AC.
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return 0;
    }
    return length;
}

void Append(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

QString TextFromBytes(const std::string& bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (size_t i = 0; i < bytes.size();) {
        char32_t code = 0;
        size_t length = DecodeOne(bytes, i, code);
        // Left as itself, U+F741 (EF 9D 81) would come back as the single byte 41; it becomes
        // U+F7EF, U+F79D, U+F781 instead.
        if (length == 0 || IsEscape(code)) {
            // Not text, or text that looks like an escape: each byte on its own.
            size_t count = length == 0 ? 1 : length;
            for (size_t k = 0; k < count; ++k) {
                text += QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(bytes[i + k])));
            }
            i += count;
            continue;
        }
        text += QString::fromUcs4(&code, 1);
        i += length;
    }
    return text;
}

std::string BytesFromText(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<size_t>(text.size()));
    // Surrogate pairs are joined first, so a character above U+FFFF reaches Append whole and gives
    // four bytes.
    for (char32_t c : text.toUcs4()) {
        if (IsEscape(c)) {
            bytes += static_cast<char>(c - kEscapeBase);
        } else {
            Append(bytes, c);
        }
    }
    return bytes;
}

}  // namespace framework
