/*
 * Runs gauge modules on a host. A GaugeHost fills the function table that modules call back
 * through, loads modules from its module directories, makes one GaugeInstance per present gauge
 * line of a panel, and checks each gauge's element chain. It then drives the gauges through
 * install, per-frame update, mouse clicks and kill. The table's free functions reach the host
 * through one global pointer set by the constructor, so module calls go to the most recently
 * constructed host. Around every module call the host records the calling instance and points the
 * gauge header's parameters at that instance's text. Each update reads token values from the
 * shared variable store, runs element callbacks, derives drawing state through the evaluate
 * functions and then applies any active failure action.
 */
#include "host/core/host.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <utility>

#include "host/files/input_file.h"
#include "host/core/legacy_gauges.h"
#include "host/core/module_call.h"
#include "module/host_values.h"

namespace host {

namespace {

// Set by every GaugeHost constructor, so the latest host wins; cleared only when that same host is
// destroyed.
GaugeHost* g_current = nullptr;

constexpr size_t kMaxElements = 1024;  // a chain longer than this is treated as broken
// Action codes read from an element's failure list: freeze keeps the earlier state, zero resets
// values and hide sets the hidden flag; update_element gives any other code no effect.
constexpr uint32_t FAILURE_ACTION_FREEZE = 1;
constexpr uint32_t FAILURE_ACTION_ZERO = 2;
constexpr uint32_t FAILURE_ACTION_HIDE = 3;
// Token read by the fuel-capacity calculator expression; it is marked as read the same way a
// lookup would mark it.
constexpr uint32_t TOKEN_FUEL_CAPACITY_GAL = 290;

// ---- the host function table ---------------------------------------------------------

void FSAPI table_lookup_var(MODULE_VAR* var) { GaugeHost::current()->lookup(var); }
// The implemented entries only forward to the current host; key events always return the host's 0.
uint32_t FSAPI table_trigger_key_event(uint32_t id, uint32_t value) {
    return GaugeHost::current()->key_event(id, value);
}
int32_t FSAPI table_panel_window_toggle(uint32_t id) { return GaugeHost::current()->toggle_window(id); }
int32_t FSAPI table_execute_calculator_code(const char* code, double* number, int32_t* integer,
                                            const char** text) {
    return GaugeHost::current()->calculator(code, number, integer, text);
}

// Every other entry records the call as an error: no module of ours should make it.
template <size_t Offset>
void FSAPI table_unimplemented() {
    GaugeHost::current()->unimplemented(Offset);
}

// Builds one table_unimplemented instantiation per slot, each carrying its own byte offset 0x18 +
// 4·I, so slot 2 reports +0x20.
template <size_t... I>
constexpr auto make_entries(std::index_sequence<I...>) {
    return std::array<PANEL_ENTRY, sizeof...(I)>{table_unimplemented<0x18 + 4 * I>...};
}

}  // namespace

GaugeHost* GaugeHost::current() { return g_current; }

// make_world receives vars_ before the body runs, which relies on vars_ being declared ahead of
// world_ in the class.
GaugeHost::GaugeHost(const WorldMaker& make_world) : world_(make_world(vars_)) {
    g_current = this;
    // Every slot first records an unexpected call; the entries the modules use
    // are then set to their implementations.
    static constexpr auto entries = make_entries(std::make_index_sequence<(sizeof(PANELS) - 24) / sizeof(void*)>());
    // All slots are written through raw offsets first; the named fields below then overwrite their
    // own slots, and legacy_fill_table runs last, so its entries take precedence over both.
    PANEL_ENTRY* slots = reinterpret_cast<PANEL_ENTRY*>(reinterpret_cast<char*>(&table_) + 24);
    for (size_t i = 0; i < entries.size(); ++i) slots[i] = entries[i];
    table_.lookup_var = table_lookup_var;
    table_.trigger_key_event = table_trigger_key_event;
    table_.panel_window_toggle = table_panel_window_toggle;
    table_.execute_calculator_code = table_execute_calculator_code;
    legacy_fill_table(table_);
}

// Kills the panel and unloads the modules before the global pointer is released, so table calls
// made during kill still reach this host.
GaugeHost::~GaugeHost() {
    remove_all();
    if (g_current == this) g_current = nullptr;
}

// Problems accumulate in order; nothing here stops on them.
void GaugeHost::report(const std::string& problem) { problems_.push_back(problem); }

// offset is the byte offset of the slot called, e.g. 0x20 for the third generated slot.
void GaugeHost::unimplemented(size_t offset) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "call of host table entry +0x%zX, which the host does not provide",
                  offset);
    report(buf);
}

// ---- modules and instances -------------------------------------------------------------

