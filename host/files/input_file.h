// Reading the files the host is handed (panel files, resource scripts,
// bitmaps, modules): every one of them may be hostile. A file is read only when
// it is a regular file no larger than its kind allows; a directory, a device,
// a pipe or a socket is refused before it is read, and every failure is an
// error text naming the file, never an exception.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

enum class InputKind { panel, resource_script, bitmap, sound, module, pe_file };

// Largest file of each kind the host reads.
std::size_t input_size_limit(InputKind kind);
const char* input_kind_name(InputKind kind);

// True when `path` is a regular file within its kind's limit; `*error` otherwise
// ("<path>: is a directory", "<path>: is larger than 4 MiB (the limit for a panel file)").
bool check_input_file(const std::string& path, InputKind kind, std::string* error);

// Whether anything (file, directory, device...) is at `path`.
bool input_exists(const std::string& path);

// The whole file, or nothing and `*error`.
std::optional<std::vector<uint8_t>> read_input_file(const std::string& path, InputKind kind,
                                                    std::string* error);
std::optional<std::string> read_input_text(const std::string& path, InputKind kind,
                                           std::string* error);

// Text from a file made safe to show on a terminal: control characters, DEL,
// the C1 controls and bytes that are not UTF-8 become \xNN (tab, newline and
// carriage return \t, \n, \r); backslash stays as it is.
std::string printable(const std::string& text);

}  // namespace host
