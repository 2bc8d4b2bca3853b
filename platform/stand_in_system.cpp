// Stand-in for the system calls of the sound service: the executable's path,
// path splitting, top-level windows by class, module resources and memory
// blocks, plus the failure schedule shared by every stand-in call.
#include <ctype.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/stand_in_internal.h"

namespace {

// A per-call failure schedule: the first skip calls of a kind pass, then the next count calls fail
// with result, and a count of UINT32_MAX fails without end. Example: skip 2 and count 1 let calls
// one and two through, fail the third, and pass every later call.
struct Failure {
    uint32_t skip = 0;
    uint32_t count = 0;
    HRESULT result = 0;
};
// Indexed by STAND_IN_CALL. reset_failures sets every entry back to zero skip and zero count, and
// a zero count never fails.
Failure failures[STAND_IN_CALL_KINDS];

struct Window {
    std::string class_name;
    HWND handle;
};
// Windows in the order they were registered. FindWindowA returns the first one whose upper-cased
// class matches.
std::vector<Window> windows;
// The next handle to hand out. It grows by 0x10 per window and stand_in_clear_windows does not
// rewind it, so handles are never reused: 0x10010, then 0x10020.
uintptr_t next_window = 0x10010;

struct Resource {
    void* module;
    std::string type;  // upper case, or "#n" for a numeric type
    uint32_t id;
    std::vector<uint8_t> bytes;
};
// Each Resource is held through unique_ptr so it keeps its address while the vector grows. The
// HRSRC and HGLOBAL handles handed out are these addresses.
std::vector<std::unique_ptr<Resource>> resources;

std::string executable_path;
// Kept apart from the string, so an empty path set through stand_in_set_executable_path is still
// used instead of falling back to /proc/self/exe.
bool executable_path_set = false;

// Addresses returned by GlobalAlloc and not yet freed. GlobalFree releases only these.
std::set<void*> blocks;
uint32_t bad_frees = 0;

// A block larger than this counts as exhausted memory.
constexpr size_t MEMORY_LIMIT_BYTES = size_t(64) << 20;

std::string upper(const char* text) {
    std::string s = text;
    // Casts to unsigned char first because toupper accepts only values representable as unsigned
    // char, or EOF.
    for (char& c : s) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return s;
}

// A resource type or name as the registry keeps it: "#n" for integers.
std::string resource_key(LPCSTR value) {
    // An integer carried in the pointer becomes "#" plus its decimal value, so MAKEINTRESOURCEA(2)
    // gives "#2". Strings are upper-cased, so "bitmap" and "BITMAP" match alike.
    if (IS_INTRESOURCE(value)) return "#" + std::to_string(reinterpret_cast<uintptr_t>(value));
    return upper(value);
}

}  // namespace

namespace stand_in {

bool failing(STAND_IN_CALL call, HRESULT* result) {
    Failure& f = failures[call];
    // Skips are used up before any failure is counted.
    if (f.skip > 0) {
        --f.skip;
        return false;
    }
    if (f.count == 0) return false;
    // A count of UINT32_MAX is never decremented, so that schedule keeps failing.
    if (f.count != UINT32_MAX) --f.count;
    // The call fails even when no result pointer is given; the pointer only receives the scheduled
    // HRESULT.
    if (result != nullptr) *result = f.result;
    return true;
}

void reset_failures() {
    for (Failure& f : failures) f = Failure{};
}

}  // namespace stand_in