namespace {

// Where module `name` would be in directory `dir` (the current one when empty).
std::string module_path_in(const std::string& dir, const std::string& name) {
    // An empty directory stands for ".", so the current directory is searched.
    return (dir.empty() ? std::string(".") : dir) + "/" + module_file_name(name);
}

}  // namespace

// Rejects empty names, control characters, DEL, either slash, the dot and the colon, so a name can
// hold no directory, drive, relative step or extension: "radio" passes, while "../x", "a.b" and
// "C:x" fail.
bool is_plain_module_name(const std::string& name) {
    if (name.empty()) return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == '.' || c == ':') return false;
    return true;
}

// Loaded modules are matched by name before anything else, so a second request returns the same
// module and never loads it twice.
LoadedModule* GaugeHost::load_module(const std::string& name, std::string* error) {
    for (auto& m : modules_)
        if (m->name() == name) return m.get();
    // A name from a panel file is looked up in the module directories and
    // nowhere else: never a path, never the system's library search.
    if (!is_plain_module_name(name)) {
        *error = "module name '" + name + "' is not a plain name (no directory, no extension)";
        return nullptr;
    }
    std::string path, why;
    // Directories are tried in order and the first that holds the file decides: a bad file there
    // ends the search with an error rather than falling through to later directories.
    for (const std::string& dir : module_dirs_) {
        std::string candidate = module_path_in(dir, name);
        if (!input_exists(candidate)) continue;
        // A file that is there but cannot be a module is said, not passed over.
        if (!check_input_file(candidate, InputKind::module, &why)) {
            *error = "module '" + name + "': " + why;
            return nullptr;
        }
        path = candidate;
        break;
    }
    // An empty path means no directory had the file; with no directories configured the message
    // says 0.
    if (path.empty()) {
        *error = "module '" + name + "' not found (looked for " + module_file_name(name) + " in " +
                 std::to_string(module_dirs_.size()) + " module directories)";
        return nullptr;
    }
    return load_module_at(path, name, error);
}

// A name without a slash and without a dot takes the plain-name route; anything else counts as a
// path. For example "gauges/radio.x" is first matched by full path, then reduced to "radio", and
// an already loaded module of that name is returned even if it came from another path.
LoadedModule* GaugeHost::load_module_file(const std::string& name_or_path, std::string* error) {
    auto slash = name_or_path.find_last_of("/\\");
    bool is_path = slash != std::string::npos || name_or_path.find('.') != std::string::npos;
    if (!is_path) return load_module(name_or_path, error);
    for (auto& m : modules_)
        if (m->path() == name_or_path) return m.get();
    std::string name = name_or_path.substr(slash == std::string::npos ? 0 : slash + 1);
    auto dot = name.rfind('.');
    if (dot != std::string::npos) name = name.substr(0, dot);
    for (auto& m : modules_)
        if (m->name() == name) return m.get();
    // Loaded as the user gave it: a path without a directory is in the current one.
    return load_module_at(slash == std::string::npos ? "./" + name_or_path : name_or_path, name, error);
}

// Every module loaded from a file passes through here: its load problems become host problems, and
// it stays loaded until remove_all.
LoadedModule* GaugeHost::load_module_at(const std::string& path, const std::string& name,
                                   std::string* error) {
    auto m = LoadedModule::load(path, name, &table_, error);
    if (!m) return nullptr;
    for (const std::string& p : m->problems()) report(p);
    modules_.push_back(std::move(m));
    return modules_.back().get();
}

// Attaches a module that is already in memory; unlike load_module_at, its problems are not copied
// into the host's list.
LoadedModule* GaugeHost::attach_module(const std::string& name, LINKAGE_HEAD* linkage,
                                  IMPORT_TABLE* import_table, ResourceSet resources,
                                  std::string* error) {
    auto m = LoadedModule::attach(name, linkage, import_table, &table_, std::move(resources), error);
    if (!m) return nullptr;
    modules_.push_back(std::move(m));
    return modules_.back().get();
}

// On any failure the error text comes from load_module or the gauge lookup and no instance is
// created; otherwise the new instance is validated before it is returned.
GaugeInstance* GaugeHost::add_gauge(const std::string& module_name, const std::string& gauge_name,
                               const GaugeLine& line, int window, std::string* error) {
    LoadedModule* m = load_module(module_name, error);
    if (m == nullptr) return nullptr;
    GAUGEHDR* header = m->find_gauge(gauge_name);
    if (header == nullptr) {
        *error = "module '" + m->name() + "' has no gauge '" + gauge_name + "'";
        return nullptr;
    }
    auto g = std::make_unique<GaugeInstance>();
    g->module = m;
    g->header = header;
    g->line = line;
    g->window = window;
    // The module reads its parameter text in its own code page.
    std::string params = line.has_parameters ? windows1252_from_utf8(line.parameters) : std::string();
    g->parameters.assign(params.begin(), params.end());
    g->parameters.push_back('\0');
    instances_.push_back(std::move(g));
    // instances_ holds unique_ptrs, so the returned pointer stays valid as further instances are
    // pushed.
    GaugeInstance& gi = *instances_.back();
    validate(gi);
    return &gi;
}

