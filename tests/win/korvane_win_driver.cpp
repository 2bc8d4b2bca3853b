// Windows test driver: the host library loads Korvane.gau with LoadLibrary and
// drives it as the simulator does, while the driver watches the module's own
// calls into the system (FindWindowA, FindResourceA, DirectSoundCreate) through
// the module's import table. Built for x86_64 (run under wine64 with the x86_64
// modules) and for i686 (run under 32-bit wine with the shipped files) by
// run_windows_tests.sh.
//
//   korvane-win-driver lifecycle   MODULE_DIR [MODULE]   (Korvane or Sollwick)
//   korvane-win-driver click       MODULE_DIR CLICKS
//   korvane-win-driver find-window MODULE_DIR CREATE_CLASS EXPECTED_CLASS
//   korvane-win-driver no-device   MODULE_DIR
//
// Prints one line per check and exits 0 when every check holds.
#include <windows.h>
#include <dsound.h>

#include <cstdio>
#include <cstring>
#include <utility>
#include <string>
#include <vector>

#include "host/sim/stand_in_host.h"

namespace {

// Counts failed checks across the whole run; each command returns 0 only when this count is still
// zero.
int failures = 0;

// Prints one line and counts a failure, but never stops the run, so every later check is still
// reported.
void check(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAIL", what.c_str());
    if (!ok) ++failures;
}

// ---- watching the module's imports ----------------------------------------------------

struct Watch {
    // Each vector records one entry per hooked call, in call order; a test compares the whole
    // vector to catch both extra calls and missing calls.
    std::vector<std::string> window_classes_asked;
    std::vector<HWND> windows_found;
    std::vector<HRESULT> sound_creates;
    std::vector<uintptr_t> wave_ids_asked;
};
// A global, because the hooks are plain WINAPI functions with no context argument; lifecycle_round
// resets it at the start of each round.
Watch watch;

// Filled in by watch_module with the addresses the import table held, so each hook can forward to
// the real function.
decltype(&FindWindowA) real_find_window = nullptr;
decltype(&FindResourceA) real_find_resource = nullptr;
decltype(&DirectSoundCreate) real_sound_create = nullptr;

// The real call is made first so that the recorded handle is the real result. A class name passed
// as an atom is not a string, so it is recorded as "(atom)" instead of being read.
HWND WINAPI watch_find_window(LPCSTR class_name, LPCSTR window_name) {
    HWND found = real_find_window(class_name, window_name);
    watch.window_classes_asked.push_back(IS_INTRESOURCE(class_name) ? "(atom)" : class_name);
    watch.windows_found.push_back(found);
    return found;
}

// The type is compared as a string only when it is a pointer. The name is recorded as its integer
// value, which is the resource id when an id is passed; the checks compare these values with ids
// from click_wave_of, such as 30.
HRSRC WINAPI watch_find_resource(HMODULE module, LPCSTR name, LPCSTR type) {
    if (!IS_INTRESOURCE(type) && std::strcmp(type, "WAVE") == 0)
        watch.wave_ids_asked.push_back(reinterpret_cast<uintptr_t>(name));
    return real_find_resource(module, name, type);
}

// Forwards the call unchanged and records only its result, which the checks compare with DS_OK.
HRESULT WINAPI watch_sound_create(LPCGUID device, LPDIRECTSOUND* sound, LPUNKNOWN outer) {
    HRESULT result = real_sound_create(device, sound, outer);
    watch.sound_creates.push_back(result);
    return result;
}

// Replaces the import of `dll`!`name` (or `dll`!#ordinal when name is null) in
// `module`'s import address table; returns the address it held.
void* patch_import(HMODULE module, const char* dll, const char* name, WORD ordinal, void* hook) {
    // Walks the mapped PE image: e_lfanew in the DOS header leads to the NT headers, and the
    // import directory found there lists one descriptor per DLL.
    auto* base = reinterpret_cast<BYTE*>(module);
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    // A zero address means the image has no import directory, so there is nothing to replace.
    if (dir.VirtualAddress == 0) return nullptr;
    // The descriptor list ends with an entry whose Name is zero.
    for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name != 0; ++d) {
        if (_stricmp(reinterpret_cast<const char*>(base + d->Name), dll) != 0) continue;
        // OriginalFirstThunk still holds the names or ordinals, while FirstThunk is the address
        // table the loader overwrote. Both are stepped together, so an entry in one matches the
        // entry at the same place in the other.
        auto* lookup = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->OriginalFirstThunk);
        auto* bound = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
        for (; lookup->u1.AddressOfData != 0; ++lookup, ++bound) {
            bool match;
            // An ordinal import can only match a request with no name, and a named import only a
            // request with a name; DSOUND.dll is asked for by ordinal 1.
            if (IMAGE_SNAP_BY_ORDINAL(lookup->u1.Ordinal)) {
                match = name == nullptr && IMAGE_ORDINAL(lookup->u1.Ordinal) == ordinal;
            } else {
                auto* by_name = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + lookup->u1.AddressOfData);
                match = name != nullptr && std::strcmp(reinterpret_cast<const char*>(by_name->Name), name) == 0;
            }
            if (!match) continue;
            DWORD old = 0;
            // The address table may sit in a read-only page, so that one pointer is made writable,
            // overwritten, and then given its old protection back.
            VirtualProtect(&bound->u1.Function, sizeof(void*), PAGE_READWRITE, &old);
            void* previous = reinterpret_cast<void*>(bound->u1.Function);
            bound->u1.Function = reinterpret_cast<ULONG_PTR>(hook);
            VirtualProtect(&bound->u1.Function, sizeof(void*), old, &old);
            return previous;
        }
    }
    // Null when the DLL or the symbol is not imported; watch_module treats this as fatal.
    return nullptr;
}