extern "C" {

const char* stand_in_call_name(STAND_IN_CALL call) {
    static const char* const names[STAND_IN_CALL_KINDS] = {
        "find-resource", "load-resource", "lock-resource", "global-alloc", "mmio-open",
        "mmio-descend", "mmio-read", "mmio-ascend", "sound-create", "sound-cooperative-level",
        "sound-create-buffer", "sound-release", "buffer-lock", "buffer-unlock",
        "buffer-set-position", "buffer-play", "buffer-release", "find-window",
        "module-file-name", "sizeof-resource", "global-free", "mmio-close",
    };
    // Names follow the order of STAND_IN_CALL. An out-of-range value yields nullptr instead of
    // reading past the table.
    return call < STAND_IN_CALL_KINDS ? names[call] : nullptr;
}

void stand_in_fail(STAND_IN_CALL call, uint32_t skip, uint32_t count, HRESULT result) {
    // Out-of-range call kinds are ignored and leave the table unchanged.
    if (call >= STAND_IN_CALL_KINDS) return;
    failures[call] = Failure{skip, count, result};
}

// ---- executable path ------------------------------------------------------------------

void stand_in_set_executable_path(const char* path) {
    executable_path_set = path != nullptr;
    // A null path clears the setting, so later calls read /proc/self/exe again.
    executable_path = path != nullptr ? path : "";
}

DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR path, DWORD size) {
    // These cases return before the failure schedule is consulted, so they use up no skip or
    // count.
    if (path == nullptr || size == 0) return 0;
    if (stand_in::failing(STAND_IN_MODULE_FILE_NAME)) return 0;
    std::string full;
    if (module != nullptr) {
        path[0] = '\0';
        return 0;  // only the process's own executable is known here
    }
    if (executable_path_set) {
        full = executable_path;
    } else {
        char buffer[4096];
        // If readlink fails it returns -1, and the path becomes empty. readlink adds no
        // terminator, so the length n bounds the copy.
        ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        full.assign(buffer, n > 0 ? static_cast<size_t>(n) : 0);
    }
    // Like Windows: a path that does not fit is cut and still terminated, and
    // the result is then the buffer size.
    size_t copied = std::min<size_t>(full.size(), size - 1);
    memcpy(path, full.data(), copied);
    path[copied] = '\0';
    // Example with size 4: "abc" copies 3 characters and returns 3. "abcd" copies 3 characters
    // plus the terminator and returns 4, the buffer size, which marks the path as cut.
    return full.size() < size ? static_cast<DWORD>(copied) : size;
}

void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext) {
    // Copies [from, to) into out, cut to capacity minus 1 characters and terminated. A null out
    // skips that part.
    auto put = [](char* out, size_t capacity, const char* from, const char* to) {
        if (out == nullptr) return;
        size_t n = std::min<size_t>(static_cast<size_t>(to - from), capacity - 1);
        memcpy(out, from, n);
        out[n] = '\0';
    };
    const char* p = path != nullptr ? path : "";
    const char* end = p + strlen(p);
    const char* rest = p;
    // Only a prefix of a character followed by a colon counts as a drive. Otherwise drive comes
    // out empty.
    if (p[0] != '\0' && p[1] == ':') rest = p + 2;
    put(drive, _MAX_DRIVE, p, rest);
    const char* name = rest;
    // name starts after the last backslash or slash, so dir keeps its trailing separator.
    // "C:\snd\a.wav" gives drive "C:" and dir "\snd\".
    for (const char* c = rest; c < end; ++c)
        if (*c == '\\' || *c == '/') name = c + 1;
    put(dir, _MAX_DIR, rest, name);
    const char* dot = end;
    // The last dot after the directory starts the extension. With no dot, dot stays at end and ext
    // is empty. "a.b.wav" gives fname "a.b" and ext ".wav".
    for (const char* c = name; c < end; ++c)
        if (*c == '.') dot = c;
    put(fname, _MAX_FNAME, name, dot);
    put(ext, _MAX_EXT, dot, end);
}

// ---- windows ---------------------------------------------------------------------------------

HWND stand_in_add_window(const char* class_name) {
    HWND handle = reinterpret_cast<HWND>(next_window);
    next_window += 0x10;
    // Class names are stored upper-cased, so FindWindowA matches regardless of case.
    windows.push_back({upper(class_name), handle});
    return handle;
}

void stand_in_clear_windows(void) { windows.clear(); }

HWND WINAPI FindWindowA(LPCSTR class_name, LPCSTR window_name) {
    if (stand_in::failing(STAND_IN_FIND_WINDOW)) return nullptr;
    // An integer class atom finds nothing.
    if (class_name == nullptr || IS_INTRESOURCE(class_name)) return nullptr;
    if (window_name != nullptr) return nullptr;  // the stand-in's windows have no titles
    std::string wanted = upper(class_name);
    for (const Window& w : windows)
        if (w.class_name == wanted) return w.handle;
    return nullptr;
}

// ---- resources -------------------------------------------------------------------------------