// True if the module is loaded or any module directory holds its file; the file itself is not
// checked here, so loading can still fail later.
bool GaugeHost::module_present(const std::string& name) const {
    for (const auto& m : modules_)
        if (m->name() == name) return true;
    for (const std::string& dir : module_dirs_)
        if (input_exists(module_path_in(dir, name))) return true;
    return false;
}

// Replaces the panel: windows take the file's visibility, gauges whose plain-named module is
// absent are recorded and skipped, and the first gauge that cannot be added throws
// PanelConfigError naming file and line. Gauges added before the throw remain in instances_, and
// the absent-module summary is not reported in that case.
void GaugeHost::load_panel(const PanelConfig& config) {
    panel_ = config;
    absent_.clear();
    // Bumped on every panel change; close_panel and replace_panel bump it too.
    ++panel_generation_;
    if (config.atc_id) set_atc_id(*config.atc_id);
    for (const std::string& w : config.warnings) report(w);
    // The modules that are not there, in the order met: the first line naming
    // each, and how many of the panel's gauges it holds.
    struct Absent {
        // first and window point into config, which outlives this function.
        const GaugeLine* first;
        const PanelWindow* window;
        int count;
    };
    std::vector<Absent> absent_modules;
    for (const PanelWindow& w : config.windows) {
        if (w.ident >= 0) window_visible()[w.ident] = w.visible;
        for (const GaugeLine& line : w.gauges) {
            // Only plain names are checked for presence; a name with a path goes on to add_gauge,
            // whose load_module rejects it, so the panel load throws.
            if (is_plain_module_name(line.module) && !module_present(line.module)) {
                absent_.push_back({line, w.number});
                auto known = std::find_if(absent_modules.begin(), absent_modules.end(),
                                          [&](const Absent& m) { return m.first->module == line.module; });
                if (known == absent_modules.end())
                    absent_modules.push_back({&line, &w, 1});
                else
                    ++known->count;
                continue;
            }
            std::string error;
            if (add_gauge(line.module, line.gauge, line, w.number, &error) == nullptr)
                throw PanelConfigError(config.path + ":" + std::to_string(line.line) + ": " + error);
        }
    }
    // One report per absent module: three gauges from one absent module give a single line saying
    // its 3 gauges are skipped, placed at the first line naming it.
    for (const Absent& a : absent_modules)
        report(config.path + ":" + std::to_string(a.first->line) + ": module '" + a.first->module +
               "' is not there (looked for " + module_file_name(a.first->module) + " in " +
               std::to_string(module_dirs_.size()) + " module directories): its " + std::to_string(a.count) +
               (a.count == 1 ? " gauge is" : " gauges are") + " skipped and shown as outlines (the first in " +
               a.window->label() + ")");
}

// nth counts from zero among instances with that name, in panel order, so nth 1 finds the second.
GaugeInstance* GaugeHost::find_instance(const std::string& gauge_name, size_t nth) {
    for (auto& g : instances_)
        if (g->name() == gauge_name && nth-- == 0) return g.get();
    return nullptr;
}

size_t GaugeHost::instance_count(const std::string& gauge_name) const {
    size_t n = 0;
    for (const auto& g : instances_) n += g->name() == gauge_name ? 1 : 0;
    return n;
}

// The inverse of find_instance: the number of earlier instances sharing this gauge's name. For a
// gauge not held here it is the total count of that name.
size_t GaugeHost::instance_index(const GaugeInstance& gauge) const {
    size_t n = 0;
    for (const auto& g : instances_) {
        if (g.get() == &gauge) return n;
        n += g->name() == gauge.name() ? 1 : 0;
    }
    return n;
}

// A token counts as read when a module has looked it up or refreshed it here, or when the world
// reads it itself.
bool GaugeHost::token_is_read(uint32_t token) const {
    return read_tokens_.count(token) != 0 || world_->tokens().count(token) != 0;
}

// element_type indexes the names directly; values of 7 and above have no name.
const char* element_kind_name(uint32_t kind) {
    static const char* const names[] = {"static image", "needle", "string", "slider",
                                        "icon", "moving image", "sprite"};
    return kind < 7 ? names[kind] : "unknown kind";
}

// Element numbers in messages count from one, in chain order.
std::string element_label(const GaugeInstance& gauge, size_t index) {
    const ELEMENT_HEADER* e = gauge.chain[index];
    return gauge.name() + ": element " + std::to_string(index + 1) + " (" +
           element_kind_name(e->element_type) + ", bitmap " + std::to_string(e->image_id) + ")";
}

