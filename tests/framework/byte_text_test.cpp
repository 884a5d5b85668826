#include "framework/byte_text.h"

#include <gtest/gtest.h>

TEST(ByteText, EveryByteStringComesBackAsItWent) {
    const std::string cases[] = {
        "",
        "plain",
        "Gr\xc3\xbc\xc3\x9f"
        "e \xe4\xb8\xad \xf0\x9f\x98\x80",  // valid UTF-8
        "J\xf6rg",                          // Latin-1
        "\xff\xfe\x80\xc0\xaf",             // no text at all, an overlong form
        "\xed\xa0\x80",                     // an encoded surrogate
        "\xe2\x82",                         // cut short
        "\xef\x9c\x80\xef\x9d\xbf",         // the escape characters themselves
        std::string("nul\0inside", 10),
    };
    for (const std::string& bytes : cases) {
        EXPECT_EQ(framework::BytesFromText(framework::TextFromBytes(bytes)), bytes);
    }
}

TEST(ByteText, ValidTextShowsAsItself) {
    EXPECT_EQ(framework::TextFromBytes("Gr\xc3\xbc\xc3\x9f"
                                       "e"),
              QString::fromUtf8("Grüße"));
    EXPECT_EQ(framework::BytesFromText(QString::fromUtf8("中文")), "\xe4\xb8\xad\xe6\x96\x87");
}
