/*
 * Keeps a panel configuration as its exact lines, each with a stable id, its text and its own line
 * end, beside the PanelConfig parsed from the same bytes. Joining the lines gives back the bytes
 * read, so an unedited document saves byte for byte. Edits go through a Change that inserts lines
 * under fresh ids. changed() parses the edited lines again into a new document, so the config is
 * always read from the text it sits beside. PanelFile holds the document and the bytes last read
 * or written. It refuses to save over a file that changed since, and it writes through a temporary
 * file renamed over the target, optionally keeping the previous file as path.N.bak.
 */
#include "host/files/panel_document.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "host/files/input_file.h"
#include "host/files/plain_text.h"

namespace host {

namespace {

bool is_header(const std::string& line) {
    // Any line whose trimmed text starts with '[' ends a section here, even without the closing
    // ']' that the parser demands.
    std::string s = trim(line);
    return !s.empty() && s[0] == '[';
}

bool is_blank_or_comment(const std::string& line) {
    // Uses the same skipping rules as the parser: blank lines and lines starting with ';' or "//".
    std::string s = trim(line);
    return s.empty() || s[0] == ';' || s.rfind("//", 0) == 0;
}

std::string folder_of(const std::string& path) {
    // Only '/' separates folders here: "panel.cfg" lies in "." and "/panel.cfg" in "/".
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The lines of a text as the reader counts them: split after each LF, the CR
// before it kept apart; a text ending in LF has no empty line after it.
std::vector<DocumentLine> split_lines(const std::string& bytes, uint64_t* next_id) {
    std::vector<DocumentLine> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t lf = bytes.find('\n', start);
        DocumentLine line;
        // Ids are handed out in line order, and *next_id only grows, so no id repeats.
        line.id = (*next_id)++;
        if (lf == std::string::npos) {
            line.text = bytes.substr(start);
            start = bytes.size();
        } else {
            size_t end = lf;
            // A CR belongs to the line end only directly before the LF; anywhere else it stays in
            // the text. For example, "a\r\nb" gives "a" with end "\r\n", then "b" with an empty
            // end.
            if (end > start && bytes[end - 1] == '\r') --end;
            line.text = bytes.substr(start, end - start);
            line.end = bytes.substr(end, lf + 1 - end);
            start = lf + 1;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string join(const std::vector<DocumentLine>& lines) {
    std::string out;
    // Concatenating each text and end reproduces the original bytes exactly, including a last line
    // that has no break.
    for (const DocumentLine& l : lines) out += l.text + l.end;
    return out;
}

}  // namespace

std::string line_key(const std::string& line) {
    // The lowercase key of a key=value line. It is empty for blank, comment and header lines and
    // for lines without '=', so those never match a key search.
    std::string s = trim(line);
    if (s.empty() || s[0] == ';' || s[0] == '[' || s.rfind("//", 0) == 0) return {};
    auto eq = s.find('=');
    if (eq == std::string::npos) return {};
    return lower(trim(s.substr(0, eq)));
}

std::pair<std::string, std::string> split_key_line(const std::string& line) {
    // Splits a line into what comes before its value (the key, '=' and the blanks after it) and
    // the value without trailing white space. "size_mm = 640,480  " gives "size_mm = " and
    // "640,480". Without '=', the whole line is the first part.
    auto eq = line.find('=');
    if (eq == std::string::npos) return {line, {}};
    size_t v = eq + 1;
    while (v < line.size() && (line[v] == ' ' || line[v] == '\t')) ++v;
    size_t e = line.size();
    while (e > v && std::isspace(static_cast<unsigned char>(line[e - 1]))) --e;
    return {line.substr(0, v), line.substr(v, e - v)};
}

// ---- the document ---------------------------------------------------------------------------

PanelDocument PanelDocument::parse(const std::string& bytes, const std::string& path) {
    PanelDocument doc;
    // Parsing comes first, so malformed text throws PanelConfigError before any lines are kept.
    doc.config_ = parse_panel_config(bytes, path);
    doc.lines_ = split_lines(bytes, &doc.next_id_);
    return doc;
}

std::string PanelDocument::text() const { return join(lines_); }

PanelDocument PanelDocument::renamed(const std::string& path) const {
    PanelDocument doc = *this;
    // The lines and their ids stay; only the config is parsed again, so config.path and its
    // messages name the new path.
    doc.config_ = parse_panel_config(join(lines_), path);
    return doc;
}

std::string PanelDocument::newline() const {
    // The first line end found, for instance "\r\n" in a CRLF file; "\n" when no line has one.
    for (const DocumentLine& l : lines_)
        if (!l.end.empty()) return l.end;
    return "\n";
}

std::optional<size_t> PanelDocument::find_line(uint64_t id) const {
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].id == id) return i;
    return std::nullopt;
}

const PanelWindow* PanelDocument::window(int number) const {
    for (const PanelWindow& w : config_.windows)
        if (w.number == number) return &w;
    return nullptr;
}

const GaugeLine* PanelDocument::gauge(uint64_t line_id, const PanelWindow** in) const {
    auto index = find_line(line_id);
    if (!index) return nullptr;
    for (const PanelWindow& w : config_.windows)
        for (const GaugeLine& g : w.gauges)
            if (size_t(g.line - 1) == *index) {
                if (in != nullptr) *in = &w;
                return &g;
            }
    return nullptr;
}

std::pair<size_t, size_t> PanelDocument::section_lines(const PanelWindow& w) const {
    size_t begin = size_t(w.line - 1), end = begin + 1;
    while (end < lines_.size() && !is_header(lines_[end].text)) ++end;
    return {begin, end};
}

std::optional<std::pair<size_t, size_t>> PanelDocument::named_section(const std::string& lower_name) const {
    // lower_name must already be lowercase. Only the first section with that name is found, and
    // its header needs a closing ']'.
    for (size_t i = 0; i < lines_.size(); ++i) {
        std::string s = trim(lines_[i].text);
        if (s.size() < 2 || s[0] != '[' || s.back() != ']') continue;
        if (lower(trim(s.substr(1, s.size() - 2))) != lower_name) continue;
        size_t end = i + 1;
        while (end < lines_.size() && !is_header(lines_[end].text)) ++end;
        return std::make_pair(i, end);
    }
    return std::nullopt;
}

std::optional<size_t> PanelDocument::key_line(size_t begin, size_t end, const std::string& lower_key) const {
    // The first line in [begin, end) with that key; an end past the document is cut to its length.
    for (size_t i = begin; i < end && i < lines_.size(); ++i)
        if (line_key(lines_[i].text) == lower_key) return i;
    return std::nullopt;
}

size_t PanelDocument::last_content_line(size_t begin, size_t end) const {
    // When no content follows begin in the range, begin itself comes back, so inserting at the
    // result + 1 puts a line right after the section header.
    size_t last = begin;
    for (size_t i = begin; i < end && i < lines_.size(); ++i)
        if (!is_blank_or_comment(lines_[i].text)) last = i;
    return last;
}

uint64_t PanelDocument::Change::insert(size_t index, std::string text) {
    DocumentLine line;
    line.text = std::move(text);
    line.end = nl_;
    line.id = next_id_++;
    // An index past the end appends.
    index = std::min(index, lines_.size());
    // A last line without a line end gets one before a line goes after it.
    if (index == lines_.size() && !lines_.empty() && lines_.back().end.empty()) {
        lines_.back().end = nl_;
        // The new last line then takes no line end, which keeps the file without a final break:
        // lines "a\n" and "b" plus "c" become "a\n", "b" with the newline, and "c".
        line.end.clear();
    }
    lines_.insert(lines_.begin() + std::ptrdiff_t(index), std::move(line));
    // The id just given to the new line, for later find_line calls.
    return next_id_ - 1;
}

PanelDocument PanelDocument::changed(Change change) const {
    PanelDocument doc;
    // The edited lines are parsed under this document's path. A parse error throws and leaves this
    // document as it was.
    doc.config_ = parse_panel_config(join(change.lines_), config_.path);
    doc.lines_ = std::move(change.lines_);
    // The id counter carries over, so later inserts keep ids unique.
    doc.next_id_ = change.next_id_;
    return doc;
}

// ---- writing the file -----------------------------------------------------------------------

std::string check_panel_file_name(const std::string& name) {
    // Returns the first rule the name breaks, or empty text when it passes them all. The .cfg
    // check ignores case, so "Panel2.CFG" passes.
    if (name.empty()) return "the new file needs a name";
    if (name.size() > 128) return "a file name of at most 128 bytes";
    if (name.find_first_of("/\\:") != std::string::npos) return "a plain file name in the panel's folder, without a folder";
    if (name[0] == '.') return "a file name that does not begin with '.'";
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|')
            return "a file name of letters, digits and plain signs";
    if (name.size() < 5 || lower(name.substr(name.size() - 4)) != ".cfg") return "a file name ending in .cfg";
    return {};
}

#if !defined(_WIN32)

bool write_file_atomically(const std::string& path, const std::string& bytes, std::string* backup,
                           std::string* error) {
    // The message comes from errno, so each failure path restores errno after its own cleanup
    // calls before calling this.
    auto fail = [&](const std::string& what) {
        *error = what + ": " + std::strerror(errno);
        return false;
    };
    const std::string folder = folder_of(path);
    std::string name = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    // The temporary file sits in the target's folder under a hidden name, so the final rename
    // stays within one file system. mkstemp replaces the Xs to make a fresh name.
    std::string temp = folder + "/." + name + ".XXXXXX";
    std::vector<char> buffer(temp.begin(), temp.end());
    buffer.push_back('\0');
    int fd = mkstemp(buffer.data());
    if (fd < 0) return fail("cannot make a temporary file in " + folder);
    temp = buffer.data();
    struct stat old {};
    const bool existed = ::stat(path.c_str(), &old) == 0;
    // The existing file's permission bits, set-id and sticky bits included, pass to the new file;
    // if fchmod fails, the temporary file keeps its own mode.
    if (existed) (void)fchmod(fd, old.st_mode & 07777);
    size_t done = 0;
    // Loops until every byte is written: a short write continues from where it stopped, and EINTR
    // retries.
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            int saved = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            errno = saved;
            return fail("cannot write " + temp);
        }
        done += size_t(n);
    }
    // The bytes are flushed to disk before the rename puts them under the target's name.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
        return fail("cannot write " + temp);
    }
    if (backup != nullptr && existed) {
        // The previous file stays under a name of its own (a second link to it),
        // so the panel file is never missing: the rename then replaces it at once.
        backup->clear();
        // Tries path.1.bak, path.2.bak and so on, and takes the first free name; the loop stops as
        // soon as a backup exists.
        for (int n = 1; n <= 100000 && backup->empty(); ++n) {
            std::string candidate = path + "." + std::to_string(n) + ".bak";
            if (::link(path.c_str(), candidate.c_str()) == 0) {
                *backup = candidate;
            } else if (errno != EEXIST) {
                // A file system without links: a copy.
                std::ifstream in(path, std::ios::binary);
                // O_EXCL keeps the copy from overwriting an existing backup; a name taken in the
                // meantime moves on to the next number.
                int out = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
                if (out < 0 && errno == EEXIST) continue;
                std::string old_bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                bool ok = out >= 0 && in &&
                          ::write(out, old_bytes.data(), old_bytes.size()) == ssize_t(old_bytes.size());
                if (out >= 0) ok = ::close(out) == 0 && ok;
                if (!ok) {
                    int saved = errno;
                    ::unlink(temp.c_str());
                    if (out >= 0) ::unlink(candidate.c_str());
                    errno = saved;
                    return fail("cannot keep the previous file as " + candidate);
                }
                *backup = candidate;
            }
        }
        // When all 100000 names are taken, nothing is written and the target stays as it was.
        if (backup->empty()) {
            ::unlink(temp.c_str());
            errno = EEXIST;
            return fail("no free backup name beside " + path);
        }
    }
    // rename replaces the target in one step, so readers see either the old file or the new one.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
        return fail("cannot rename " + temp + " to " + path);
    }
    // Flushing the folder makes the rename itself durable; a failure here is ignored, because the
    // file is already in place.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
    return true;
}

