// A panel file as the editor holds it: every line it read, byte for byte
// (comments, keys it does not know, sections, key order, case, blank lines,
// each line's own end, CR LF or LF), beside what the reader made of it. An edit
// replaces, adds or removes whole lines and nothing else, so the text of a
// document that was not edited is the text it was read from.
//
// Saving (PanelFile) writes the whole text to a temporary file in the panel's
// folder and renames it over the panel file, after keeping the file that was
// there as a numbered backup beside it; it refuses to overwrite a file that
// changed on disk since it was read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/files/panel_config.h"

namespace host {

struct DocumentLine {
    std::string text;  // without its line end
    std::string end;   // "\n", "\r\n", or "" for a last line without one
    uint64_t id = 0;   // stays with the line while it lives (undo brings it back with it)
};

class PanelDocument {
public:
    // Throws PanelConfigError ("path:line: ...") as the reader does.
    static PanelDocument parse(const std::string& bytes, const std::string& path);

    std::string text() const;
    // The same lines read as the file at `path` (save as).
    PanelDocument renamed(const std::string& path) const;
    const PanelConfig& config() const { return config_; }
    const std::vector<DocumentLine>& lines() const { return lines_; }
    const std::string& path() const { return config_.path; }

    // The line end new lines get: the first line's, else LF.
    std::string newline() const;
    // The index of the line with this id, if it is still there.
    std::optional<size_t> find_line(uint64_t id) const;
    // The window [WindowNN] (or [VcockpitNN], kVcockpitNumberBase + NN), if there is one.
    const PanelWindow* window(int number) const;
    // A gauge line by its line id: the window and the line as read; null when gone.
    const GaugeLine* gauge(uint64_t line_id, const PanelWindow** in = nullptr) const;
    uint64_t line_id_at(int line_number) const { return lines_.at(size_t(line_number - 1)).id; }

    // The lines of section [WindowNN]/[VcockpitNN]: header index and one past its
    // last line (the next header, or the end).
    std::pair<size_t, size_t> section_lines(const PanelWindow& w) const;
    // The lines of a section by its name, without brackets, any case ("window titles").
    std::optional<std::pair<size_t, size_t>> named_section(const std::string& lower_name) const;
    // The line of key `lower_key` within [begin, end), if any.
    std::optional<size_t> key_line(size_t begin, size_t end, const std::string& lower_key) const;
    // The last line of a section that is neither blank nor a comment (the header at least).
    size_t last_content_line(size_t begin, size_t end) const;

    // One change of lines, applied together: the new text must read, or nothing
    // changes and the reader's message is thrown (PanelConfigError).
    class Change {
    public:
        explicit Change(const PanelDocument& from) : lines_(from.lines_), next_id_(from.next_id_), nl_(from.newline()) {}
        void replace(size_t index, std::string text) { lines_.at(index).text = std::move(text); }
        // A new line before `index` (lines().size(): at the end); its id.
        uint64_t insert(size_t index, std::string text);
        void erase(size_t index) { lines_.erase(lines_.begin() + std::ptrdiff_t(index)); }
        void swap_text(size_t a, size_t b) { std::swap(lines_.at(a).text, lines_.at(b).text); std::swap(lines_.at(a).id, lines_.at(b).id); }
        const std::vector<DocumentLine>& lines() const { return lines_; }

    private:
        friend class PanelDocument;
        std::vector<DocumentLine> lines_;
        uint64_t next_id_;
        std::string nl_;
    };
    // The document after the change; this one stays as it was.
    PanelDocument changed(Change change) const;

private:
    std::vector<DocumentLine> lines_;
    PanelConfig config_;
    uint64_t next_id_ = 1;
};

// The text of a line without surrounding blanks, lower case up to the '=', for
// finding keys: "gauge00", "size_mm"; empty for blank lines, comments and headers.
std::string line_key(const std::string& line);
// The line's value as written after '=' (blanks around it kept out), and
// whatever follows the key and '=' kept apart: "Size_MM = " and "800".
std::pair<std::string, std::string> split_key_line(const std::string& line);

// The panel file on disk, the bytes last read from it or written to it.
struct SaveOutcome {
    enum class Kind { saved, changed_on_disk, failed } kind = Kind::failed;
    std::string message;  // what went wrong, or where it was saved
    std::string path;     // the file written
    std::string backup;   // where the previous file was kept ("" when there was none)
};

class PanelFile {
public:
    // Throws PanelConfigError when the file cannot be read or does not read as a panel.
    static PanelFile open(const std::string& path);

    const std::string& path() const { return path_; }
    const PanelDocument& document() const { return document_; }
    // Whether the file on disk holds other bytes than were last read or written.
    bool changed_on_disk() const;

    // Writes `doc` over the file, unless it changed on disk since (changed_on_disk).
    SaveOutcome save(const PanelDocument& doc);
    // Writes `doc` as a new file `name` in the same folder: a plain name ending
    // ".cfg", of a file that is not there yet. From then on that file is the panel file.
    SaveOutcome save_as(const PanelDocument& doc, const std::string& name);
    // The file as it is on disk now (PanelConfigError when it does not read).
    const PanelDocument& reload();

private:
    SaveOutcome write(const PanelDocument& doc, const std::string& path, bool keep_previous);
    std::string path_;
    std::string on_disk_;  // what was read or written last
    PanelDocument document_;
};

// The checks of a new file name for save-as: "" when `name` may be used.
std::string check_panel_file_name(const std::string& name);

// Writes `bytes` as the whole of `path`: a temporary file in the same folder,
// flushed, then renamed over it. When `backup` is given, the file that was there
// is kept first as `path`.N.bak (the first N from 1 not taken) and *backup names it.
// False with `*error` (nothing at `path` changed) when it cannot.
bool write_file_atomically(const std::string& path, const std::string& bytes, std::string* backup,
                           std::string* error);

}  // namespace host
