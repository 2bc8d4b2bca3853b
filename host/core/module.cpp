/*
 * Loads a gauge module and runs it until the module is destroyed. Every library operation first
 * asks the ModuleLoader set through set_module_loader, and falls back to the platform's dynamic
 * loader only when none is set. load checks the file, opens it, finds the Linkage and ImportTable
 * exports and reads its resources; attach starts from records the caller already holds. Both then
 * go through start, which writes the host table into ImportTable and calls module_init. The
 * destructor calls module_deinit only if start got that far, then closes the library.
 */
#include "host/core/module.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include "host/files/input_file.h"
#include "host/core/module_call.h"

#if defined(HOST_HAS_STAND_IN)
#include "platform/stand_in.h"
#endif

namespace host {

namespace {

constexpr size_t kMaxGauges = 4096;  // a list without its null end is not walked forever

const ModuleLoader* g_loader = nullptr;

void* open_library(const std::string& path, std::string* error) {
    if (g_loader != nullptr) return g_loader->open(path, error);
#if defined(_WIN32)
    HMODULE h = LoadLibraryA(path.c_str());
    if (h == nullptr) *error = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
    return reinterpret_cast<void*>(h);
#else
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (h == nullptr) *error = "cannot load " + path + ": " + dlerror();
    return h;
#endif
}

void* find_export(void* library, const char* name) {
    if (g_loader != nullptr) return g_loader->find_export(library, name);
#if defined(_WIN32)
    return reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(library), name));
#else
    return dlsym(library, name);
#endif
}

void close_library(void* library) {
    if (g_loader != nullptr) return g_loader->close(library);
#if defined(_WIN32)
    FreeLibrary(reinterpret_cast<HMODULE>(library));
#else
    dlclose(library);
#endif
}

std::string replace_extension(const std::string& path, const std::string& ext) {
    auto slash = path.find_last_of("/\\");
    auto dot = path.rfind('.');
    // A dot that comes before the last separator belongs to a directory, so the extension is
    // appended: "dir.v/gauge" gives "dir.v/gauge.rc", while "a/b.gau" gives "a/b.rc".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ext;
    return path.substr(0, dot) + ext;
}

}  // namespace

void set_module_loader(const ModuleLoader* loader) { g_loader = loader; }

std::string module_file_name(const std::string& name) {
    // A module loader names its own files, so its extension replaces the platform's.
    if (g_loader != nullptr) return name + g_loader->extension;
#if defined(_WIN32)
    return name + ".gau";
#else
    return name + ".so";
#endif
}

std::unique_ptr<LoadedModule> LoadedModule::load(const std::string& path, const std::string& name,
                                                 PANELS* table, std::string* error) {
    std::unique_ptr<LoadedModule> m(new LoadedModule());
    m->name_ = name;
    m->path_ = path;
    // The loader reads whatever it is given: a directory, a pipe or a device
    // is refused first.
    std::string why;
    if (!check_input_file(path, InputKind::module, &why)) {
        *error = "cannot load " + why;
        return nullptr;
    }
    // Each failed step returns null, and that destroys m. Its destructor closes an opened library
    // but skips module_deinit, because initialised_ is still false.
    m->library_ = open_library(path, error);
    if (m->library_ == nullptr) return nullptr;
    m->linkage_ = static_cast<LINKAGE_HEAD*>(find_export(m->library_, "Linkage"));
    m->import_table_ = static_cast<IMPORT_TABLE*>(find_export(m->library_, "ImportTable"));
    if (m->linkage_ == nullptr || m->import_table_ == nullptr) {
        *error = path + " does not export both Linkage and ImportTable";
        return nullptr;
    }
#if defined(_WIN32)
    constexpr bool pe_image = true;
#else
    // Without a module loader, a file opened here is a native library with no PE resource section.
    // A module loader's files are PE images.
    const bool pe_image = g_loader != nullptr;
#endif
    ResourceSet resources;
    if (pe_image) {
        // A Windows module carries its resources in its own resource section.
        std::string pe_error;
        if (auto set = read_pe_resource_set(path, &pe_error))
            resources = std::move(*set);
        else
            m->problems_.push_back(path + ": resources: " + pe_error);
    } else {
        // Native modules carry their resources beside them, in Name.rc and its files.
        // A module without a script has no resources; a script that is there but
        // cannot be read is a problem.
        std::string rc_error, rc = replace_extension(path, ".rc");
        // A missing script leaves the resource set empty with no problem recorded. Only a script
        // that exists but fails to read adds its error.
        if (auto set = read_resource_script(rc, &rc_error, &m->problems_))
            resources = std::move(*set);
        else if (input_exists(rc))
            m->problems_.push_back(rc_error);
    }
    if (!m->start(table, std::move(resources), error)) return nullptr;
    return m;
}

