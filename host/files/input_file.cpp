/*
 * Reads the files the host is given into memory under a size limit for each kind of input, and
 * builds the error texts for refusals. check_input_file and read_input_file each have a Windows
 * version (std::filesystem and ifstream) and a POSIX version (stat, open and read). The POSIX
 * reader checks type and size on the opened descriptor. The Windows reader checks by path before
 * opening, then enforces the limit again while reading. Refusals go through refuse, which writes
 * '<path>: <reason>' into the optional error; printable escapes file text for a terminal.
 */
#include "host/files/input_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#if defined(_WIN32)
#include <filesystem>
#include <fstream>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace host {

namespace {

constexpr std::size_t MiB = std::size_t(1) << 20;

// Whole mebibytes are shown as such, so the 4 MiB panel limit reads '4 MiB'; any other size is
// given in bytes.
std::string size_text(std::size_t bytes) {
    if (bytes % MiB == 0) return std::to_string(bytes / MiB) + " MiB";
    return std::to_string(bytes) + " bytes";
}

// Returns false so a check can refuse and return in one statement; error may be null.
bool refuse(std::string* error, const std::string& path, const std::string& why) {
    if (error != nullptr) *error = path + ": " + why;
    return false;
}

std::string too_large(InputKind kind) {
    return std::string("is larger than ") + size_text(input_size_limit(kind)) + " (the limit for " +
           input_kind_name(kind) + ")";
}

#if !defined(_WIN32)
// Gives the refusal reason for a file that is not regular; a type not matched here falls to the
// generic text.
const char* file_type_name(mode_t mode) {
    if (S_ISDIR(mode)) return "is a directory";
    if (S_ISFIFO(mode)) return "is a pipe";
    if (S_ISCHR(mode)) return "is a character device";
    if (S_ISBLK(mode)) return "is a block device";
    if (S_ISSOCK(mode)) return "is a socket";
    return "is not a regular file";
}

// A descriptor closed on every way out.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) close(fd);
    }
};
#endif

}  // namespace

// The final return of 0 covers a value outside the listed enumerators, and it admits only empty
// files.
std::size_t input_size_limit(InputKind kind) {
    switch (kind) {
    case InputKind::panel: return 4 * MiB;
    case InputKind::resource_script: return 1 * MiB;
    case InputKind::bitmap: return 64 * MiB;  // 4096 x 4096 at 24 bits, with headers
    case InputKind::sound: return 16 * MiB;
    case InputKind::module: return 256 * MiB;
    case InputKind::pe_file: return 256 * MiB;
    }
    return 0;
}

const char* input_kind_name(InputKind kind) {
    switch (kind) {
    case InputKind::panel: return "a panel file";
    case InputKind::resource_script: return "a resource script";
    case InputKind::bitmap: return "a bitmap";
    case InputKind::sound: return "a sound";
    case InputKind::module: return "a module";
    case InputKind::pe_file: return "a PE file";
    }
    return "a file";
}

#if defined(_WIN32)

bool input_exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// Filesystem errors come back through ec rather than as exceptions, and their message becomes the
// refusal reason.
bool check_input_file(const std::string& path, InputKind kind, std::string* error) {
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    if (ec) return refuse(error, path, ec.message());
    if (std::filesystem::is_directory(status)) return refuse(error, path, "is a directory");
    if (!std::filesystem::is_regular_file(status)) return refuse(error, path, "is not a regular file");
    auto size = std::filesystem::file_size(path, ec);
    if (ec) return refuse(error, path, ec.message());
    if (size > input_size_limit(kind)) return refuse(error, path, too_large(kind));
    return true;
}

std::optional<std::vector<uint8_t>> read_input_file(const std::string& path, InputKind kind,
                                                    std::string* error) {
    if (!check_input_file(path, kind, error)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        refuse(error, path, "cannot be opened");
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    const std::size_t limit = input_size_limit(kind);
    char chunk[65536];
    // read fails on the last, short chunk but still sets gcount, so the condition takes that chunk
    // too; the loop ends when a read brings nothing. The limit is rechecked for each chunk because
    // the file may have grown since check_input_file looked at it.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        if (bytes.size() + std::size_t(in.gcount()) > limit) {
            refuse(error, path, too_large(kind));
            return std::nullopt;
        }
        bytes.insert(bytes.end(), chunk, chunk + in.gcount());
    }
    // bad() marks a real read failure, as distinct from the end-of-file and fail bits that end
    // every loop.
    if (in.bad()) {
        refuse(error, path, "read error");
        return std::nullopt;
    }
    return bytes;
}

#else