// Walks the chain (each element, then the elements of its next list), checks
// each element, and prepares the host's per-element state.
void GaugeHost::validate(GaugeInstance& g) {
    const std::string name = g.header->gauge_name ? g.header->gauge_name : "(unnamed gauge)";
    uint32_t version = g.header->gauge_header_version;
    // An unknown version is reported, but validation goes on and applies the newer layout's
    // checks.
    if (version != GAUGE_HEADER_VERSION_800 && version != GAUGE_HEADER_VERSION_700)
        report(name + ": unknown gauge header version " + std::to_string(version));

    // Depth first, in list order: each list is pushed reversed onto the work stack.
    auto list_of = [](ELEMENT_HEADER** list) {
        std::vector<ELEMENT_HEADER*> items;
        for (size_t i = 0; list != nullptr && list[i] != nullptr && i < kMaxElements; ++i)
            items.push_back(list[i]);
        return std::vector<ELEMENT_HEADER*>(items.rbegin(), items.rend());
    };
    std::set<const ELEMENT_HEADER*> seen;
    std::vector<ELEMENT_HEADER*> order;
    std::vector<ELEMENT_HEADER*> todo = list_of(g.header->elements_list);
    // Example: top list [A], A's next [B, C] and B's next [D] give the order A, B, D, C. An
    // element reached twice is reported and kept once, and the walk stops at kMaxElements.
    while (!todo.empty() && order.size() < kMaxElements) {
        ELEMENT_HEADER* e = todo.back();
        todo.pop_back();
        if (!seen.insert(e).second) {
            report(name + ": element chain comes back to an earlier element");
            continue;
        }
        order.push_back(e);
        auto next = list_of(e->next_element);
        todo.insert(todo.end(), next.begin(), next.end());
    }
    if (order.empty()) report(name + ": gauge has no elements");
    // From here on every per-element vector is sized to the chain and indexed by chain position,
    // which update_element relies on.
    g.chain = order;
    g.elements.assign(order.size(), ElementState{});
    g.tables.assign(order.size(), NeedleTable{});
    g.text_buffers.assign(order.size(), {});

    for (size_t i = 0; i < order.size(); ++i) {
        ELEMENT_HEADER* e = order[i];
        g.elements[i].element = e;
        if (version == GAUGE_HEADER_VERSION_700) continue;  // older layout: read by the legacy support
        // Kinds above sprite keep their default state; update_element's switch returns for them
        // without touching it.
        if (e->element_type > ELEMENT_SPRITE) {
            report(element_label(g, i) + ": unknown element kind");
            continue;
        }
        if (e->gauge_header != g.header)
            report(element_label(g, i) + ": element does not point to its own gauge header");
        if (e->element_type == ELEMENT_NEEDLE) {
            NEEDLE* n = reinterpret_cast<NEEDLE*>(e);
            // A table pointer and a row count must be both set or both empty; a mismatch or a
            // one-row table is reported, and the needle keeps an empty NeedleTable.
            if ((n->nonlinearity_table == nullptr) != (n->nonlinearity_table_size == 0))
                report(element_label(g, i) + ": needle table and its row count disagree");
            else if (n->nonlinearity_table_size > 0 && n->nonlinearity_table_size < 2)
                report(element_label(g, i) + ": needle table has fewer than two rows");
            else
                g.tables[i] = NeedleTable::from_element(*n);
        } else if (e->element_type == ELEMENT_STRING) {
            STRING* s = reinterpret_cast<STRING*>(e);
            // One byte beyond max_string_length for the terminator that update_element writes.
            g.text_buffers[i].assign(size_t(s->max_string_length) + 1, '\0');
        }
    }
    // Gauge pixels are only known with the bitmaps; an outer area of (0, 0, 0, 0)
    // stands for the whole gauge whatever its size.
    g.mouse = layout_mouse_rects(g.header->mouse_rect, 1 << 20, 1 << 20);
    for (const std::string& p : g.mouse.problems) report(name + ": " + p);
}

// ---- services and updates ----------------------------------------------------------------

void GaugeHost::enter(GaugeInstance& g) {
    // The parameters pointer is set again on every entry because several instances may share one
    // header and each must see its own text.
    calling_ = &g;
    g.header->parameters = g.parameters.data();
}

// A gauge without a callback gets no service calls at all; calling_ is cleared after each call.
void GaugeHost::call_service(GaugeInstance& g, uint32_t service, uintptr_t extra) {
    if (g.header->gauge_callback == nullptr) return;
    enter(g);
    module_call({g.header->gauge_name, -1, "gauge_callback"}, g.header->gauge_callback, g.header,
                service, extra);
    calling_ = nullptr;
}

