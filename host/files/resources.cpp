/*
 * Builds a ResourceSet, a map keyed by type and id, from one of two sources: a resource script
 * whose BITMAP and WAVE lines name files that a caller-given reader loads, or the resource
 * directory of a PE module read through read_pe_resources_file. The script parser carries the last
 * LANGUAGE value forward to every later resource line, strips the 14-byte BMP file header so
 * bitmaps hold the same DIB bytes as a PE resource, and records bad lines as "path:line: what"
 * problems instead of stopping.
 */
#include "host/files/resources.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "host/files/pe_resources.h"

namespace host {

// Language is not part of the key, so a second resource with the same type and id replaces the
// first, whatever its language; the last one added wins.
void ResourceSet::add(Resource r) {
    auto key = std::make_pair(r.type, r.id);
    items_[key] = std::move(r);
}

const Resource* ResourceSet::find(const std::string& type, uint32_t id) const {
    auto it = items_.find({type, id});
    return it == items_.end() ? nullptr : &it->second;
}

// The error text is dropped, so a caller only learns that the read failed.
std::optional<std::vector<uint8_t>> read_file(const std::string& path) {
    std::string error;
    return read_input_file(path, InputKind::module, &error);
}

namespace {

// "panels/a.rc" gives "panels"; a bare "a.rc" gives ".", so joined file names stay relative to the
// current directory.
std::string directory_of(const std::string& path) {
    auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// A number as a resource compiler reads it: decimal, or 0x hex; nothing when
// it is malformed or above `max`.
std::optional<unsigned long> parse_number(const std::string& s, unsigned long max) {
    // A leading digit is required because strtoul alone would also accept leading blanks and a
    // sign.
    if (s.empty() || !std::isdigit(static_cast<unsigned char>(s[0]))) return std::nullopt;
    bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
    char* end = nullptr;
    errno = 0;
    unsigned long v = std::strtoul(s.c_str() + (hex ? 2 : 0), &end, hex ? 16 : 10);
    // The whole text must be consumed, so "12a" fails; "0x400" against a max of 0x3FF fails too.
    if (*end != '\0' || errno == ERANGE || v > max) return std::nullopt;
    return v;
}

// Only spaces and tabs are stripped; an all-blank text gives "", which parse_number rejects.
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t") + 1 - b);
}

}  // namespace

ResourceSet parse_resource_script(const std::string& text, const std::string& path,
                                  const ResourceFileReader& read, std::vector<std::string>* problems) {
    const std::string dir = directory_of(path);
    ResourceSet set;
    uint16_t language = 0;
    std::istringstream in(text);
    std::string line;
    int line_no = 0;
    auto problem = [&](const std::string& what) {
        if (problems != nullptr) problems->push_back(path + ":" + std::to_string(line_no) + ": " + what);
    };
    // line_no counts from 1 and is taken by the problem lambda, so each message names the line
    // being read.
    while (std::getline(in, line)) {
        ++line_no;
        // Drops the CR of a CRLF line, so scripts saved on Windows parse the same.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Everything from the first "//" on is dropped, wherever it stands on the line.
        auto comment = line.find("//");
        if (comment != std::string::npos) line.erase(comment);
        std::istringstream words(line);
        std::string first, second;
        if (!(words >> first)) continue;
        if (first == "LANGUAGE") {
            std::string rest;
            std::getline(words, rest);
            auto comma = rest.find(',');
            auto primary = comma == std::string::npos ? std::nullopt : parse_number(trim(rest.substr(0, comma)), 0x3FF);
            auto sub = comma == std::string::npos ? std::nullopt : parse_number(trim(rest.substr(comma + 1)), 0x3F);
            if (!primary || !sub) {
                problem("malformed LANGUAGE line");
                continue;
            }
            // Sublanguage goes in bits 10 to 15 and primary language in bits 0 to 9: "LANGUAGE 9,
            // 1" gives (1 << 10) | 9 = 0x409.
            language = uint16_t((*sub << 10) | *primary);
            continue;
        }
        // Lines of any other type or shape are skipped without a problem.
        if (!(words >> second) || (second != "BITMAP" && second != "WAVE")) continue;
        auto id = parse_number(first, 0xFFFF);
        std::string rest;
        std::getline(words, rest);
        // The file name lies between the first and last quote; a single quote gives q2 == q1 and
        // is reported.
        auto q1 = rest.find('"'), q2 = rest.rfind('"');
        if (!id || q1 == std::string::npos || q2 == q1) {
            problem("malformed resource line");
            continue;
        }
        std::string file = dir + "/" + rest.substr(q1 + 1, q2 - q1 - 1);
        std::string why;
        auto bytes = read(file, second == "BITMAP" ? InputKind::bitmap : InputKind::sound, &why);
        if (!bytes) {
            problem("cannot read " + why);
            continue;
        }
        if (second == "BITMAP") {
            // The file must hold at least the 14-byte file header and start with "BM" before that
            // header is cut off.
            if (bytes->size() < 14 || (*bytes)[0] != 'B' || (*bytes)[1] != 'M') {
                problem(file + " is not a BMP file");
                continue;
            }
            bytes->erase(bytes->begin(), bytes->begin() + 14);
        }
        set.add(Resource{second, uint32_t(*id), language, std::move(*bytes)});
    }
    return set;
}

std::optional<ResourceSet> read_resource_script(const std::string& path, std::string* error,
                                                std::vector<std::string>* problems) {
    std::string why;
    // Only a failure to read the script itself is an error; faults in its lines go to problems.
    auto text = read_input_text(path, InputKind::resource_script, &why);
    if (!text) {
        *error = "cannot read resource script " + why;
        return std::nullopt;
    }
    return parse_resource_script(*text, path, read_input_file, problems);
}

std::optional<ResourceSet> read_pe_resource_set(const std::string& path, std::string* error) {
    auto list = read_pe_resources_file(path, error);
    if (!list) return std::nullopt;
    ResourceSet set;
    for (PeResource& r : *list) {
        if (r.id == 0) continue;  // named resources: none of the host's lookups uses them
        // The PE reader names "BITMAP" and "WAVE" as the script does, so find works the same on
        // both sources.
        set.add(Resource{r.type, r.id, r.language, std::move(r.bytes)});
    }
    return set;
}

}  // namespace host
