#pragma once

#include <QString>
#include <string>

class QLineEdit;

namespace framework {

// The program's bytes as the widgets show them: valid UTF-8 as itself, every other byte as the
// Windows-1252 character it was (text/windows_1252.h).
QString TextFromBytes(const std::string& bytes);
// What the player typed, as UTF-8.
std::string BytesFromText(const QString& text);
// The bytes a text was shown from when it still reads as they do, so a name shown from a file in the old
// code page goes back to that file; else the text itself.
std::string BytesShowingAs(const QString& text, const std::string& shownFrom);

// An edit field set from bytes keeps them beside its text, and gives them back while its text is still
// theirs.
void SetFieldBytes(QLineEdit& edit, const std::string& bytes);
std::string FieldBytes(const QLineEdit& edit);
// The bytes the field was last set from, whatever it shows now.
std::string FieldSetFrom(const QLineEdit& edit);

}  // namespace framework