// Only instances not yet installed get the install sequence: pre-install with the module's
// resource handle, then post-install, pre-initialize and post-initialize; version 700 gauges are
// installed by the legacy code instead.
void GaugeHost::install_all() {
    for (auto& g : instances_) {
        if (g->installed) continue;
        // Read before installing: on the first call connected_ is false, so nothing connects in
        // the loop and the block below connects every gauge once; on later calls only newly
        // installed gauges get a connect.
        bool joins_connected_panel = connected_;
        if (g->header->gauge_header_version == GAUGE_HEADER_VERSION_700) {
            enter(*g);
            legacy_install(*g);
            calling_ = nullptr;
        } else {
            call_service(*g, PANEL_SERVICE_PRE_INSTALL, g->module->resource_handle());
            call_service(*g, PANEL_SERVICE_POST_INSTALL, 0);
            call_service(*g, PANEL_SERVICE_PRE_INITIALIZE, 0);
            call_service(*g, PANEL_SERVICE_POST_INITIALIZE, 0);
        }
        g->installed = true;
        // A gauge added to a panel already connected to its window is connected with it.
        if (joins_connected_panel) call_service(*g, PANEL_SERVICE_CONNECT_TO_WINDOW, 0);
    }
    if (!connected_) {
        connected_ = true;
        for (auto& g : instances_) call_service(*g, PANEL_SERVICE_CONNECT_TO_WINDOW, 0);
    }
}

// Per frame the world advances first, then a held repeat button clicks again, then each installed
// gauge updates, so a repeated click acts before that frame's readings.
void GaugeHost::frame() {
    world_->advance(frame_seconds);
    if (held_ && (held_->rect->mouse_flags & MOUSE_DOWN_REPEAT) != 0)
        click(*held_->gauge, held_->x, held_->y, held_->flags);
    for (auto& g : instances_)
        if (g->installed) update(*g);
}

// Id 0 marks an unused source and is left alone; otherwise the previous value moves to var_old
// before the fresh one is read and the token is marked read.
void GaugeHost::refresh(MODULE_VAR& var) {
    if (var.id == 0) return;
    read_tokens_.insert(var.id);
    var.var_old = var.var_value;
    var.var_value = vars_.get(var.id);
}

double GaugeHost::source_value(const MODULE_VAR& var) const {
    if (var.id == 0) return 0.0;
    // Integer tokens are read from the u member and others from n; id 0 gives 0.
    return token_is_integer(var.id) ? double(var.var_value.u) : var.var_value.n;
}

// Returns the action of the first listed key that is active, scanning at most 64 records and
// stopping at a zero key.
std::optional<uint32_t> GaugeHost::active_failure_action(const ELEMENT_HEADER& e) const {
    // Only active failures are kept: with none, no element's list needs reading.
    if (e.failure_systems == nullptr || failures_.empty()) return std::nullopt;
    for (size_t i = 0; i < 64 && e.failure_systems[i].key != 0; ++i)
        if (failures_.contains(e.failure_systems[i].key)) return e.failure_systems[i].action;
    return std::nullopt;
}

// Activating an active key or clearing an inactive one changes nothing.
void GaugeHost::set_failure(uint32_t key, bool active) {
    if (active)
        failures_.insert(key);
    else
        failures_.erase(key);
}

