#include "tests/i386/windows_imports.h"

#include <strings.h>
#include <sys/mman.h>
#include <time.h>

#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "platform/stand_in.h"
#include "tests/i386/checked_calls.h"
#include "tests/i386/pe_image.h"

#define STDCALL __attribute__((stdcall))

namespace pe_runner {

namespace {

// Windows system error codes, stored through `set_last_error` so that a module's GetLastError
// reads them.
constexpr uint32_t ERROR_INVALID_HANDLE = 6, ERROR_BAD_LENGTH = 24, ERROR_INVALID_PARAMETER = 87,
                   ERROR_INSUFFICIENT_BUFFER = 122, ERROR_MOD_NOT_FOUND = 126,
                   ERROR_PROC_NOT_FOUND = 127, ERROR_INVALID_ADDRESS = 487;

// Pointers and words convert both ways without loss only because this code runs as i386, where
// addresses fit in 32 bits.
uint32_t word(const void* p) { return uint32_t(reinterpret_cast<uintptr_t>(p)); }
template <typename T>
T* pointer(uint32_t w) {
    return reinterpret_cast<T*>(uintptr_t(w));
}

// Names the module call in progress, then aborts, so a misuse stops the whole test program instead
// of returning a value.
[[noreturn]] void fatal(const std::string& what) {
    std::fprintf(stderr, "FATAL (module during %s): %s\n", current_module_call().c_str(), what.c_str());
    std::fflush(stderr);
    std::abort();
}

// Byte-wise lowercase; the cast to unsigned char keeps bytes above 0x7F valid for `tolower`.
std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// ---- KERNEL32 -------------------------------------------------------------------------------

// CRITICAL_SECTION: DebugInfo, LockCount, RecursionCount, OwningThread, LockSemaphore, SpinCount.
struct CriticalSection {
    uint32_t debug_info;
    int32_t lock_count;
    int32_t recursion;
    uint32_t owner;
    uint32_t semaphore;
    uint32_t spin;
};

// A lock count of -1 marks an unowned section, matching a freshly initialised Windows section.
void STDCALL InitializeCriticalSection(CriticalSection* cs) { *cs = {0, -1, 0, 0, 0, 0}; }
void STDCALL DeleteCriticalSection(CriticalSection* cs) { *cs = {}; }
// Only counts entries and never blocks, so nesting works; the owner is always recorded as 1.
void STDCALL EnterCriticalSection(CriticalSection* cs) {
    ++cs->lock_count;
    ++cs->recursion;
    cs->owner = 1;
}
void STDCALL LeaveCriticalSection(CriticalSection* cs) {
    // Leaving more often than entering is fatal rather than letting the counts go negative.
    if (cs->recursion <= 0) fatal("LeaveCriticalSection of a section it had not entered");
    --cs->lock_count;
    // The owner is cleared only when the outermost enter has been left.
    if (--cs->recursion == 0) cs->owner = 0;
}

uint32_t STDCALL GetLastError() { return last_error(); }

void STDCALL Sleep(uint32_t ms) {
    // Splits milliseconds into seconds and nanoseconds, e.g. 1500 becomes 1 s and 500000000 ns.
    timespec t{time_t(ms / 1000), long(ms % 1000) * 1000000L};
    nanosleep(&t, nullptr);
}

// The process's own executable has a handle too; nothing else is loaded here.
uint8_t g_executable_image[16];

// Compares the bare file name case-insensitively and adds ".dll" when there is no dot, so "Foo"
// matches foo.dll and "C:\x\Bar.GAU" matches bar.gau.
PeImage* find_image(const std::string& name) {
    std::string wanted = lower(name);
    auto slash = wanted.find_last_of("/\\");
    if (slash != std::string::npos) wanted = wanted.substr(slash + 1);
    if (wanted.find('.') == std::string::npos) wanted += ".dll";
    for (PeImage* i : loaded_images())
        if (lower(i->file_name) == wanted) return i;
    return nullptr;
}

uint32_t module_handle(const char* name) {
    // A null name asks for the executable, whose handle is the address of `g_executable_image`.
    if (name == nullptr) return word(g_executable_image);
    if (PeImage* i = find_image(name)) return word(i->base);
    set_last_error(ERROR_MOD_NOT_FOUND);
    return 0;
}

uint32_t STDCALL GetModuleHandleA(const char* name) { return module_handle(name); }

// UTF-16 units below 0x80 are kept and all others become '?'; the result is used only for name
// lookups.
std::string narrow(const uint16_t* w) {
    std::string s;
    for (; *w != 0; ++w) s += *w < 0x80 ? char(*w) : '?';
    return s;
}

uint32_t STDCALL GetModuleHandleW(const uint16_t* name) {
    if (name == nullptr) return module_handle(nullptr);
    return module_handle(narrow(name).c_str());
}

uint32_t STDCALL LoadLibraryA(const char* name) {
    if (name == nullptr) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Succeeds only for an image already loaded, and loads nothing new.
    return module_handle(name);  // no other library exists to be loaded
}

int32_t STDCALL FreeLibrary(uint32_t handle) {
    // Any address inside a loaded image counts as valid; nothing is unloaded and no count is kept.
    if (image_at(pointer<void>(handle)) != nullptr) return 1;
    set_last_error(ERROR_INVALID_HANDLE);
    return 0;
}

uint32_t STDCALL GetProcAddress(uint32_t handle, const char* name) {
    PeImage* i = image_at(pointer<void>(handle));
    // The handle must be exactly an image base. Name pointers below 0x10000 are ordinals under the
    // Windows convention, so those lookups fail here.
    if (i != nullptr && i->base == pointer<uint8_t>(handle) && word(name) >= 0x10000) {
        auto it = i->exports.find(name);
        if (it != i->exports.end()) return word(i->base + it->second);
    }
    set_last_error(ERROR_PROC_NOT_FOUND);
    return 0;
}

int32_t STDCALL IsDBCSLeadByteEx(uint32_t, uint8_t) { return 0; }  // single-byte code pages only

uint32_t STDCALL TlsGetValue(uint32_t index) {
    // Indexes of 1088 and above are rejected; below that the result is 0 with the last error
    // cleared.
    if (index >= 1088) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Clearing the error lets a caller tell a stored zero apart from a failure, as GetLastError
    // then reads 0.
    set_last_error(0);
    return 0;  // no slot was ever set: TlsAlloc/TlsSetValue are not imported
}

// Single-byte text as Latin-1 both ways (the modules only pass ASCII).
int32_t STDCALL MultiByteToWideChar(uint32_t, uint32_t, const char* text, int32_t length,
                                    uint16_t* out, int32_t capacity) {
    // A null output is allowed only together with a capacity of 0, which makes the call a size
    // query.
    if (text == nullptr || capacity < 0 || (out == nullptr && capacity != 0)) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A negative length counts the terminator as well: "abc" with -1 gives 4.
    int32_t n = length < 0 ? int32_t(std::strlen(text)) + 1 : length;
    // Size query: returns the count needed and writes nothing.
    if (capacity == 0) return n;
    if (capacity < n) {
        set_last_error(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // Each byte is zero-extended, so byte values 0x80 to 0xFF map to the same code points.
    for (int32_t i = 0; i < n; ++i) out[i] = static_cast<unsigned char>(text[i]);
    return n;
}

int32_t STDCALL WideCharToMultiByte(uint32_t, uint32_t, const uint16_t* text, int32_t length,
                                    char* out, int32_t capacity, const char* fallback,
                                    int32_t* used_fallback) {
    if (text == nullptr || capacity < 0 || (out == nullptr && capacity != 0)) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // As in MultiByteToWideChar, a negative length measures up to and including the terminating
    // zero.
    int32_t n = length;
    if (n < 0) {
        n = 0;
        while (text[n] != 0) ++n;
        ++n;
    }
    // Reset before the size-query return, so the flag is always defined when the caller passed it.
    if (used_fallback != nullptr) *used_fallback = 0;
    if (capacity == 0) return n;
    if (capacity < n) {
        set_last_error(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    for (int32_t i = 0; i < n; ++i) {
        // Units up to 0xFF fit in one byte; any higher unit is replaced by the first byte of
        // `fallback`, or by '?' when there is none, and sets the flag.
        if (text[i] <= 0xFF) {
            out[i] = char(text[i]);
        } else {
            out[i] = fallback != nullptr ? *fallback : '?';
            if (used_fallback != nullptr) *used_fallback = 1;
        }
    }
    return n;
}

// MEMORY_BASIC_INFORMATION, i386.
struct MemoryInfo {
    uint32_t base, allocation_base, allocation_protect, region_size, state, protect, type;
};

uint32_t STDCALL VirtualQuery(const void* address, MemoryInfo* info, uint32_t length) {
    if (length < sizeof(MemoryInfo)) {
        set_last_error(ERROR_BAD_LENGTH);
        return 0;
    }
    PeImage* i = image_at(address);
    if (i == nullptr) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Gives the 4 KiB page index inside the image; the region then runs while the following pages
    // share its protection.
    uint32_t page = (word(address) - word(i->base)) / 0x1000;
    // Worked case: an address at base+0x2345 gives page 2; if pages 2 to 4 match and page 5
    // differs, the region is base+0x2000 with size 0x3000.
    uint32_t prot = i->page_protection[page], end = page;
    while (end < i->page_protection.size() && i->page_protection[end] == prot) ++end;
    *info = {word(i->base) + page * 0x1000, word(i->base), 0x80 /* PAGE_EXECUTE_WRITECOPY */,
             (end - page) * 0x1000, 0x1000 /* MEM_COMMIT */, prot, 0x1000000 /* MEM_IMAGE */};
    // The reported protection is the stored Windows PAGE_ value, which VirtualProtect records
    // unchanged.
    return sizeof(MemoryInfo);
}

int32_t STDCALL VirtualProtect(void* address, uint32_t size, uint32_t protection, uint32_t* old) {
    PeImage* i = image_at(address);
    uint32_t first = i != nullptr ? (word(address) - word(i->base)) / 0x1000 : 0;
    // A size of 0 is treated as one byte. For base+0x1FFF with size 2, the first page is 1 and the
    // last is 2.
    uint32_t last = i != nullptr ? (word(address) + std::max<uint32_t>(size, 1) - 1 - word(i->base)) / 0x1000 : 0;
    // The range must lie within one image, and an `old` pointer is required.
    if (i == nullptr || last >= i->page_protection.size() || old == nullptr) {
        set_last_error(i == nullptr ? ERROR_INVALID_ADDRESS : ERROR_INVALID_PARAMETER);
        return 0;
    }
    int prot;
    // Maps Windows PAGE_ constants to mprotect flags; write-copy variants become plain write
    // access, and any other value is rejected before anything changes.
    switch (protection) {
    case 0x02: prot = PROT_READ; break;
    case 0x04: case 0x08: prot = PROT_READ | PROT_WRITE; break;
    case 0x20: prot = PROT_READ | PROT_EXEC; break;
    case 0x40: case 0x80: prot = PROT_READ | PROT_WRITE | PROT_EXEC; break;
    case 0x01: prot = PROT_NONE; break;
    default: set_last_error(ERROR_INVALID_PARAMETER); return 0;
    }
    *old = i->page_protection[first];
    for (uint32_t p = first; p <= last; ++p) i->page_protection[p] = protection;
    // The recorded protections are updated before mprotect is called, and the result of mprotect
    // is not checked.
    mprotect(i->base + first * 0x1000, (last - first + 1) * 0x1000, prot);
    return 1;
}

// ---- msvcrt ---------------------------------------------------------------------------------

int32_t g_mb_cur_max = 1;
int32_t g_errno = 0;
// Twenty 32-byte FILE slots; only the first three map to host streams, and any other slot makes
// the stream functions fail with EBADF.
uint8_t g_iob[20][32];  // msvcrt's FILE is 32 bytes; stdin, stdout, stderr first

FILE* host_stream(const void* file) {
    for (int i = 0; i < 3; ++i)
        if (file == g_iob[i]) return i == 0 ? stdin : i == 1 ? stdout : stderr;
    return nullptr;
}

int32_t* crt_errno() { return &g_errno; }

void crt_amsg_exit(int32_t code) { fatal("runtime error " + std::to_string(code) + " (_amsg_exit)"); }
void crt_abort() { fatal("abort()"); }

int32_t crt_initterm(const uint32_t* begin, const uint32_t* end) {
    // Runs each non-zero entry in [begin, end) in order as a cdecl call without arguments, through
    // the checks, naming it by its index for failure reports.
    for (const uint32_t* p = begin; p < end; ++p)
        if (*p != 0)
            checked_call("msvcrt _initterm initialiser " + std::to_string(p - begin) + " (" +
                             current_module_call() + ")",
                         pointer<void>(*p), nullptr, 0, Convention::cdecl, Returns::nothing);
    return 0;
}

void crt_lock(int32_t) {}
void crt_unlock(int32_t) {}

int32_t crt_fputc(int32_t c, void* file) {
    FILE* f = host_stream(file);
    if (f == nullptr) {
        g_errno = EBADF;
        return -1;
    }
    return std::fputc(c, f);
}

uint32_t crt_fwrite(const void* data, uint32_t size, uint32_t count, void* file) {
    FILE* f = host_stream(file);
    if (f == nullptr) {
        g_errno = EBADF;
        return 0;
    }
    return uint32_t(std::fwrite(data, size, count, f));
}

// A Windows i386 va_list is a pointer to the arguments on the stack, as here.
int32_t crt_vfprintf(void* file, const char* format, char* arguments) {
    FILE* f = host_stream(file);
    if (f == nullptr) {
        g_errno = EBADF;
        return -1;
    }
    va_list list;
    // Copying the pointer bits into a va_list works only where va_list is itself a plain pointer
    // to stacked arguments; the assertion rejects builds where its size differs.
    static_assert(sizeof list == sizeof arguments);
    std::memcpy(&list, &arguments, sizeof list);
    return std::vfprintf(f, format, list);
}

// msvcrt's struct lconv for the "C" locale.
struct WindowsLconv {
    const char* text[10];
    char numbers[8];
};
// "." is the decimal point and every other string is empty; CHAR_MAX in the numeric fields means
// the value is not available, as the C locale specifies.
WindowsLconv g_lconv = {{".", "", "", "", "", "", "", "", "", ""},
                        {CHAR_MAX, CHAR_MAX, CHAR_MAX, CHAR_MAX, CHAR_MAX, CHAR_MAX, CHAR_MAX, CHAR_MAX}};
WindowsLconv* crt_localeconv() { return &g_lconv; }

// Only the "C" locale exists here.
const char* crt_setlocale(int32_t category, const char* locale) {
    // Categories 0 to 5 are valid. A null locale (a query), an empty locale or "C" all return "C",
    // and every other locale fails with null.
    if (category < 0 || category > 5) return nullptr;
    if (locale == nullptr || locale[0] == '\0' || std::strcmp(locale, "C") == 0) return "C";
    return nullptr;
}

const char* crt_strchr(const char* s, int32_t c) { return std::strchr(s, c); }

// Counts 16-bit units up to the terminating zero, since the host's wchar_t is wider than msvcrt's.
uint32_t crt_wcslen(const uint16_t* s) {
    uint32_t n = 0;
    while (s[n] != 0) ++n;
    return n;
}

// ---- DirectSound: COM objects reached through checked thunks --------------------------------

struct ComMethod {
    const char* name;
    // Stdcall methods pop their own arguments, so `this` counts as four of these bytes.
    uint32_t bytes;  // with `this`
};

// Listed in vtable order; index i wraps the slot at position i of the object's vtable.
constexpr ComMethod kDeviceMethods[] = {
    {"QueryInterface", 12}, {"AddRef", 4}, {"Release", 4}, {"CreateSoundBuffer", 16},
    {"GetCaps", 8}, {"DuplicateSoundBuffer", 12}, {"SetCooperativeLevel", 12}, {"Compact", 4},
    {"GetSpeakerConfig", 8}, {"SetSpeakerConfig", 8}, {"Initialize", 8},
};
constexpr ComMethod kBufferMethods[] = {
    {"QueryInterface", 12}, {"AddRef", 4}, {"Release", 4}, {"GetCaps", 8},
    {"GetCurrentPosition", 12}, {"GetFormat", 16}, {"GetVolume", 8}, {"GetPan", 8},
    {"GetFrequency", 8}, {"GetStatus", 8}, {"Initialize", 12}, {"Lock", 32}, {"Play", 16},
    {"SetCurrentPosition", 8}, {"SetFormat", 8}, {"SetVolume", 8}, {"SetPan", 8},
    {"SetFrequency", 8}, {"Stop", 4}, {"Unlock", 20}, {"Restore", 4},
};

struct CheckedVtable {
    std::vector<std::unique_ptr<HostFunction>> functions;
    // The object's vtable pointer is set to element 2, so the two words before the methods sit at
    // indexes -1 and -2, where the original vtable kept them.
    std::vector<uint32_t> table;  // offset-to-top and type info, then the methods
};
// Keyed by the original vtable address, so every object of one class shares a single checked
// table.
std::map<uint32_t, std::unique_ptr<CheckedVtable>> g_vtables;  // by the object's own vtable

void wrap_buffer(const uint32_t* args, uint32_t result);

// Points the object's vtable at checked thunks of its own methods (once per class).
template <size_t N>
void wrap_object(uint32_t object, const char* interface, const ComMethod (&methods)[N]) {
    if (object == 0) return;
    uint32_t* vptr = pointer<uint32_t>(object);
    // An object whose vtable pointer already points into a checked table is skipped, which stops
    // thunks from being wrapped a second time.
    for (auto& [original, checked] : g_vtables)
        if (*vptr == word(checked->table.data() + 2)) return;  // wrapped already
    auto& checked = g_vtables[*vptr];
    if (!checked) {
        checked = std::make_unique<CheckedVtable>();
        const uint32_t* original = pointer<uint32_t>(*vptr);
        // Copies the two words before the original vtable so that code reading them through the
        // new pointer finds the same values.
        checked->table = {original[-2], original[-1]};
        for (size_t i = 0; i < N; ++i) {
            auto f = std::make_unique<HostFunction>();
            f->returns_double = 0;
            f->target = pointer<void>(original[i]);
            f->bytes = methods[i].bytes;
            f->convention = Convention::stdcall;
            f->returns = Returns::integer;
            f->name = std::string(interface) + "::" + methods[i].name;
            // Buffers created through the device are wrapped in turn once CreateSoundBuffer
            // returns.
            if (std::strcmp(methods[i].name, "CreateSoundBuffer") == 0) f->after = wrap_buffer;
            checked->table.push_back(word(host_thunk(f.get())));
            checked->functions.push_back(std::move(f));
        }
    }
    *vptr = word(checked->table.data() + 2);
}

void wrap_buffer(const uint32_t* args, uint32_t result) {
    // The arguments are counted with `this` first, so `args[2]` is the out-pointer; only a zero
    // (success) result with a non-null out-pointer leads to wrapping the new buffer.
    if (result == 0 && args[2] != 0) wrap_object(*pointer<uint32_t>(args[2]), "IDirectSoundBuffer", kBufferMethods);
}

void wrap_device(const uint32_t* args, uint32_t result) {
    // In DirectSoundCreate `args[1]` is the out-pointer; the device is wrapped only when the call
    // returned zero and that pointer is non-null.
    if (result == 0 && args[1] != 0) wrap_object(*pointer<uint32_t>(args[1]), "IDirectSound", kDeviceMethods);
}

// ---- the import table ----------------------------------------------------------------------

enum Kind { STD, CDECL, DATA };

struct Import {
    const char* dll;
    const char* name;  // null: by ordinal
    uint32_t ordinal;
    Kind kind;
    // Total size of the stacked arguments, four per 32-bit argument.
    uint32_t bytes;
    Returns returns;
    const void* address;
    // Runs after the call with its stacked arguments and integer result.
    void (*after)(const uint32_t*, uint32_t) = nullptr;
};

#define FN(f) reinterpret_cast<const void*>(&(f))

// Lookup is linear and the first match wins, so a name must appear only once per DLL.
const Import kImports[] = {
    {"KERNEL32.dll", "DeleteCriticalSection", 0, STD, 4, Returns::nothing, FN(DeleteCriticalSection)},
    {"KERNEL32.dll", "EnterCriticalSection", 0, STD, 4, Returns::nothing, FN(EnterCriticalSection)},
    {"KERNEL32.dll", "InitializeCriticalSection", 0, STD, 4, Returns::nothing, FN(InitializeCriticalSection)},
    {"KERNEL32.dll", "LeaveCriticalSection", 0, STD, 4, Returns::nothing, FN(LeaveCriticalSection)},
    {"KERNEL32.dll", "FindResourceA", 0, STD, 12, Returns::integer, FN(FindResourceA)},
    {"KERNEL32.dll", "LoadResource", 0, STD, 8, Returns::integer, FN(LoadResource)},
    {"KERNEL32.dll", "LockResource", 0, STD, 4, Returns::integer, FN(LockResource)},
    {"KERNEL32.dll", "SizeofResource", 0, STD, 8, Returns::integer, FN(SizeofResource)},
    {"KERNEL32.dll", "FreeResource", 0, STD, 4, Returns::integer, FN(FreeResource)},
    {"KERNEL32.dll", "GlobalAlloc", 0, STD, 8, Returns::integer, FN(GlobalAlloc)},
    {"KERNEL32.dll", "GlobalFree", 0, STD, 4, Returns::integer, FN(GlobalFree)},
    {"KERNEL32.dll", "GetModuleFileNameA", 0, STD, 12, Returns::integer, FN(GetModuleFileNameA)},
    {"KERNEL32.dll", "FreeLibrary", 0, STD, 4, Returns::integer, FN(FreeLibrary)},
    {"KERNEL32.dll", "LoadLibraryA", 0, STD, 4, Returns::integer, FN(LoadLibraryA)},
    {"KERNEL32.dll", "GetLastError", 0, STD, 0, Returns::integer, FN(GetLastError)},
    {"KERNEL32.dll", "GetModuleHandleA", 0, STD, 4, Returns::integer, FN(GetModuleHandleA)},
    {"KERNEL32.dll", "GetModuleHandleW", 0, STD, 4, Returns::integer, FN(GetModuleHandleW)},
    {"KERNEL32.dll", "GetProcAddress", 0, STD, 8, Returns::integer, FN(GetProcAddress)},
    {"KERNEL32.dll", "IsDBCSLeadByteEx", 0, STD, 8, Returns::integer, FN(IsDBCSLeadByteEx)},
    {"KERNEL32.dll", "MultiByteToWideChar", 0, STD, 24, Returns::integer, FN(MultiByteToWideChar)},
    {"KERNEL32.dll", "WideCharToMultiByte", 0, STD, 32, Returns::integer, FN(WideCharToMultiByte)},
    {"KERNEL32.dll", "Sleep", 0, STD, 4, Returns::nothing, FN(Sleep)},
    {"KERNEL32.dll", "TlsGetValue", 0, STD, 4, Returns::integer, FN(TlsGetValue)},
    {"KERNEL32.dll", "VirtualProtect", 0, STD, 16, Returns::integer, FN(VirtualProtect)},
    {"KERNEL32.dll", "VirtualQuery", 0, STD, 12, Returns::integer, FN(VirtualQuery)},
    {"USER32.dll", "FindWindowA", 0, STD, 8, Returns::integer, FN(FindWindowA)},
    {"WINMM.dll", "mmioOpenA", 0, STD, 12, Returns::integer, FN(mmioOpenA)},
    {"WINMM.dll", "mmioClose", 0, STD, 8, Returns::integer, FN(mmioClose)},
    {"WINMM.dll", "mmioRead", 0, STD, 12, Returns::integer, FN(mmioRead)},
    {"WINMM.dll", "mmioDescend", 0, STD, 16, Returns::integer, FN(mmioDescend)},
    {"WINMM.dll", "mmioAscend", 0, STD, 12, Returns::integer, FN(mmioAscend)},
    {"DSOUND.dll", nullptr, 1, STD, 12, Returns::integer, FN(DirectSoundCreate), wrap_device},
    {"msvcrt.dll", "__mb_cur_max", 0, DATA, 0, Returns::nothing, &g_mb_cur_max},
    {"msvcrt.dll", "_iob", 0, DATA, 0, Returns::nothing, g_iob},
    {"msvcrt.dll", "_amsg_exit", 0, CDECL, 4, Returns::nothing, FN(crt_amsg_exit)},
    {"msvcrt.dll", "_errno", 0, CDECL, 0, Returns::integer, FN(crt_errno)},
    {"msvcrt.dll", "_initterm", 0, CDECL, 8, Returns::integer, FN(crt_initterm)},
    {"msvcrt.dll", "_lock", 0, CDECL, 4, Returns::nothing, FN(crt_lock)},
    {"msvcrt.dll", "_unlock", 0, CDECL, 4, Returns::nothing, FN(crt_unlock)},
    {"msvcrt.dll", "_splitpath", 0, CDECL, 20, Returns::nothing, FN(_splitpath)},
    {"msvcrt.dll", "abort", 0, CDECL, 0, Returns::nothing, FN(crt_abort)},
    {"msvcrt.dll", "atoi", 0, CDECL, 4, Returns::integer, FN(std::atoi)},
    {"msvcrt.dll", "calloc", 0, CDECL, 8, Returns::integer, FN(std::calloc)},
    {"msvcrt.dll", "malloc", 0, CDECL, 4, Returns::integer, FN(std::malloc)},
    {"msvcrt.dll", "realloc", 0, CDECL, 8, Returns::integer, FN(std::realloc)},
    {"msvcrt.dll", "free", 0, CDECL, 4, Returns::nothing, FN(std::free)},
    {"msvcrt.dll", "memcpy", 0, CDECL, 12, Returns::integer, FN(std::memcpy)},
    {"msvcrt.dll", "memset", 0, CDECL, 12, Returns::integer, FN(std::memset)},
    {"msvcrt.dll", "strchr", 0, CDECL, 8, Returns::integer, FN(crt_strchr)},
    {"msvcrt.dll", "strerror", 0, CDECL, 4, Returns::integer, FN(std::strerror)},
    {"msvcrt.dll", "strlen", 0, CDECL, 4, Returns::integer, FN(std::strlen)},
    {"msvcrt.dll", "strncmp", 0, CDECL, 12, Returns::integer, FN(std::strncmp)},
    {"msvcrt.dll", "wcslen", 0, CDECL, 4, Returns::integer, FN(crt_wcslen)},
    {"msvcrt.dll", "fputc", 0, CDECL, 8, Returns::integer, FN(crt_fputc)},
    {"msvcrt.dll", "fwrite", 0, CDECL, 16, Returns::integer, FN(crt_fwrite)},
    {"msvcrt.dll", "vfprintf", 0, CDECL, 12, Returns::integer, FN(crt_vfprintf)},
    {"msvcrt.dll", "localeconv", 0, CDECL, 0, Returns::integer, FN(crt_localeconv)},
    {"msvcrt.dll", "setlocale", 0, CDECL, 8, Returns::integer, FN(crt_setlocale)},
};

}  // namespace

void* resolve_import(const std::string& dll, const std::string& name, uint32_t ordinal) {
    // Never destroyed: a module still loaded at exit (by a host kept in a static,
    // destroyed after a static made later than itself) calls its imports while
    // it is unloaded then.
    static auto& functions = *new std::map<const Import*, std::unique_ptr<HostFunction>>;
    for (const Import& i : kImports) {
        if (strcasecmp(i.dll, dll.c_str()) != 0) continue;
        // A named entry matches on the exact, case-sensitive name; an ordinal entry matches only
        // when the module asked by ordinal, with an empty name.
        bool same = i.name != nullptr ? name == i.name : name.empty() && ordinal == i.ordinal;
        if (!same) continue;
        if (i.kind == DATA) return const_cast<void*>(i.address);
        // One HostFunction per table entry, created at the first lookup and reused afterwards, so
        // every module importing the same function shares it.
        auto& f = functions[&i];
        if (!f) {
            f = std::make_unique<HostFunction>();
            f->returns_double = i.returns == Returns::real;
            f->target = i.address;
            f->bytes = i.bytes;
            f->convention = i.kind == STD ? Convention::stdcall : Convention::cdecl;
            f->returns = i.returns;
            f->name = std::string(i.dll) + "!" + (i.name != nullptr ? i.name : "#" + std::to_string(i.ordinal));
            f->after = i.after;
        }
        return host_thunk(f.get());
    }
    return nullptr;
}

}  // namespace pe_runner