void stand_in_add_resource(void* module, const char* type, uint32_t id, const void* data,
                           size_t size) {
    // The type is upper-cased as given. A numeric type must be registered as the string "#n" to
    // match the key resource_key builds from an integer type.
    std::string key = upper(type);
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (auto& r : resources) {
        // Registering the same module, type and id again replaces the bytes in place, and the
        // handle already handed out stays the same.
        if (r->module == module && r->type == key && r->id == id) {
            r->bytes.assign(bytes, bytes + size);
            return;
        }
    }
    resources.push_back(std::make_unique<Resource>(
        Resource{module, key, id, std::vector<uint8_t>(bytes, bytes + size)}));
}

void stand_in_clear_resources(void* module) {
    // Removes only this module's records and frees them; handles obtained for them point to freed
    // memory afterwards.
    std::erase_if(resources, [module](const auto& r) { return r->module == module; });
}

HRSRC WINAPI FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
    if (stand_in::failing(STAND_IN_FIND_RESOURCE)) return nullptr;
    if (name == nullptr || type == nullptr) return nullptr;
    std::string name_key = resource_key(name);
    std::string type_key = resource_key(type);
    for (auto& r : resources) {
        // Names match only in "#id" form, so a string name matches only when it reads like "#5"
        // for id 5.
        if (r->module == module && r->type == type_key && "#" + std::to_string(r->id) == name_key)
            return reinterpret_cast<HRSRC>(r.get());
    }
    return nullptr;
}

HGLOBAL WINAPI LoadResource(HMODULE module, HRSRC resource) {
    if (stand_in::failing(STAND_IN_LOAD_RESOURCE)) return nullptr;
    auto* r = reinterpret_cast<Resource*>(resource);
    // The HGLOBAL is the same Resource pointer, which lets LockResource reach the bytes.
    if (r == nullptr || r->module != module) return nullptr;
    return r;
}

LPVOID WINAPI LockResource(HGLOBAL resource) {
    if (stand_in::failing(STAND_IN_LOCK_RESOURCE)) return nullptr;
    auto* r = static_cast<Resource*>(resource);
    // Points into the vector's storage, which moves if the bytes are replaced by a later
    // registration.
    return r != nullptr ? r->bytes.data() : nullptr;
}

DWORD WINAPI SizeofResource(HMODULE module, HRSRC resource) {
    if (stand_in::failing(STAND_IN_SIZEOF_RESOURCE)) return 0;
    auto* r = reinterpret_cast<Resource*>(resource);
    if (r == nullptr || r->module != module) return 0;
    return static_cast<DWORD>(r->bytes.size());
}

// Resources stay loaded as long as their module: nothing to free.
BOOL WINAPI FreeResource(HGLOBAL) { return FALSE; }

// ---- memory blocks ------------------------------------------------------------------------------

HGLOBAL WINAPI GlobalAlloc(UINT flags, size_t bytes) {
    if (stand_in::failing(STAND_IN_GLOBAL_ALLOC)) return nullptr;
    // Requests above 64 MiB fail as exhausted memory.
    if (bytes > MEMORY_LIMIT_BYTES) return nullptr;
    // Asks for one byte more than requested, so a zero-byte request still asks for one byte.
    // GMEM_ZEROINIT selects calloc.
    void* block = (flags & GMEM_ZEROINIT) != 0 ? calloc(1, bytes + 1) : malloc(bytes + 1);
    if (block != nullptr) blocks.insert(block);
    return block;
}

HGLOBAL WINAPI GlobalFree(HGLOBAL block) {
    if (block == nullptr) return nullptr;
    // A scheduled failure leaves the block allocated and tracked, and returns it the way a failed
    // free does.
    if (stand_in::failing(STAND_IN_GLOBAL_FREE)) return block;
    // A pointer not in blocks, including one freed twice, is not freed but counted in bad_frees.
    if (blocks.erase(block) == 0) {
        ++bad_frees;
        return block;  // Windows hands back a handle it cannot free
    }
    free(block);
    return nullptr;
}

}  // extern "C"

namespace stand_in {

// Linear scan: true for a handle registered since the last stand_in_clear_windows.
bool window_exists(HWND window) {
    for (const Window& w : windows)
        if (w.handle == window) return true;
    return false;
}

// Blocks allocated by GlobalAlloc and not yet freed.
uint32_t live_blocks() { return static_cast<uint32_t>(blocks.size()); }
uint32_t bad_block_frees() { return bad_frees; }

}  // namespace stand_in
