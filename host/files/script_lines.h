// The lines of a scripted run, read with a bound: a line longer than the limit
// is not kept, only its length and its first bytes, so that no input (a file
// without a newline, a device that never ends a line) makes the reader hold
// more than one line's limit. Also the words of one command line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace host {

// The longest command line a run reads, without its newline.
inline constexpr size_t kScriptLineLimit = 64 * 1024;
// How much of a line over the limit an answer shows.
inline constexpr size_t kLongLinePrefix = 40;

struct ScriptLine {
    std::string text;     // the line without its newline; only its first kLongLinePrefix bytes when too long
    uint64_t length = 0;  // the whole line's length in bytes
    bool too_long = false;
};

class ScriptLineReader {
public:
    explicit ScriptLineReader(std::istream& in, size_t limit = kScriptLineLimit);
    // The next line, or false at the end of the input.
    bool next(ScriptLine* line);
    // Bytes taken from the input so far, newlines included.
    uint64_t bytes_read() const { return bytes_read_; }

private:
    std::istream& in_;
    size_t limit_;
    uint64_t bytes_read_ = 0;
};

// The words of a command line: blanks separate them, "double quotes" keep blanks
// inside one word. Null with `*error` for an unclosed quote or a NUL byte.
std::optional<std::vector<std::string>> split_command_line(const std::string& line,
                                                           std::string* error);

// The message that refuses a line over the limit, showing its first bytes.
std::string long_line_error(const ScriptLine& line, size_t limit = kScriptLineLimit);

}  // namespace host