bool input_exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// stat follows symbolic links, so a link to a regular file passes, and a link to a directory is
// refused as a directory.
bool check_input_file(const std::string& path, InputKind kind, std::string* error) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return refuse(error, path, std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return refuse(error, path, file_type_name(st.st_mode));
    if (std::uintmax_t(st.st_size) > input_size_limit(kind)) return refuse(error, path, too_large(kind));
    return true;
}

std::optional<std::vector<uint8_t>> read_input_file(const std::string& path, InputKind kind,
                                                    std::string* error) {
    // Opened without waiting (a pipe would block the open), then checked on the
    // descriptor itself, so a file swapped after a check is still caught.
    Fd file{open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    // O_CLOEXEC keeps the descriptor out of child processes, and O_NOCTTY stops a terminal from
    // becoming the controlling one.
    if (file.fd < 0) {
        refuse(error, path, std::strerror(errno));
        return std::nullopt;
    }
    struct stat st {};
    if (fstat(file.fd, &st) != 0) {
        refuse(error, path, std::strerror(errno));
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        refuse(error, path, file_type_name(st.st_mode));
        return std::nullopt;
    }
    const std::size_t limit = input_size_limit(kind);
    if (std::uintmax_t(st.st_size) > limit) {
        refuse(error, path, too_large(kind));
        return std::nullopt;
    }
    // The buffer starts at the size fstat reported, so an unchanged file is read without growing
    // it. A reported size of 0 still reads, because the buffer grows in the loop.
    std::vector<uint8_t> bytes(std::size_t(st.st_size));
    std::size_t have = 0;
    for (;;) {
        // One byte more than the limit is asked for, to see a file that grew.
        if (have == bytes.size()) bytes.resize(std::min(limit + 1, bytes.size() + 4096));
        ssize_t n = read(file.fd, bytes.data() + have, bytes.size() - have);
        // A read interrupted by a signal before any data arrived is retried.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            refuse(error, path, std::strerror(errno));
            return std::nullopt;
        }
        // End of file. If the file shrank since fstat, the unused tail is cut off by the resize
        // below.
        if (n == 0) break;
        have += std::size_t(n);
        // With the 4 MiB panel limit, a full 4 MiB buffer grows to limit + 1. One extra byte from
        // a file that grew lands here and is refused, while a read of 0 ends the loop normally.
        if (have > limit) {
            refuse(error, path, too_large(kind));
            return std::nullopt;
        }
    }
    bytes.resize(have);
    return bytes;
}

#endif

// The bytes are copied as they are, NULs and invalid UTF-8 included; printable is what makes such
// text fit for display.
std::optional<std::string> read_input_text(const std::string& path, InputKind kind,
                                           std::string* error) {
    auto bytes = read_input_file(path, kind, error);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

std::string printable(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    auto escape = [&out](unsigned char c) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\x%02X", c);
        out += buf;
    };
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        unsigned char c = s[i];
        if (c == '\t') { out += "\\t"; ++i; continue; }
        if (c == '\n') { out += "\\n"; ++i; continue; }
        if (c == '\r') { out += "\\r"; ++i; continue; }
        if (c < 0x20 || c == 0x7F) { escape(c); ++i; continue; }
        if (c < 0x80) { out += char(c); ++i; continue; }
        // A well-formed UTF-8 sequence (no overlong form, no surrogate, no C1
        // control) is kept; any other byte is escaped on its own.
        std::size_t len = c >= 0xF0 ? (c <= 0xF4 ? 4 : 0) : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
        // Lead bytes 0xC2 to 0xDF give two bytes, 0xE0 to 0xEF three, and 0xF0 to 0xF4 four. Bytes
        // 0x80 to 0xC1 (continuation bytes and the overlong leads 0xC0 and 0xC1) and 0xF5 upward
        // give 0 and are escaped.
        bool ok = len != 0 && i + len <= n;
        // 0x7F >> len keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07
        // for four. For C3 A9 the code point is (0x03 << 6) | 0x29 = 0xE9, which is kept.
        uint32_t cp = ok ? (c & (0x7F >> len)) : 0;
        for (std::size_t k = 1; ok && k < len; ++k) {
            ok = (s[i + k] & 0xC0) == 0x80;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if (ok) {
            // Overlong three- and four-byte forms, surrogates and values past 0x10FFFF fail here.
            // The C1 range 0x80 to 0x9F is only reachable with two bytes, so C2 80 is escaped: C2
            // first, then 80 on its own.
            ok = !(len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) &&
                 !(len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) && !(cp >= 0x80 && cp <= 0x9F);
        }
        if (!ok) { escape(c); ++i; continue; }
        out.append(text, i, len);
        i += len;
    }
    return out;
}

}  // namespace host
