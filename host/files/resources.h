// The resources a module carries (bitmaps and WAVE sounds by id), as the host
// reads them: from a Windows module file, or on the native build from the
// module's resource script and the files it names.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/files/input_file.h"

namespace host {

// Resource types as the host names them: "BITMAP", "WAVE", "VERSION", ...
struct Resource {
    std::string type;
    uint32_t id = 0;
    uint16_t language = 0;
    std::vector<uint8_t> bytes;  // bitmaps: the DIB (info header, palette, pixels)
};

class ResourceSet {
public:
    void add(Resource r);
    const Resource* find(const std::string& type, uint32_t id) const;
    const std::map<std::pair<std::string, uint32_t>, Resource>& all() const { return items_; }
    bool empty() const { return items_.empty(); }

private:
    std::map<std::pair<std::string, uint32_t>, Resource> items_;
};

// Reads a resource script (`<id> BITMAP "file"`, `<id> WAVE "file"`, `LANGUAGE`
// lines) and the files it names, relative to the script's directory. Bitmap
// files lose their 14-byte file header, as a resource compiler stores them.
// Nothing only when the script itself cannot be read; a line that is malformed
// or names a file that cannot be read is left out and listed in `*problems`
// ("Korvane.rc:12: ..."), the other lines are kept.
std::optional<ResourceSet> read_resource_script(const std::string& path, std::string* error,
                                                std::vector<std::string>* problems = nullptr);

// The same from the script's text; `read` reads the files its lines name.
using ResourceFileReader = std::function<std::optional<std::vector<uint8_t>>(
    const std::string& path, InputKind kind, std::string* error)>;
ResourceSet parse_resource_script(const std::string& text, const std::string& path,
                                  const ResourceFileReader& read, std::vector<std::string>* problems);

// Reads the resource section of a Windows module file (.gau, .dll): the
// numbered resources by type name ("BITMAP", "WAVE", ...) and id, as the host
// finds them in a loaded module. Named resources are left out.
std::optional<ResourceSet> read_pe_resource_set(const std::string& path, std::string* error);

// A whole file of at most a module's size limit (host/input_file.h), or nothing.
std::optional<std::vector<uint8_t>> read_file(const std::string& path);

}  // namespace host
