// Text crossing the host's edges. A module speaks single-byte Windows-1252
// (the flap lamp's "25°" is the byte 0xB0); the host works in UTF-8 and writes
// only well-formed UTF-8. Module text is converted once, where the host takes
// it; text the host hands to a module is converted back; text from files and
// scripts is escaped where it is written out.
#pragma once

#include <string>
#include <string_view>

namespace host {

// Windows-1252 text as UTF-8. The five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the text "\xNN"; every other byte is its
// character (control characters included: the writers escape those).
std::string utf8_from_windows1252(std::string_view text);
// The same into *out, reusing its storage (no allocation once it is large enough).
void utf8_from_windows1252(std::string_view text, std::string* out);

// UTF-8 text for a module: each character as its Windows-1252 byte, '?' for a
// character the code page does not hold, and the text "\xNN" for a byte that is
// not part of well-formed UTF-8. Round trip: utf8_from_windows1252 gives back
// every character the code page holds.
std::string windows1252_from_utf8(std::string_view text);

// Text as the host writes it: well-formed UTF-8 is kept; a byte that is not part
// of it, a control character other than tab, line feed and carriage return, DEL,
// and each byte of a C1 control (U+0080..U+009F) appear as "\xNN". The result is
// well-formed UTF-8 whatever the input.
std::string escaped_text(std::string_view text);

}  // namespace host
