#include "text/windows_1252.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// 0x80 to 0x9F as Windows-1252 has them, written out from its published table; the five it leaves
// undefined are the C1 controls of the same number.
const char* const kHighRow[32] = {
    "€",      "\u0081", "‚", "ƒ", "„", "…", "†", "‡", "ˆ", "‰", "Š", "‹", "Œ", "\u008d", "Ž", "\u008f",
    "\u0090", "‘",      "’", "“", "”", "•", "–", "—", "˜", "™", "š", "›", "œ", "\u009d", "ž", "Ÿ",
};

TEST(Windows1252, EveryByteThatIsNoUtf8IsItsWindows1252Character) {
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        // From 0xA0 on the character is U+00A0 to U+00FF, two bytes of UTF-8.
        const std::string expected = byte < 0xA0 ? std::string(kHighRow[byte - 0x80])
                                                 : std::string{static_cast<char>(0xC0 | (byte >> 6)),
                                                               static_cast<char>(0x80 | (byte & 0x3F))};
        const std::string alone(1, static_cast<char>(byte));
        EXPECT_EQ(text::Utf8Text(alone), expected) << std::hex << byte;
        EXPECT_EQ(text::Utf8Text("x" + alone + "y"), "x" + expected + "y") << std::hex << byte;
    }
}

// Sequences that are no UTF-8 are read byte by byte, so what follows one that is cut short is itself;
// valid UTF-8 around them stays as it is.
TEST(Windows1252, ByteSequencesThatAreNoUtf8AreReadByteByByte) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        {"valid UTF-8",
         "Gr\xc3\xbc\xc3\x9f"
         "e \xe4\xb8\xad \xf0\x9f\x98\x80",
         "Grüße 中 😀"},
        {"a name of the old code page", "Jos\xe9", "José"},
        {"both in one", "Jos\xe9 Jos\xc3\xa9", "José José"},
        {"cut short at the end", "\xe2\x82", "â‚"},
        {"cut short before ASCII", "\xe2\x82x", "â‚x"},
        {"four bytes cut to three", "\xf0\x9f\x98", "ðŸ˜"},
        {"a lead byte alone", "\xc3", "Ã"},
        {"a continuation byte alone", "\xa9", "©"},
        {"cut short before a valid sequence", "\xe2\xc3\xa9", "âé"},
        {"overlong slash, two bytes", "\xc0\xaf", "À¯"},
        {"overlong slash, three bytes", "\xe0\x80\xaf", "à€¯"},
        {"overlong NUL", "\xc0\x80", "À€"},
        {"an encoded surrogate", "\xed\xa0\x80", "í\u00a0€"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", "ô\u0090€€"},
        {"no lead byte at all", "\xf8\x88\x80\x80\x80", "øˆ€€€"},
        {"an embedded NUL", std::string("a\0\xe9", 3), std::string("a\0é", 4)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text::Utf8Text(c.bytes), c.text) << c.what;
        EXPECT_EQ(text::IsUtf8(c.bytes), c.bytes == c.text) << c.what;
    }
}

// Whatever the bytes, the text is UTF-8 and is its own text, so converting twice does no harm.
TEST(Windows1252, TheTextOfAnyBytesIsUtf8AndItsOwnText) {
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            for (const std::string& bytes :
                 {std::string{static_cast<char>(a), static_cast<char>(b)},
                  std::string{static_cast<char>(a), static_cast<char>(b), '\x80'},
                  std::string{'\xe2', static_cast<char>(a), static_cast<char>(b)}}) {
                const std::string once = text::Utf8Text(bytes);
                ASSERT_TRUE(text::IsUtf8(once)) << std::hex << a << " " << b;
                ASSERT_EQ(text::Utf8Text(once), once) << std::hex << a << " " << b;
            }
        }
    }
}

}  // namespace
