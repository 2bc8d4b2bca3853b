#include "host/files/text_encoding.h"

#include <cstdint>
#include <cstdio>

namespace host {

namespace {

// Windows-1252 at 0x80..0x9F (0: the byte is undefined); the rest of the upper
// half is Latin-1, the byte's own code point.
constexpr uint16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};
static_assert(sizeof(kCp1252High) / sizeof(kCp1252High[0]) == 0xA0 - 0x80);

void append_escape(std::string* out, unsigned char byte) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02X", byte);
    *out += buf;
}

void append_utf8(std::string* out, uint32_t cp) {
    if (cp < 0x80) {
        *out += char(cp);
    } else if (cp < 0x800) {
        *out += char(0xC0 | (cp >> 6));
        *out += char(0x80 | (cp & 0x3F));
    } else {
        *out += char(0xE0 | (cp >> 12));
        *out += char(0x80 | ((cp >> 6) & 0x3F));
        *out += char(0x80 | (cp & 0x3F));
    }
}

// The length of the well-formed UTF-8 sequence at text[i] (no overlong form, no
// surrogate, nothing above U+10FFFF) and its code point; 0 when there is none.
size_t utf8_sequence(std::string_view text, size_t i, uint32_t* cp) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
        *cp = c;
        return 1;
    }
    const size_t len = c >= 0xF0 ? (c <= 0xF4 ? 4 : 0) : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (len == 0 || i + len > text.size()) return 0;
    uint32_t v = c & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        v = (v << 6) | (b & 0x3F);
    }
    if (len == 3 && (v < 0x800 || (v >= 0xD800 && v <= 0xDFFF))) return 0;
    if (len == 4 && (v < 0x10000 || v > 0x10FFFF)) return 0;
    *cp = v;
    return len;
}

// The Windows-1252 byte of a code point, or 0 when the code page has none.
unsigned char windows1252_byte(uint32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<unsigned char>(cp);
    for (unsigned i = 0; i < 32; ++i)
        if (kCp1252High[i] != 0 && kCp1252High[i] == cp) return static_cast<unsigned char>(0x80 + i);
    return 0;
}

}  // namespace

void utf8_from_windows1252(std::string_view text, std::string* out) {
    out->clear();
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80 && c < 0xA0) {
            if (kCp1252High[c - 0x80] == 0)
                append_escape(out, c);
            else
                append_utf8(out, kCp1252High[c - 0x80]);
        } else {
            append_utf8(out, c);
        }
    }
}

std::string utf8_from_windows1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    utf8_from_windows1252(text, &out);
    return out;
}

std::string windows1252_from_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = 0;
        const size_t len = utf8_sequence(text, i, &cp);
        if (len == 0) {
            append_escape(&out, static_cast<unsigned char>(text[i]));
            ++i;
            continue;
        }
        // NUL is text's end for a module; U+0000 inside the text is not passed on.
        const unsigned char byte = windows1252_byte(cp);
        out += cp == 0 ? '?' : byte != 0 ? char(byte) : '?';
        i += len;
    }
    return out;
}

std::string escaped_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = 0;
        const size_t len = utf8_sequence(text, i, &cp);
        const bool line_control = cp == '\t' || cp == '\n' || cp == '\r';
        const bool control = cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F);
        if (len == 0 || (control && !line_control)) {
            // Not text: each byte of it on its own.
            const size_t n = len == 0 ? 1 : len;
            for (size_t k = 0; k < n; ++k) append_escape(&out, static_cast<unsigned char>(text[i + k]));
            i += n;
            continue;
        }
        out.append(text, i, len);
        i += len;
    }
    return out;
}

}  // namespace host
