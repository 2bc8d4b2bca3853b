// find_option and the leading-number reader on any text: the result lies in the
// text, is the letter, and has no comment character before it.
#include <string.h>

#include <string>

#include "services/find_option.h"
#include "tests/fuzz/fuzz_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const char letter = static_cast<char>(data[0]);
    // Copied to a buffer of exactly its length and a null: ASan sees any read past it.
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const char* end = text.c_str() + strlen(text.c_str());
    size_t matches = 0;
    for (const char* p = find_option(text.c_str(), letter); p != nullptr;
         p = find_option(p + 1, letter)) {
        FUZZ_CHECK(p >= text.c_str() && p < end, "match outside the text");
        FUZZ_CHECK(*p == letter, "match is not the letter");
        FUZZ_CHECK(++matches <= text.size(), "more matches than characters");
        (void)option_integer(p + 1);
    }
    const char* first = find_option(text.c_str(), letter);
    if (first != nullptr)
        for (const char* q = text.c_str(); q < first; ++q)
            FUZZ_CHECK(*q != '/' && *q != '#' && *q != '\'', "comment before the match");
    (void)option_integer(text.c_str());
    return 0;
}
