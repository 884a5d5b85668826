#pragma once

#include <QString>
#include <string>

namespace framework {

// Text of the program's files goes into the widgets and back byte for byte, whatever it holds. Valid
// UTF-8 shows as itself; every other byte (and the few code points used for this) travels as a
// private-use character, U+F700 plus the byte, so an account name in an old code page is written back
// as it was read.
QString TextFromBytes(const std::string& bytes);
std::string BytesFromText(const QString& text);

}  // namespace framework