void GaugeHost::update_element(GaugeInstance& g, size_t i) {
    ELEMENT_HEADER* e = g.chain[i];
    ElementState& st = g.elements[i];
    // A frozen element keeps what it showed (its text too): only then is it copied.
    const std::optional<uint32_t> action = active_failure_action(*e);
    // The snapshot is taken before the callbacks run; on the very first update there is nothing
    // shown yet, so freeze then lets the element update normally.
    std::optional<ElementState> before;
    if (action == FAILURE_ACTION_FREEZE && g.updates > 0) before = st;
    // Call-site label for module_call: gauge name, chain index and callback field.
    auto site = [&](const char* field) {
        return ModuleCallSite{g.header->gauge_name, int(i), field};
    };
    st.kind = e->element_type;
    st.image_id = e->image_id;

    switch (e->element_type) {
    case ELEMENT_STATIC_IMAGE:
        break;
    case ELEMENT_NEEDLE: {
        NEEDLE* n = reinterpret_cast<NEEDLE*>(e);
        refresh(n->source);
        st.value = n->update_cb ? module_call(site("update_cb"), n->update_cb, n)
                   : source_value(n->source);
        st.angle_deg = needle_angle_deg(g.tables[i], st.value);
        break;
    }
    case ELEMENT_STRING: {
        STRING* s = reinterpret_cast<STRING*>(e);
        // Every source is refreshed, but without a callback only the first one supplies the value.
        for (MODULE_VAR& v : s->source) refresh(v);
        std::vector<char>& buf = g.text_buffers[i];
        // The module writes its text into the host's buffer through s->string; afterwards the last
        // byte is forced to NUL so the read below stops inside the buffer before the text is
        // converted to UTF-8.
        s->string = buf.data();
        st.value = s->update_cb ? module_call(site("update_cb"), s->update_cb, s)
                   : source_value(s->source[0]);
        buf.back() = '\0';
        utf8_from_windows1252(std::string_view(buf.data(), strnlen(buf.data(), buf.size())), &st.text);
        break;
    }
    case ELEMENT_SLIDER: {
        SLIDER* s = reinterpret_cast<SLIDER*>(e);
        refresh(s->source_x);
        refresh(s->source_y);
        st.value = s->update_x_cb ? module_call(site("update_x_cb"), s->update_x_cb, s)
                   : source_value(s->source_x);
        st.value_y = s->update_y_cb ? module_call(site("update_y_cb"), s->update_y_cb, s)
                     : source_value(s->source_y);
        st.shift_x = scaled_shift(st.value, s->scale_x);
        st.shift_y = scaled_shift(st.value_y, s->scale_y);
        break;
    }
    case ELEMENT_ICON: {
        ICON* c = reinterpret_cast<ICON*>(e);
        refresh(c->source);
        st.value = c->update_cb ? module_call(site("update_cb"), c->update_cb, c)
                   : source_value(c->source);
        st.icon_index = icon_index_for(st.value);
        break;
    }
    case ELEMENT_MOVING_IMAGE: {
        MOVING_IMAGE* m = reinterpret_cast<MOVING_IMAGE*>(e);
        refresh(m->source_x);
        refresh(m->source_y);
        st.value = m->update_x_cb ? module_call(site("update_x_cb"), m->update_x_cb, m)
                   : source_value(m->source_x);
        st.value_y = m->update_y_cb ? module_call(site("update_y_cb"), m->update_y_cb, m)
                     : source_value(m->source_y);
        st.fraction_x = moving_fraction(st.value, m->min_x, m->max_x);
        st.fraction_y = moving_fraction(st.value_y, m->min_y, m->max_y);
        break;
    }
    case ELEMENT_SPRITE: {
        SPRITE* s = reinterpret_cast<SPRITE*>(e);
        refresh(s->source_x);
        refresh(s->source_y);
        refresh(s->source_0);
        st.value = s->update_x_cb ? module_call(site("update_x_cb"), s->update_x_cb, s)
                   : source_value(s->source_x);
        st.value_y = s->update_y_cb ? module_call(site("update_y_cb"), s->update_y_cb, s)
                     : source_value(s->source_y);
        st.value_rotation = s->update_0_cb ? module_call(site("update_0_cb"), s->update_0_cb, s)
                            : source_value(s->source_0);
        st.shift_x = scaled_shift(st.value, s->scale_x);
        st.shift_y = scaled_shift(st.value_y, s->scale_y);
        st.sprite_rotation_deg = sprite_rotation_deg(st.value_rotation, s->scale_0);
        break;
    }
    default:
        return;
    }
    // Flags are read after the callbacks, so a callback that sets IMAGE_HIDDEN hides the element
    // in this same frame.
    st.flags = e->image_flags;
    st.hidden = (e->image_flags & IMAGE_HIDDEN) != 0;

    // Host failures act on the element after its callback has run.
    if (action) {
        // Freeze restores the whole earlier state, text included. Zero recomputes the needle angle
        // for value 0 through the table, so a zeroed needle points where its table puts 0, not
        // necessarily at 0 degrees; it leaves icon index, moving fractions and text as computed.
        if (before) {
            st = std::move(*before);
        } else if (*action == FAILURE_ACTION_ZERO) {
            st.value = st.value_y = st.value_rotation = 0;
            st.angle_deg = needle_angle_deg(g.tables[i], 0.0);
            st.shift_x = st.shift_y = st.sprite_rotation_deg = 0;
        } else if (*action == FAILURE_ACTION_HIDE) {
            st.hidden = true;
        }
    }
}

// Version 700 gauges are updated by the legacy code without service calls; the others get
// pre-update, every element in chain order, then post-update. updates counts finished updates and
// is what allows freezing.
void GaugeHost::update(GaugeInstance& g) {
    if (g.header->gauge_header_version == GAUGE_HEADER_VERSION_700) {
        enter(g);
        legacy_update(g);
        calling_ = nullptr;
        ++g.updates;
        return;
    }
    call_service(g, PANEL_SERVICE_PRE_UPDATE, 0);
    enter(g);
    for (size_t i = 0; i < g.chain.size(); ++i) update_element(g, i);
    calling_ = nullptr;
    call_service(g, PANEL_SERVICE_POST_UPDATE, 0);
    ++g.updates;
}