std::unique_ptr<LoadedModule> LoadedModule::attach(const std::string& name, LINKAGE_HEAD* linkage,
                                                   IMPORT_TABLE* import_table, PANELS* table,
                                                   ResourceSet resources, std::string* error) {
    std::unique_ptr<LoadedModule> m(new LoadedModule());
    m->name_ = name;
    m->path_ = "(linked) " + name;
    m->linkage_ = linkage;
    m->import_table_ = import_table;
    if (!m->start(table, std::move(resources), error)) return nullptr;
    return m;
}

// Checks the exported tables, reads the gauge list, makes the resources
// reachable through the module's handle, hands over the host table and calls init.
bool LoadedModule::start(PANELS* table, ResourceSet resources, std::string* error) {
    if (import_table_->panels.id != IMPORT_TABLE_PANELS_ID) {
        *error = path_ + ": ImportTable does not ask for the panel function table";
        return false;
    }
    // The list ends at a null entry. After kMaxGauges entries without one, start fails instead of
    // reading past the list.
    GAUGEHDR* const* list = linkage_gauges(linkage_);
    for (size_t i = 0; list[i] != nullptr; ++i) {
        if (i == kMaxGauges) {
            *error = path_ + ": the gauge list in Linkage has no end";
            return false;
        }
        gauges_.push_back(list[i]);
    }
#if defined(_WIN32)
    constexpr bool own_loader = true;
#else
    const bool own_loader = g_loader != nullptr;
#endif
    // A PE image's handle is where it is mapped, as Windows hands it out.
    resource_handle_ = own_loader && library_ != nullptr ? reinterpret_cast<uintptr_t>(library_)
                                                         : reinterpret_cast<uintptr_t>(this);
    resources_ = std::move(resources);
#if defined(HOST_HAS_STAND_IN)
    for (const auto& [key, r] : resources_.all()) {
        // Resources are registered under the module's handle; BITMAP resources go under the type
        // name "#2", and other types keep their own names.
        std::string type = r.type == "BITMAP" ? "#2" : r.type;
        stand_in_add_resource(reinterpret_cast<void*>(resource_handle_), type.c_str(), r.id,
                              r.bytes.data(), r.bytes.size());
    }
#endif
    // The loader may hand the module a different table that wraps the host's, and that table is
    // the one written below.
    if (g_loader != nullptr && library_ != nullptr) table = g_loader->module_table(library_, table);
    // The table is written before module_init runs, so it is already in place during init.
    import_table_->panels.table = table;
    if (linkage_->module_init != nullptr)
        module_call({name_.c_str(), -1, "Linkage module_init"}, linkage_->module_init);
    // Set only after module_init has been called, so that the destructor calls module_deinit only
    // for a module whose init ran.
    initialised_ = true;
    return true;
}

LoadedModule::~LoadedModule() {
    if (initialised_ && linkage_->module_deinit != nullptr)
        module_call({name_.c_str(), -1, "Linkage module_deinit"}, linkage_->module_deinit);
#if !defined(_WIN32) && defined(HOST_HAS_STAND_IN)
    stand_in_clear_resources(reinterpret_cast<void*>(resource_handle_));
#endif
    // An attached module has no library_, so nothing is closed for it.
    if (library_ != nullptr) close_library(library_);
}

// Returns the first gauge whose name matches exactly. Gauges without a name are skipped, and when
// names repeat, the later ones are never found.
GAUGEHDR* LoadedModule::find_gauge(const std::string& gauge_name) const {
    for (GAUGEHDR* g : gauges_)
        if (g->gauge_name != nullptr && gauge_name == g->gauge_name) return g;
    return nullptr;
}

}  // namespace host