// The image the real loader made of a module: what it exports and what it
// imports, read from the mapped file after every import was bound.
void check_loaded_image(HMODULE module, const std::string& file) {
    auto* base = reinterpret_cast<BYTE*>(module);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& exp = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    std::vector<std::string> exported;
    DWORD functions = 0;
    if (exp.VirtualAddress != 0) {
        auto* e = reinterpret_cast<IMAGE_EXPORT_DIRECTORY*>(base + exp.VirtualAddress);
        functions = e->NumberOfFunctions;
        auto* names = reinterpret_cast<DWORD*>(base + e->AddressOfNames);
        // Only named exports are collected. NumberOfFunctions also counts exports by ordinal
        // alone, so also requiring it to equal 2 rules out extra unnamed exports.
        for (DWORD i = 0; i < e->NumberOfNames; ++i) exported.push_back(reinterpret_cast<char*>(base + names[i]));
    }
    std::string list;
    for (const std::string& n : exported) list += (list.empty() ? "" : " ") + n;
    check(exported == std::vector<std::string>{"ImportTable", "Linkage"} && functions == 2,
          file + " exports exactly ImportTable and Linkage (exports: " + list + ", " +
              std::to_string(functions) + " functions)");
    // Confirms that the loader itself, and not only the header walk above, resolves both names.
    check(GetProcAddress(module, "Linkage") != nullptr && GetProcAddress(module, "ImportTable") != nullptr,
          "GetProcAddress finds Linkage and ImportTable");

    // The system's own DLLs only; from DSOUND.dll nothing but DirectSoundCreate by ordinal 1.
    static const char* const allowed[] = {"KERNEL32.dll", "USER32.dll", "WINMM.dll", "msvcrt.dll", "DSOUND.dll"};
    const IMAGE_DATA_DIRECTORY& imp = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    // A missing import directory fails the check at once.
    bool ok = imp.VirtualAddress != 0;
    std::string dlls;
    auto* first = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imp.VirtualAddress);
    // The loop repeats the directory test so that no descriptor is read from offset zero when
    // there are none.
    for (auto* d = first; imp.VirtualAddress != 0 && d->Name != 0; ++d) {
        const char* dll = reinterpret_cast<const char*>(base + d->Name);
        dlls += (dlls.empty() ? "" : " ") + std::string(dll);
        bool known = false;
        for (const char* a : allowed) known = known || _stricmp(dll, a) == 0;
        if (!known) {
            check(false, file + " imports from " + dll + ", which is not one of the system's DLLs it may use");
            ok = false;
        }
        auto* lookup = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->OriginalFirstThunk);
        auto* bound = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
        for (; lookup->u1.AddressOfData != 0; ++lookup, ++bound) {
            // An entry that is still zero, or still equal to its lookup value, was not replaced
            // with an address by the loader.
            if (bound->u1.Function == 0 || bound->u1.Function == lookup->u1.AddressOfData) {
                check(false, std::string("an import from ") + dll + " is not bound");
                ok = false;
            }
            // Any DSOUND.dll entry that is not ordinal 1 fails, including a named import of
            // DirectSoundCreate.
            if (_stricmp(dll, "DSOUND.dll") == 0 &&
                !(IMAGE_SNAP_BY_ORDINAL(lookup->u1.Ordinal) && IMAGE_ORDINAL(lookup->u1.Ordinal) == 1)) {
                check(false, "DSOUND.dll is imported other than by ordinal 1");
                ok = false;
            }
        }
    }
    check(ok, file + " imports only from the system's DLLs, every import bound (" + dlls + ")");
}

