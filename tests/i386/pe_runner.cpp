/*
 * Loads module files as PE images for the host and hands each module a host table whose entries go
 * through checked thunks. `open` loads an image at the placement chosen by `install_loader` and
 * keys it by its base address, which also serves as the handle. `find_export` and `close` look
 * images up by that handle. `module_table` builds one checked copy of the host table per library
 * and keeps it in `g_tables` until `close` drops it with the image. `install_loader` must run
 * before the host loads any module, because `open` reads the placement when each image is loaded.
 */
#include "tests/i386/pe_runner.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "module/gauge_model.h"
#include "tests/i386/checked_calls.h"

namespace pe_runner {

namespace {

// Read by every later `open`, so changing it through `install_loader` affects only images loaded
// afterwards.
BasePlacement g_placement = BasePlacement::preferred;
// Owns each loaded image, keyed by its base address, which is also the handle given to the host;
// `close` is the only place an image is unloaded.
std::map<void*, std::unique_ptr<PeImage>> g_libraries;

// The host table as a module sees it: every entry a checked thunk of the host's.
struct CheckedTable {
    PANELS table{};
    // Owns the HostFunction behind each thunk written into `table`, so the thunks stay usable as
    // long as this table is kept.
    std::vector<std::unique_ptr<HostFunction>> functions;
};
// Keyed by library handle; `close` erases the entry together with the image.
std::map<void*, std::unique_ptr<CheckedTable>> g_tables;

struct TableEntry {
    size_t offset;
    const char* name;
    // Stacked argument bytes the thunk expects, four per 32-bit argument, e.g. 8 for two
    // arguments.
    uint32_t bytes;
    Returns returns;
};

// Known entries with their argument sizes and return kinds; any other non-null slot is wrapped as
// taking nothing and returning nothing.
constexpr TableEntry kTableEntries[] = {
    {offsetof(PANELS, element_list_query), "element_list_query", 4, Returns::integer},
    {offsetof(PANELS, element_list_install), "element_list_install", 8, Returns::integer},
    {offsetof(PANELS, element_list_initialize), "element_list_initialize", 4, Returns::integer},
    {offsetof(PANELS, element_list_update), "element_list_update", 4, Returns::integer},
    {offsetof(PANELS, element_list_generate), "element_list_generate", 8, Returns::integer},
    {offsetof(PANELS, element_list_plot), "element_list_plot", 4, Returns::integer},
    {offsetof(PANELS, element_list_erase), "element_list_erase", 4, Returns::integer},
    {offsetof(PANELS, element_list_kill), "element_list_kill", 4, Returns::integer},
    {offsetof(PANELS, panel_window_toggle), "panel_window_toggle", 4, Returns::integer},
    {offsetof(PANELS, trigger_key_event), "trigger_key_event", 8, Returns::integer},
    {offsetof(PANELS, lookup_var), "lookup_var", 4, Returns::nothing},
    {offsetof(PANELS, execute_calculator_code), "execute_calculator_code", 16, Returns::integer},
};

// On failure `load_pe` fills `error` and nothing is recorded, so the host gets null.
void* open(const std::string& path, std::string* error) {
    auto image = load_pe(path, g_placement, error);
    if (!image) return nullptr;
    void* handle = image->base;
    g_libraries[handle] = std::move(image);
    return handle;
}

void* find_export(void* library, const char* name) {
    auto it = g_libraries.find(library);
    if (it == g_libraries.end()) return nullptr;
    auto e = it->second->exports.find(name);
    // Export values are offsets from the image base, so the address is base plus offset; an
    // unknown handle or name gives null.
    return e == it->second->exports.end() ? nullptr : it->second->base + e->second;
}

void close(void* library) {
    auto it = g_libraries.find(library);
    if (it == g_libraries.end()) return;
    unload_pe(std::move(it->second));
    g_libraries.erase(it);
    // Dropping the checked table here frees its HostFunctions along with the image.
    g_tables.erase(library);
}

// Copies the whole host table first, so slots before `unused_18` keep the host's values unchanged;
// every later 4-byte slot holding a non-null address is replaced by a checked thunk of that
// address.
PANELS* module_table(void* library, PANELS* host_table) {
    auto checked = std::make_unique<CheckedTable>();
    checked->table = *host_table;
    auto* slots = reinterpret_cast<uint32_t*>(&checked->table);
    const auto* host_slots = reinterpret_cast<const uint32_t*>(host_table);
    // Steps one 32-bit slot at a time, and the slot index is `offset / 4`.
    for (size_t offset = offsetof(PANELS, unused_18); offset < sizeof(PANELS); offset += 4) {
        const void* target = reinterpret_cast<const void*>(uintptr_t(host_slots[offset / 4]));
        // Empty slots stay null in the copy, so the module still sees them as absent.
        if (target == nullptr) continue;
        auto f = std::make_unique<HostFunction>();
        f->returns_double = 0;
        f->target = target;
        f->convention = Convention::stdcall;
        f->bytes = 0;  // the entries no module of ours calls take nothing
        f->returns = Returns::nothing;
        char name[48];
        // For an unlisted slot at offset 0x20 this gives the name "host table +0x20".
        std::snprintf(name, sizeof name, "host table +0x%zX", offset);
        f->name = name;
        // A listed offset overrides the defaults with its real argument size, return kind and
        // name.
        for (const TableEntry& e : kTableEntries) {
            if (e.offset != offset) continue;
            f->bytes = e.bytes;
            f->returns = e.returns;
            f->name = std::string("host table ") + e.name;
        }
        // Slots are 32 bits wide, so the thunk address is stored truncated to a word, which holds
        // all i386 addresses.
        slots[offset / 4] = uint32_t(reinterpret_cast<uintptr_t>(host_thunk(f.get())));
        checked->functions.push_back(std::move(f));
    }
    PANELS* table = &checked->table;
    // A second call for the same library replaces and frees the table built before.
    g_tables[library] = std::move(checked);
    return table;
}

// Modules are files ending in ".gau"; the host calls these four functions through this loader.
constexpr host::ModuleLoader kLoader{".gau", open, find_export, close, module_table};

}  // namespace

void install_loader(BasePlacement placement) {
    g_placement = placement;
    host::set_module_loader(&kLoader);
}

void install_loader_from_environment() {
    const char* base = std::getenv("PE_RUNNER_BASE");
    install_loader(base != nullptr && std::strcmp(base, "other") == 0 ? BasePlacement::other
                                                                       : BasePlacement::preferred);
}

const PeImage* loaded_image(void* library) {
    auto it = g_libraries.find(library);
    return it == g_libraries.end() ? nullptr : it->second.get();
}

}  // namespace pe_runner
