// The reader of a run's script on any bytes: lines within the limit kept
// whole, longer ones counted with only their start kept, every byte read once;
// each line's words, and the number reader on each word: an error for a NUL
// or a malformed number, never a crash, a value out of its range or a number
// read from part of a word.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

#include "host/files/number_text.h"
#include "host/files/script_lines.h"

namespace {

void check_numbers(const std::string& word) {
    double number = 0;
    uint32_t whole = 0;
    if (!host::parse_token_value("token 61", false, word, &number, &whole)) {
        if (word.find('\0') != std::string::npos) __builtin_trap();
        if (!std::isfinite(number) && word != "nan" && word != "inf" && word != "-inf") __builtin_trap();
    }
    if (!host::parse_token_value("token 23", true, word, &number, &whole)) {
        if (word.empty() || word.find('\0') != std::string::npos) __builtin_trap();
    }
    if (auto v = host::parse_whole_in(word, -100000, 100000)) {
        if (*v < -100000 || *v > 100000) __builtin_trap();
        // Decimal unless written 0x: a leading zero does not make it octal.
        if (word.find_first_of("xX") == std::string::npos && std::to_string(*v) != word &&
            std::stoll(word) != *v)
            __builtin_trap();
    }
    double d = 0;
    if (host::parse_decimal(word, &d) == host::DecimalRead::ok && !std::isfinite(d)) __builtin_trap();
}

}  // namespace

// The first byte picks the line limit (small ones reach the long-line path);
// the rest is the script.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const size_t limit = data[0] == 0 ? host::kScriptLineLimit : size_t(data[0]);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::istringstream in(text);
    host::ScriptLineReader reader(in, limit);
    host::ScriptLine line;
    uint64_t seen = 0;
    size_t lines = 0;
    while (reader.next(&line)) {
        ++lines;
        if (line.too_long != (line.length > limit)) __builtin_trap();
        const uint64_t kept = line.too_long ? std::min<uint64_t>(host::kLongLinePrefix, limit) : line.length;
        if (line.text.size() != kept) __builtin_trap();
        if (text.compare(seen, line.text.size(), line.text) != 0) __builtin_trap();
        seen += line.length;
        if (seen < text.size()) {
            if (text[seen] != '\n') __builtin_trap();
            ++seen;
        }
        if (line.too_long) {
            if (host::long_line_error(line, limit).size() > 400) __builtin_trap();
            continue;
        }
        std::string error;
        auto words = host::split_command_line(line.text, &error);
        if (!words) {
            if (error.empty()) __builtin_trap();
            continue;
        }
        if (line.text.find('\0') != std::string::npos) __builtin_trap();
        for (const std::string& w : *words) {
            check_numbers(w);
            auto eq = w.find('=');
            if (eq != std::string::npos) check_numbers(w.substr(eq + 1));
        }
    }
    if (seen != text.size() || reader.bytes_read() != text.size()) __builtin_trap();
    if (lines > text.size() + 1) __builtin_trap();
    return 0;
}
