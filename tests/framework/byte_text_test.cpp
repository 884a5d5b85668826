#include "framework/byte_text.h"

#include <gtest/gtest.h>

#include <QLineEdit>

namespace {

// Bytes of files from the old code page, and UTF-8, as the dialog shows them.
TEST(ByteText, ShowsUtf8AsItselfAndEveryOtherByteAsItsWindows1252Character) {
    struct Case {
        std::string bytes;
        std::string shown;  // UTF-8
    };
    const Case cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"Jos\xe9", "José"},
        {"\x80\x8a\x9f", "€ŠŸ"},
        {"\x81\x8d\x8f\x90\x9d", "\u0081\u008d\u008f\u0090\u009d"},  // undefined there: the C1 controls
        {"Gr\xc3\xbc\xc3\x9f"
         "e \xf0\x9f\x98\x80",
         "Grüße 😀"},
        {"\xe2\x82", "â‚"},          // cut short
        {"\xc0\xaf", "À¯"},          // overlong
        {"\xef\x9c\x80", "\uf700"},  // a private-use character is text like any other
        {std::string("nul\0inside", 10), std::string("nul\0inside", 10)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(framework::TextFromBytes(c.bytes),
                  QString::fromUtf8(c.shown.data(), static_cast<qsizetype>(c.shown.size())))
            << c.shown;
    }
    EXPECT_EQ(framework::BytesFromText(QString::fromUtf8("José 中文")),
              "Jos\xc3\xa9 \xe4\xb8\xad\xe6\x96\x87");
}

// An edit field set from a name in the old code page gives that name back, byte for byte, while it shows
// it; once the player changes it, it gives what the player typed, as UTF-8.
TEST(ByteText, AFieldGivesBackTheBytesItWasSetFromUntilItsTextChanges) {
    QLineEdit edit;
    const std::string cases[] = {
        "Jos\xe9",     "\x80\x81\x9f\xa0\xff", "\xe2\x82", "\xc0\xaf\xe0\x80\xaf", "\xed\xa0\x80",
        "Jos\xc3\xa9", std::string("a\0b", 3),
    };
    for (const std::string& bytes : cases) {
        framework::SetFieldBytes(edit, bytes);
        EXPECT_EQ(framework::FieldBytes(edit), bytes);
        edit.setText(edit.text() + "!");
        EXPECT_EQ(framework::FieldBytes(edit), framework::BytesFromText(edit.text()));
        // Typed back to what it showed, it is that name again.
        edit.setText(edit.text().chopped(1));
        EXPECT_EQ(framework::FieldBytes(edit), bytes);
    }
    edit.setText(QString::fromUtf8("typed é"));
    framework::SetFieldBytes(edit, "");
    EXPECT_EQ(framework::FieldBytes(edit), "");
}

}  // namespace