// Keeps the running instances when the edited panel yields the same present gauges in the same
// order, with the same window, module, gauge name and parameters; then only the stored lines, such
// as positions, and window visibility change. Otherwise the panel is closed, loaded again and
// installed.
void GaugeHost::replace_panel(const PanelConfig& config) {
    // The gauge lines that become instances, in the order load_panel makes them.
    std::vector<std::pair<const GaugeLine*, int>> present;
    std::vector<AbsentGauge> absent;
    for (const PanelWindow& w : config.windows)
        for (const GaugeLine& line : w.gauges) {
            if (is_plain_module_name(line.module) && !module_present(line.module))
                absent.push_back({line, w.number});
            else
                present.emplace_back(&line, w.number);
        }
    bool same = present.size() == instances_.size();
    for (size_t i = 0; same && i < present.size(); ++i) {
        const GaugeInstance& g = *instances_[i];
        const GaugeLine& line = *present[i].first;
        same = g.window == present[i].second && g.module != nullptr && g.module->name() == line.module &&
               std::string(g.header->gauge_name) == line.gauge && g.line.has_parameters == line.has_parameters &&
               g.line.parameters == line.parameters;
    }
    // Windows shown or hidden by the edit.
    std::map<int, bool> shown_before;
    for (const PanelWindow& w : panel_.windows)
        if (w.ident >= 0) shown_before[w.ident] = w.visible;
    auto show_changed = [&] {
        for (const PanelWindow& w : config.windows) {
            if (w.ident < 0) continue;
            auto before = shown_before.find(w.ident);
            if (before == shown_before.end() || before->second != w.visible) window_visible()[w.ident] = w.visible;
        }
    };
    if (!same) {
        close_panel();
        // Copies the live visibility before load_panel overwrites it with the file's values.
        std::map<int, bool> kept = window_visible();
        load_panel(config);
        // load_panel shows the windows as the file says: those the pilot opened stay open unless edited.
        for (const auto& [ident, visible] : kept) window_visible()[ident] = visible;
        show_changed();
        install_all();
        return;
    }
    panel_ = config;
    absent_ = std::move(absent);
    ++panel_generation_;
    // Only the stored lines change; the gauges stay installed and connected.
    for (size_t i = 0; i < present.size(); ++i) instances_[i]->line = *present[i].first;
    show_changed();
}

// Modules go only after every instance has been killed; popping from the back unloads the last
// loaded module first.
void GaugeHost::remove_all() {
    close_panel();
    // Unload in reverse order of loading.
    while (!modules_.empty()) modules_.pop_back();
}

void GaugeHost::close_panel() {
    // The held press points into instances about to be destroyed, so it is dropped first.
    held_.reset();
    ++panel_generation_;
    for (auto& g : instances_) {
        // Instances never installed get no kill calls; afterwards every instance is destroyed, and
        // the next install_all connects afresh.
        if (!g->installed) continue;
        if (g->header->gauge_header_version == GAUGE_HEADER_VERSION_700) {
            enter(*g);
            legacy_kill(*g);
            calling_ = nullptr;
        } else {
            call_service(*g, PANEL_SERVICE_PRE_KILL, 0);
            call_service(*g, PANEL_SERVICE_POST_KILL, 0);
        }
        g->installed = false;
    }
    instances_.clear();
    connected_ = false;
}

// ---- clicks and tooltips -------------------------------------------------------------------

void GaugeHost::call_mouse_function(GaugeInstance& g, const MouseArea& area, int x, int y,
                               uint32_t mouse_flags) {
    // Click coordinates become relative to the area's box while screen adds the gauge line's
    // position: box at (10, 20) and a click at (15, 30) give (5, 10).
    MOUSERECT* rect = const_cast<MOUSERECT*>(area.rect);
    MOUSE_CLICK click{};
    click.x = x - area.box.x;
    click.y = y - area.box.y;
    click.gauge = g.header;
    click.rect = rect;
    click.screen = {g.line.x + x, g.line.y + y};
    enter(g);
    module_call({g.header->gauge_name, -1, "mouse_rect action"}, rect->action.fn, &click, mouse_flags);
    calling_ = nullptr;
}

ClickResult GaugeHost::click(GaugeInstance& g, int x, int y, uint32_t mouse_flags) {
    ClickResult result;
    // No area means no hit and no event capture.
    const MouseArea* area = find_child_area(g.mouse, x, y, mouse_flags);
    if (area == nullptr) return result;
    result.hit = true;
    result.rect = area->rect;
    // World events caused by the action are collected into the result until capture is switched
    // off below. A rect with a function runs it; otherwise a nonzero event id is sent as a key
    // event with value 0.
    world_->capture(&result.events);
    if (area->rect->action.fn != nullptr)
        call_mouse_function(g, *area, x, y, mouse_flags);
    else if (area->rect->event_id != 0)
        key_event(area->rect->event_id, 0);
    world_->capture(nullptr);
    return result;
}

