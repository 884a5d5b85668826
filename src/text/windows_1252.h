#pragma once

#include <string>
#include <string_view>

// The program's strings hold bytes as its files and the player give them, from a system whose code page
// was Windows-1252. A run of valid UTF-8 is that text; every other byte is the Windows-1252 character it
// was there. The dialog shows and the browser receives that text, while the files keep their bytes.
namespace text {

// The text the bytes stand for, as UTF-8. Valid UTF-8 comes back unchanged, so the result is its own text.
std::string Utf8Text(std::string_view bytes);

// Whether the bytes are UTF-8 throughout: no overlong form, no surrogate, nothing past U+10FFFF, nothing
// cut short.
bool IsUtf8(std::string_view bytes);

// The character a byte of 0x80 to 0xFF stands for when it is no part of UTF-8. The five bytes that
// Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the C1 control of the same number,
// as Windows' own conversion makes them, so that no byte is lost.
char32_t Windows1252Character(unsigned char byte);

// The length of the valid UTF-8 sequence at the start of the bytes, with its code point; 0 when there is
// none.
size_t Utf8SequenceAt(std::string_view bytes, char32_t& code);

void AppendUtf8(std::string& out, char32_t code);

}  // namespace text
