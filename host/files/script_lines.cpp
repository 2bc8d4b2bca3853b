/*
 * Reads script input line by line under a length bound and splits one command line into words.
 * ScriptLineReader takes bytes straight from the stream's buffer and counts each one; once a line
 * passes the limit it keeps only its first kLongLinePrefix bytes but still counts the full length,
 * which long_line_error reports.
 */
#include "host/files/script_lines.h"

#include <istream>
#include <streambuf>

#include "host/files/input_file.h"

namespace host {

ScriptLineReader::ScriptLineReader(std::istream& in, size_t limit) : in_(in), limit_(limit) {}

bool ScriptLineReader::next(ScriptLine* line) {
    line->text.clear();
    line->length = 0;
    line->too_long = false;
    std::streambuf* buf = in_.rdbuf();
    // A stream already at its end or in error gives false at once, so calls after the last line
    // keep returning false.
    if (buf == nullptr || !in_.good()) return false;
    bool any = false;
    for (;;) {
        // One character at a time: the stream hands out what it has without
        // waiting for more, so a script typed or piped in runs as it comes.
        int c = buf->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            in_.setstate(std::ios::eofbit);
            // A last line without a newline still counts as a line; nothing left gives false.
            return any;
        }
        any = true;
        ++bytes_read_;
        // The newline counts in bytes_read but not in the line's length.
        if (c == '\n') return true;
        ++line->length;
        if (line->too_long) continue;
        // The first byte past the limit cuts the text to kLongLinePrefix bytes and asks to free
        // the rest, so later bytes are only counted.
        if (line->length > limit_) {
            line->too_long = true;
            line->text.resize(std::min(line->text.size(), kLongLinePrefix));
            line->text.shrink_to_fit();
            continue;
        }
        line->text += char(c);
    }
}

std::optional<std::vector<std::string>> split_command_line(const std::string& line,
                                                           std::string* error) {
    std::vector<std::string> words;
    std::string word;
    bool in_word = false, quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\0') {
            // A word cut short here would name another file or number than the one written.
            *error = "a NUL byte at column " + std::to_string(i + 1) + ": a command holds none";
            return std::nullopt;
        }
        // Inside quotes every byte but '"' is kept; words continue across quotes, so a"b c"d is
        // the one word "ab cd".
        if (quoted) {
            if (c == '"')
                quoted = false;
            else
                word += c;
        } else if (c == '"') {
            // Setting in_word makes "" an empty word rather than nothing.
            quoted = true;
            in_word = true;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            if (in_word) words.push_back(word);
            word.clear();
            in_word = false;
        } else {
            word += c;
            in_word = true;
        }
    }
    if (quoted) {
        *error = "unclosed quote";
        return std::nullopt;
    }
    if (in_word) words.push_back(word);
    return words;
}

std::string long_line_error(const ScriptLine& line, size_t limit) {
    return "the line is " + std::to_string(line.length) + " bytes long, more than the " +
           std::to_string(limit) + " a command line may hold; it begins '" +
           printable(line.text.substr(0, kLongLinePrefix)) + "...'";
}

}  // namespace host