#else

bool write_file_atomically(const std::string& path, const std::string& bytes, std::string* backup,
                           std::string* error) {
    namespace fs = std::filesystem;
    // Here the temporary file has the fixed name path.new and is overwritten if present. Nothing
    // is flushed to disk, and the backup is always a copy.
    std::error_code ec;
    const std::string temp = path + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out.flush()) {
            *error = "cannot write " + temp;
            fs::remove(temp, ec);
            return false;
        }
    }
    if (backup != nullptr && fs::exists(path, ec)) {
        backup->clear();
        for (int n = 1; n <= 100000 && backup->empty(); ++n) {
            std::string candidate = path + "." + std::to_string(n) + ".bak";
            // Taken names are passed over; copy_file with default options also fails rather than
            // overwrite an existing file.
            if (fs::exists(candidate, ec)) continue;
            if (!fs::copy_file(path, candidate, ec)) {
                *error = "cannot keep the previous file as " + candidate;
                fs::remove(temp, ec);
                return false;
            }
            *backup = candidate;
        }
    }
    // std::filesystem::rename replaces an existing target file.
    fs::rename(temp, path, ec);
    if (ec) {
        *error = "cannot rename " + temp + " to " + path + ": " + ec.message();
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

#endif

PanelFile PanelFile::open(const std::string& path) {
    std::string error;
    auto bytes = read_input_text(path, InputKind::panel, &error);
    // An unreadable file throws, and parsing may throw as well.
    if (!bytes) throw PanelConfigError("cannot read panel configuration " + error);
    PanelFile f;
    f.document_ = PanelDocument::parse(*bytes, path);
    f.path_ = path;
    // The exact bytes read, which changed_on_disk compares against before a save.
    f.on_disk_ = *bytes;
    return f;
}

bool PanelFile::changed_on_disk() const {
    std::string error;
    auto bytes = read_input_text(path_, InputKind::panel, &error);
    // A file that can no longer be read counts as changed.
    return !bytes || *bytes != on_disk_;
}

SaveOutcome PanelFile::write(const PanelDocument& doc, const std::string& path, bool keep_previous) {
    SaveOutcome out;
    std::string error, backup;
    const std::string bytes = doc.text();
    // Nothing in this PanelFile changes unless the write succeeded.
    if (!write_file_atomically(path, bytes, keep_previous ? &backup : nullptr, &error)) {
        out.kind = SaveOutcome::Kind::failed;
        out.message = "not saved: " + error;
        return out;
    }
    // From here the file on disk is the saved document, so the next save compares against these
    // bytes at this path.
    on_disk_ = bytes;
    path_ = path;
    document_ = doc;
    out.kind = SaveOutcome::Kind::saved;
    out.path = path;
    out.backup = backup;
    out.message = "saved " + path + (backup.empty() ? "" : " (the previous file kept as " + backup + ")");
    return out;
}

SaveOutcome PanelFile::save(const PanelDocument& doc) {
    // Refuses to overwrite edits made outside this program; when the save goes ahead, the previous
    // file is kept as a backup.
    if (changed_on_disk()) {
        SaveOutcome out;
        out.kind = SaveOutcome::Kind::changed_on_disk;
        out.path = path_;
        out.message = path_ + " changed on disk since it was read: reload it, or save as a new file";
        return out;
    }
    return write(doc, path_, true);
}

SaveOutcome PanelFile::save_as(const PanelDocument& doc, const std::string& name) {
    SaveOutcome out;
    std::string why = check_panel_file_name(name);
    if (!why.empty()) {
        out.message = "not saved: " + why;
        return out;
    }
    // The new file goes in the current file's folder, and an existing name is refused rather than
    // overwritten.
    std::string target = folder_of(path_) + "/" + name;
    if (input_exists(target)) {
        out.message = "not saved: " + name + " is there already; choose a new name";
        return out;
    }
    // The new file's own name in the configuration read from it.
    return write(doc.renamed(target), target, false);
}

const PanelDocument& PanelFile::reload() {
    // open may throw. *this is replaced only after open succeeds, so a failed reload leaves the
    // current document in place.
    PanelFile fresh = open(path_);
    *this = std::move(fresh);
    return document_;
}

}  // namespace host