// Every resource of the loaded image, as the system's own resource functions see it:
// found by type and name, loaded, non-empty; bitmaps start with their header and
// sounds are RIFF WAVE files.
struct ResourceCount {
    // found counts every enumerated resource; readable, bitmaps, waves and bad count only those
    // whose bytes could be read.
    int found = 0, readable = 0, bitmaps = 0, waves = 0, bad = 0;
};

// Always returns TRUE, so one bad resource does not stop the enumeration of the rest.
BOOL CALLBACK count_resource(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR param) {
    auto& count = *reinterpret_cast<ResourceCount*>(param);
    ++count.found;
    HRSRC found = FindResourceA(module, name, type);
    // Each step runs only if the one before it succeeded; a resource that fails anywhere counts as
    // found but not readable.
    HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
    const auto* bytes = loaded != nullptr ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    DWORD size = found != nullptr ? SizeofResource(module, found) : 0;
    if (bytes == nullptr || size == 0) return TRUE;
    ++count.readable;
    // RT_BITMAP is an integer resource id, so comparing pointer values is enough. Bitmap data
    // starts with a BITMAPINFOHEADER whose first DWORD, biSize, equals the header size; data
    // shorter than the header leaves header at 0 and counts as bad.
    if (type == RT_BITMAP) {
        DWORD header = 0;
        if (size >= sizeof(BITMAPINFOHEADER)) std::memcpy(&header, bytes, sizeof header);
        if (header == sizeof(BITMAPINFOHEADER)) ++count.bitmaps; else ++count.bad;
    } else if (!IS_INTRESOURCE(type) && std::strcmp(type, "WAVE") == 0) {
        // A RIFF file has the tag "RIFF" at offset 0, a 4-byte size, and the form type "WAVE" at
        // offset 8, hence the minimum of 12 bytes.
        if (size >= 12 && std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WAVE", 4) == 0)
            ++count.waves;
        else
            ++count.bad;
    }
    return TRUE;
}

// Passes the same counter to every type, so the totals cover the whole image.
BOOL CALLBACK count_type(HMODULE module, LPSTR type, LONG_PTR param) {
    EnumResourceNamesA(module, type, count_resource, param);
    return TRUE;
}

void check_resources(HMODULE module, const std::string& file) {
    ResourceCount count;
    EnumResourceTypesA(module, count_type, reinterpret_cast<LONG_PTR>(&count));
    check(count.found > 0 && count.readable == count.found,
          file + ": " + std::to_string(count.readable) + " of " + std::to_string(count.found) +
              " resources found and loaded by the system");
    // At least one bitmap is required and nothing may be malformed; a module with no WAVE
    // resources still passes.
    check(count.bitmaps > 0 && count.bad == 0,
          file + ": " + std::to_string(count.bitmaps) + " bitmaps and " + std::to_string(count.waves) +
              " WAVE sounds, " + std::to_string(count.bad) + " of them malformed");
}

// Finds the Korvane.gau that is already loaded and hooks three of its imports. The callers run
// this after adding a gauge and before install_all, so the module's install-time calls go through
// the hooks.
void watch_module() {
    HMODULE module = GetModuleHandleA("Korvane.gau");
    check(module != nullptr, "Korvane.gau is loaded as a Windows library");
    if (module == nullptr) return;
    real_find_window = reinterpret_cast<decltype(real_find_window)>(
        patch_import(module, "USER32.dll", "FindWindowA", 0, reinterpret_cast<void*>(&watch_find_window)));
    real_find_resource = reinterpret_cast<decltype(real_find_resource)>(
        patch_import(module, "KERNEL32.dll", "FindResourceA", 0, reinterpret_cast<void*>(&watch_find_resource)));
    real_sound_create = reinterpret_cast<decltype(real_sound_create)>(
        patch_import(module, "DSOUND.dll", nullptr, 1, reinterpret_cast<void*>(&watch_sound_create)));
    check(real_find_window != nullptr, "the module imports USER32!FindWindowA");
    check(real_find_resource != nullptr, "the module imports KERNEL32!FindResourceA");
    check(real_sound_create != nullptr, "the module imports DSOUND.dll ordinal 1");
    // Without all three real addresses the hooks would forward through null, so the driver stops
    // here.
    if (real_find_window == nullptr || real_find_resource == nullptr || real_sound_create == nullptr)
        std::exit(1);
}

// ---- driving the module through the host --------------------------------------------------

constexpr size_t kLever = 1;
// A point inside the switch's lever, used for every click on it.
constexpr int kSwitchX = 48, kSwitchY = 22;

// Exits on failure, because every caller goes on to use the returned instance.
host::GaugeInstance* add_gauge(host::Host& h, const std::string& name, int window = 0) {
    std::string error;
    host::GaugeInstance* g = h.add_gauge("Korvane", name, host::GaugeLine{}, window, &error);
    check(g != nullptr, "add " + name + (error.empty() ? "" : ": " + error));
    if (g == nullptr) std::exit(1);
    return g;
}

// Updates the switch first, so the lever image reflects the current unit flag.
int lever(host::Host& h, host::GaugeInstance& g) {
    h.update(g);
    return g.elements[kLever].icon_index;
}

void check_no_problems(host::Host& h) {
    for (const std::string& p : h.problems()) check(false, "host problem: " + p);
}

// Removes the gauges and destroys the host; the module handle must then be gone, which
// GetModuleHandleA reports only when the process no longer holds the library.
void unload(std::unique_ptr<host::Host>& h, const std::string& module = "Korvane") {
    h->remove_all();
    h.reset();
    check(GetModuleHandleA((module + ".gau").c_str()) == nullptr, module + ".gau is unloaded");
}

// Every child area of every gauge clicked at its centre, with the button it
// answers to; each click must reach a mouse function.
void click_every_area(host::Host& h) {
    for (const auto& g : h.instances()) {
        int areas = 0, hits = 0;
        for (const host::MouseArea& a : g->mouse.areas) {
            // Only child rectangles that answer a left or a right click are tried; a left click is
            // chosen when an area answers both.
            if (a.rect == nullptr || a.rect->rect_type != MOUSE_RECT_CHILD) continue;
            uint32_t flags = 0;
            if (a.rect->mouse_flags & MOUSE_LEFTSINGLE)
                flags = MOUSE_LEFTSINGLE;
            else if (a.rect->mouse_flags & MOUSE_RIGHTSINGLE)
                flags = MOUSE_RIGHTSINGLE;
            if (flags == 0) continue;
            ++areas;
            // Clicks the centre of the box, for example x = 10 + 20 / 2 = 20 for a box at x 10
            // that is 20 wide.
            if (h.click(*g, a.box.x + a.box.w / 2, a.box.y + a.box.h / 2, flags).hit) ++hits;
            // A frame after each click lets its effect be drawn before the next area is clicked.
            h.frame();
        }
        // Gauges with no clickable area produce no check line.
        if (areas > 0)
            check(hits == areas, g->name() + ": " + std::to_string(hits) + " of " + std::to_string(areas) +
                                     " clickable areas answer a click");
    }
}

// The WAVE resource a sound-using gauge loads at install; 0 for every other gauge.
uintptr_t click_wave_of(const std::string& gauge) {
    // Maps a gauge name to the WAVE id it loads; gauges not listed load none.
    static const struct {
        const char* gauge;
        uintptr_t wave;
    } waves[] = {
        {"Gear_Lamps", 10},     {"Metric_Switch", 30},      {"Radio_ADF_EZ6", 30},
        {"Radio_COM_SK10", 30}, {"Radio_NAV_E10K", 30},     {"Radio_XPDR_FUG25A6", 30},
        {"NAV_GPS_Switch", 10},
    };
    for (const auto& w : waves)
        if (gauge == w.gauge) return w.wave;
    return 0;
}

// Every gauge the module offers, installed, run for some frames, clicked, removed;
// then the module unloaded.
void lifecycle_round(const std::string& dir, const std::string& module_name) {
    // Cleared each round, so the second load's records are compared on their own.
    watch = Watch{};
    auto h = std::make_unique<host::Host>();
    h->add_module_dir(dir);
    std::string error;
    host::LoadedModule* module = h->load_module(module_name, &error);
    check(module != nullptr, "LoadLibrary loads " + module_name + ".gau and finds Linkage and ImportTable" +
                                 (error.empty() ? "" : ": " + error));
    if (module == nullptr) std::exit(1);
    HMODULE image = GetModuleHandleA((module_name + ".gau").c_str());
    check(image != nullptr, module_name + ".gau is loaded as a Windows library");
    if (image == nullptr) std::exit(1);
    check_loaded_image(image, module_name + ".gau");
    check_resources(image, module_name + ".gau");
    // Only Korvane gets the import hooks; for any other module the watch stays empty.
    if (module_name == "Korvane") watch_module();
    std::vector<std::string> names;
    // The gauge names come from the module's own Linkage, so every gauge it offers is added.
    for (GAUGEHDR* g : module->gauges()) names.push_back(g->gauge_name);
    check(!names.empty(), std::to_string(names.size()) + " gauges in Linkage");
    for (const std::string& name : names) {
        std::string add_error;
        check(h->add_gauge(module_name, name, host::GaugeLine{}, 0, &add_error) != nullptr,
              "add " + name + (add_error.empty() ? "" : ": " + add_error));
    }
    h->install_all();
    // Thirty frames let each gauge update repeatedly before any checks are made.
    for (int i = 0; i < 30; ++i) h->frame();
    check(h->instances().size() == names.size(), "every gauge installed and updated");

    // The switch checks run only when the module offers a Metric_Switch.
    host::GaugeInstance* sw = h->find_instance("Metric_Switch");
    if (sw != nullptr) {
        check(lever(*h, *sw) == 0, "Metric_Switch starts metric");
        check(h->click(*sw, kSwitchX, kSwitchY, MOUSE_LEFTSINGLE).hit, "left click hits the switch");
        check(lever(*h, *sw) == 1, "the lever shows British after a left click");
        check(!h->click(*sw, kSwitchX, kSwitchY, MOUSE_RIGHTSINGLE).hit, "a right click hits nothing");
        check(lever(*h, *sw) == 1, "the lever stays after a right click");
        for (int i = 0; i < 5; ++i) h->frame();
        // One device and one click per sound-using gauge, in the order they were installed.
        std::vector<uintptr_t> waves;
        // Lists the expected WAVE ids in the order the gauges were added, which is the order the
        // hooks are expected to see them.
        for (const std::string& name : names)
            if (click_wave_of(name) != 0) waves.push_back(click_wave_of(name));
        // An empty record fails, so a module that never creates a sound device cannot pass by
        // default.
        bool all_ok = !watch.sound_creates.empty();
        for (HRESULT r : watch.sound_creates) all_ok = all_ok && r == DS_OK;
        check(all_ok && watch.sound_creates.size() == waves.size(),
              "DirectSoundCreate succeeds once per sound-using gauge");
        check(watch.wave_ids_asked == waves, "each sound-using gauge loads its WAVE");
    }
    click_every_area(*h);
    for (int i = 0; i < 5; ++i) h->frame();
    check_no_problems(*h);
    // The module must be fully unloaded before the next round loads it again.
    unload(h, module_name);
}

// The whole lifecycle twice in one process: the module's second load must find
// nothing left over from the first.
int lifecycle(const std::string& dir, const std::string& module_name) {
    // A second load in the same process catches state the module might keep from the first.
    for (int load = 1; load <= 2; ++load) {
        std::printf("== load %d of %s\n", load, module_name.c_str());
        lifecycle_round(dir, module_name);
    }
    return failures == 0 ? 0 : 1;
}

// Metric_Switch clicked `clicks` times, 400 ms apart; the process stays alive
// while the last click plays.
int click(const std::string& dir, int clicks) {
    auto h = std::make_unique<host::Host>();
    h->add_module_dir(dir);
    host::GaugeInstance* sw = add_gauge(*h, "Metric_Switch");
    watch_module();
    h->install_all();
    // A single switch must cause exactly one DirectSoundCreate, and it must succeed.
    check(watch.sound_creates.size() == 1 && watch.sound_creates[0] == DS_OK, "DirectSoundCreate succeeds");
    for (int i = 0; i < clicks; ++i) {
        h->click(*sw, kSwitchX, kSwitchY, MOUSE_LEFTSINGLE);
        // After click i + 1 the lever shows 1 (British) when that count is odd and 0 (metric) when
        // it is even.
        check(lever(*h, *sw) == (i + 1) % 2, "click " + std::to_string(i + 1) + " flips the lever");
        Sleep(400);
    }
    // The longer pause lets the last click's sound play out before the buffer is released on
    // unload.
    Sleep(600);
    check_no_problems(*h);
    unload(h);
    return failures == 0 ? 0 : 1;
}

// A real top-level window of `create_class`; the module must ask for
// `expected_class` (chosen by this program's file name) and find the window
// exactly when the two agree.
int find_window(const std::string& dir, const std::string& create_class,
                const std::string& expected_class) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    // The class name points into create_class, which stays alive for the whole function.
    wc.lpszClassName = create_class.c_str();
    check(RegisterClassA(&wc) != 0, "RegisterClassA " + create_class);
    HWND window = CreateWindowA(create_class.c_str(), "host main window", WS_OVERLAPPEDWINDOW,
                                0, 0, 640, 480, nullptr, nullptr, wc.hInstance, nullptr);
    check(window != nullptr, "CreateWindowA " + create_class);
    if (window == nullptr) return 1;

    auto h = std::make_unique<host::Host>();
    h->add_module_dir(dir);
    add_gauge(*h, "Metric_Switch");
    watch_module();
    h->install_all();
    char exe[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    // The module must call FindWindowA exactly once, and with the expected class.
    check(watch.window_classes_asked == std::vector<std::string>{expected_class},
          std::string(exe) + " asks for " + expected_class +
              (watch.window_classes_asked.empty() ? "" : " (asked " + watch.window_classes_asked[0] + ")"));
    // A handle is expected only when the window's class is the one the module asks for; otherwise
    // the real call returns null.
    HWND expected = create_class == expected_class ? window : nullptr;
    check(watch.windows_found == std::vector<HWND>{expected},
          expected != nullptr ? "the window is found" : "no window is found");
    check_no_problems(*h);
    unload(h);
    // The window is destroyed only after the module is unloaded, so it exists for the module's
    // whole lifetime.
    DestroyWindow(window);
    return failures == 0 ? 0 : 1;
}

// No sound device: DirectSoundCreate fails, sound goes off before any WAVE is
// loaded, and the gauges go on working.
int no_device(const std::string& dir) {
    auto h = std::make_unique<host::Host>();
    h->add_module_dir(dir);
    host::GaugeInstance* first = add_gauge(*h, "Metric_Switch", 0);
    // The hooks go in after the first switch loads the module and before the second gauge and
    // installation, so all install-time calls are seen.
    watch_module();
    host::GaugeInstance* second = add_gauge(*h, "Metric_Switch", 1);
    add_gauge(*h, "Airspeed");
    h->install_all();
    // One attempt serves both switches, and without a device it fails.
    check(watch.sound_creates.size() == 1 && watch.sound_creates[0] != DS_OK,
          "DirectSoundCreate fails without a sound device");
    check(watch.wave_ids_asked.empty(), "sound is off: no WAVE resource is loaded");
    for (int i = 0; i < 5; ++i) h->frame();
    check(h->click(*second, kSwitchX, kSwitchY, MOUSE_LEFTSINGLE).hit, "the switch still answers clicks");
    // One click on the second switch moves both levers, because the unit flag is shared.
    check(lever(*h, *first) == 1 && lever(*h, *second) == 1, "both levers show British");
    for (int i = 0; i < 5; ++i) h->frame();
    check_no_problems(*h);
    unload(h);
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Unbuffered output keeps every printed check line even when the driver stops early through
    // std::exit.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::string command = argc > 1 ? argv[1] : "";
    std::string dir = argc > 2 ? argv[2] : ".";
    // lifecycle takes an optional module name and defaults to Korvane.
    if (command == "lifecycle" && (argc == 3 || argc == 4)) return lifecycle(dir, argc == 4 ? argv[3] : "Korvane");
    if (command == "click" && argc == 4) return click(dir, std::atoi(argv[3]));
    if (command == "find-window" && argc == 5) return find_window(dir, argv[3], argv[4]);
    if (command == "no-device" && argc == 3) return no_device(dir);
    // Exit code 2 marks wrong usage, which keeps it apart from 1 for failed checks.
    std::fprintf(stderr, "usage: korvane-win-driver lifecycle|click|find-window|no-device MODULE_DIR ...\n");
    return 2;
}
