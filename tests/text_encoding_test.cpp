// The host's text edges: module text (Windows-1252) to UTF-8, host text back to
// the module's code page, and the escaping of what is not text on the way out.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "host/files/text_encoding.h"

namespace {

using Cases = std::pair<std::string, std::string>;

TEST(TextEncoding, ModuleTextBecomesUtf8) {
    const Cases cases[] = {
        {"Flaps position light (25\xB0)", "Flaps position light (25\xC2\xB0)"},
        {"\x80 \x8A\x9F", "\xE2\x82\xAC \xC5\xA0\xC5\xB8"},      // euro sign, S and Y with diacritics
        {"\x85\x99", "\xE2\x80\xA6\xE2\x84\xA2"},                // ellipsis, trade mark
        {"\xA0\xE9\xFF", "\xC2\xA0\xC3\xA9\xC3\xBF"},            // Latin-1 half as it is
        {"a\x81" "b\x8D\x8F\x90\x9D", "a\\x81b\\x8D\\x8F\\x90\\x9D"},  // undefined in the code page
        {"tab\tnul", "tab\tnul"},                                // controls: the writers' business
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(host::utf8_from_windows1252(in), out) << out;
}

TEST(TextEncoding, ConversionIntoAStringReusesItsStorage) {
    std::string out;
    out.reserve(64);
    const char* storage = out.data();
    host::utf8_from_windows1252("0345.5", &out);
    EXPECT_EQ(out, "0345.5");
    host::utf8_from_windows1252("16\xB0", &out);
    EXPECT_EQ(out, "16\xC2\xB0");
    EXPECT_EQ(out.data(), storage);
}

TEST(TextEncoding, HostTextReachesTheModuleInItsCodePage) {
    const Cases cases[] = {
        {"D-IKOR", "D-IKOR"},
        {"M\xC3\xBCller \xE2\x82\xAC", "M\xFCller \x80"},
        {"\xC5\x93\xE2\x80\x94", "\x9C\x97"},
        {"\xD0\x96 \xF0\x9F\x98\x80", "? ?"},            // not in the code page
        {"\xC2\x81", "?"},                                 // a C1 control is no character of it
        {"\xB0 cut \xE2\x82", "\\xB0 cut \\xE2\\x82"},     // not UTF-8: escaped
        {std::string("a\0b", 3), "a?b"},                  // a NUL would end the module's text
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(host::windows1252_from_utf8(in), out) << out;
    // Every character the code page holds comes back unchanged.
    for (int byte = 0x20; byte < 0x100; ++byte) {
        if (byte == 0x7F || byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D)
            continue;
        std::string one(1, char(byte));
        EXPECT_EQ(host::windows1252_from_utf8(host::utf8_from_windows1252(one)), one) << byte;
    }
}

TEST(TextEncoding, OutputKeepsUtf8AndEscapesWhatIsNotText) {
    const Cases cases[] = {
        {"25\xC2\xB0 \xE2\x82\xAC \xF0\x9F\x98\x80", "25\xC2\xB0 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"line\tone\r\n", "line\tone\r\n"},
        {"esc\x1b[1m del\x7f", "esc\\x1B[1m del\\x7F"},
        {std::string("nul\0x", 5), "nul\\x00x"},
        {"c1 \xC2\x9B", "c1 \\xC2\\x9B"},
        // Every C1 control, the first and the last, is escaped; the no-break space after them is text.
        {"c1 first \xC2\x80 last \xC2\x9F nbsp \xC2\xA0", "c1 first \\xC2\\x80 last \\xC2\\x9F nbsp \xC2\xA0"},
        {"lone \xB0", "lone \\xB0"},
        {"cut \xE2\x82", "cut \\xE2\\x82"},
        {"overlong \xC0\xAF \xE0\x80\xAF", "overlong \\xC0\\xAF \\xE0\\x80\\xAF"},
        {"surrogate \xED\xA0\x80", "surrogate \\xED\\xA0\\x80"},
        {"beyond \xF4\x90\x80\x80 \xF5", "beyond \\xF4\\x90\\x80\\x80 \\xF5"},
        {"D-\\xB0", "D-\\xB0"},  // already escaped text stays as it is
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(host::escaped_text(in), out) << out;
}

}  // namespace