// A hit starts a held press, which frame repeats for repeat rects and drag_step uses; a miss
// leaves nothing held.
ClickResult GaugeHost::press(GaugeInstance& g, int x, int y, uint32_t mouse_flags) {
    held_.reset();
    ClickResult result = click(g, x, y, mouse_flags);
    if (result.hit) held_ = HeldPress{&g, x, y, mouse_flags, result.rect};
    return result;
}

bool GaugeHost::drag_step(int x, int y) {
    // Drag steps go only to a held rect that has a function and the left-drag flag; its area is
    // found again by rect in the gauge's current layout.
    if (!held_ || held_->rect->action.fn == nullptr || (held_->rect->mouse_flags & MOUSE_LEFTDRAG) == 0)
        return false;
    for (const MouseArea& a : held_->gauge->mouse.areas)
        if (a.rect == held_->rect) {
            call_mouse_function(*held_->gauge, a, x, y, MOUSE_LEFTDRAG);
            return true;
        }
    return false;
}

ClickResult GaugeHost::drag(GaugeInstance& g, int x, int y, const std::vector<PIXPOINT>& path) {
    ClickResult result = press(g, x, y, MOUSE_LEFTSINGLE);
    // Capture is switched on again because click turned it off, so the drag steps' events join the
    // press's events in one result.
    world_->capture(&result.events);
    for (const PIXPOINT& p : path) drag_step(p.x, p.y);
    release();
    world_->capture(nullptr);
    return result;
}

// Runs whole frames while holding, so a repeat rect fires once per frame and the gauges update in
// between; the events of those frames are captured as well.
ClickResult GaugeHost::hold(GaugeInstance& g, int x, int y, uint32_t mouse_flags, int frames) {
    ClickResult result = press(g, x, y, mouse_flags);
    world_->capture(&result.events);
    for (int i = 0; i < frames; ++i) frame();
    release();
    world_->capture(nullptr);
    return result;
}

// A tooltip with its own text is formatted with the module's arguments and converted to UTF-8;
// otherwise the host's text for the help id is returned.
std::optional<std::string> GaugeHost::tooltip(GaugeInstance& g, int x, int y) {
    auto source = find_tooltip(g.mouse, x, y);
    if (!source) return std::nullopt;
    if (source->tooltip != nullptr && source->tooltip->action.text != nullptr) {
        enter(g);
        std::string text = format_tooltip(source->tooltip->action.text, source->tooltip->data.args,
                                          source->tooltip->event_id, g.header);
        calling_ = nullptr;
        return utf8_from_windows1252(text);
    }
    return host_tooltip_text(source->help_id);
}

// ---- host table entries ------------------------------------------------------------------

void GaugeHost::lookup(MODULE_VAR* var) {
    // A null record is reported rather than read; every looked-up id is marked read.
    if (var == nullptr) {
        report("lookup_var called with a null record");
        return;
    }
    read_tokens_.insert(var->id);
    var->var_value = vars_.get(var->id);
}

uint32_t GaugeHost::key_event(uint32_t id, uint32_t value) {
    // Events the world does not perform are logged all the same.
    world_->trigger(id, value);
    // Always 0, whatever the world does with the event.
    return 0;
}

int32_t GaugeHost::toggle_window(uint32_t id) {
    // Each toggle is recorded; the result is 1 only if the world toggled a window.
    window_toggles_.push_back(id);
    return world_->toggle_window(id) ? 1 : 0;
}

// Only two expressions are answered, matched as exact strings; anything else is reported and
// returns 0 with the outputs untouched. Each output pointer may be null.
int32_t GaugeHost::calculator(const char* code, double* number, int32_t* integer, const char** text) {
    if (code != nullptr && std::strcmp(code, "(A:ATC ID,string)") == 0) {
        // The pointer stays valid only while atc_id_for_module_ is unchanged.
        if (text != nullptr) *text = atc_id_for_module_.c_str();
        if (number != nullptr) *number = 0.0;
        if (integer != nullptr) *integer = 0;
        return 1;
    }
    // The tank capacity in US gallons, the same figure as token 290.
    if (code != nullptr && std::strcmp(code, "(A:FUEL TOTAL CAPACITY,gallons)") == 0) {
        read_tokens_.insert(TOKEN_FUEL_CAPACITY_GAL);
        double gallons = vars_.number(TOKEN_FUEL_CAPACITY_GAL);
        if (number != nullptr) *number = gallons;
        // integer receives host_to_int32 of the gallons, and text is set to null.
        if (integer != nullptr) *integer = host_to_int32(gallons);
        if (text != nullptr) *text = nullptr;
        return 1;
    }
    report(std::string("calculator code the host does not evaluate: ") + (code ? code : "(null)"));
    return 0;
}

}  // namespace host
