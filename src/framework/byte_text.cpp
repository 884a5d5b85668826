#include "framework/byte_text.h"

#include <QByteArray>
#include <QLineEdit>
#include <QVariant>
#include <algorithm>
#include <string_view>

#include "text/windows_1252.h"

namespace framework {

namespace {

// The property of an edit field that holds the bytes it was last set from.
constexpr const char* kShownFrom = "orvelinShownFrom";

}  // namespace

QString TextFromBytes(const std::string& bytes) {
    // ASCII is itself in any reading, and a settings file of thousands of accounts would feel the
    // general conversion at start-up.
    if (std::all_of(bytes.begin(), bytes.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    const std::string utf8 = text::Utf8Text(bytes);
    QString shown;
    shown.reserve(static_cast<qsizetype>(utf8.size()));
    std::string_view rest(utf8);
    while (!rest.empty()) {
        char32_t code = 0;
        size_t length = text::Utf8SequenceAt(rest, code);
        shown += QString::fromUcs4(&code, 1);
        rest.remove_prefix(length);
    }
    return shown;
}

std::string BytesFromText(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<size_t>(text.size()));
    // An unpaired surrogate, which no one types, comes out as U+FFFD.
    for (char32_t c : text.toUcs4()) {
        text::AppendUtf8(bytes, c);
    }
    return bytes;
}

std::string BytesShowingAs(const QString& text, const std::string& shownFrom) {
    return TextFromBytes(shownFrom) == text ? shownFrom : BytesFromText(text);
}

void SetFieldBytes(QLineEdit& edit, const std::string& bytes) {
    edit.setProperty(kShownFrom, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    edit.setText(TextFromBytes(bytes));
}

std::string FieldSetFrom(const QLineEdit& edit) {
    return edit.property(kShownFrom).toByteArray().toStdString();
}

std::string FieldBytes(const QLineEdit& edit) { return BytesShowingAs(edit.text(), FieldSetFrom(edit)); }

}  // namespace framework
