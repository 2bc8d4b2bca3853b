/*
 * Serves the element-list operations of the host table for version-700 gauges, and runs those
 * gauges' header routines where the host drives services. legacy_install, legacy_update and
 * legacy_kill call the header routines through module_call. Those routines call back into the
 * list_ functions. Each list_ function uses begin to find the current host and the instance it is
 * calling into, walks the handed list into a shared buffer, and takes that instance's entry in
 * g_states. list_update stores an ElementState per element at the element's index in the
 * instance's own chain. g_bitmaps_in_use is raised by list_install and lowered by list_kill, and
 * legacy_fill_table resets both globals.
 */
#include "host/core/legacy_gauges.h"

#include <algorithm>
#include <map>
#include <span>
#include <string>

#include "host/core/host.h"
#include "host/core/legacy_records.h"
#include "host/core/module_call.h"
#include "module/host_values.h"

namespace host {

namespace {

// Caps both the total number of elements walked and the length of any single next list.
constexpr size_t kMaxElements = 1024;  // a longer list is treated as broken
// Bounds num_icons in list_query and the ids element_bitmaps yields.
constexpr int32_t kMaxImages = 64;     // icons with more images are treated as broken
constexpr uint32_t LEGACY_OK = 0;
constexpr uint32_t LEGACY_FAILED = 1;

// Keyed by instance address; an entry stays until legacy_fill_table clears the map, and list_query
// resets one that is not installed.
std::map<const GaugeInstance*, LegacyGaugeState> g_states;
size_t g_bitmaps_in_use = 0;

// The instance an element-list operation serves, and the list it was handed.
struct Call {
    GaugeHost* host = nullptr;
    GaugeInstance* gauge = nullptr;
    LegacyGaugeState* state = nullptr;
    std::span<ELEMENT_HEADER* const> elements;  // the handed list, back to front
};

std::string gauge_name(const GaugeInstance& g) {
    return g.header->gauge_name != nullptr ? g.header->gauge_name : "(unnamed gauge)";
}

// Each element, then the elements of its next list, depth first; bounded and
// safe against lists that come back to an earlier element. The walk runs on
// every element-list call, so it works in buffers kept from call to call: the
// elements seen are those already in `order`.
void walk(ELEMENT_HEADER* first, std::vector<ELEMENT_HEADER*>& order, bool* broken) {
    // Kept between calls so no allocation happens each frame; this makes walk not reentrant.
    static std::vector<ELEMENT_HEADER*> todo;
    order.clear();
    todo.assign(1, first);
    while (!todo.empty()) {
        ELEMENT_HEADER* e = todo.back();
        todo.pop_back();
        // A repeated element or the cap marks the list broken and is skipped, so a list whose next
        // entries lead back to A ends after A is seen a second time.
        if (order.size() == kMaxElements || std::find(order.begin(), order.end(), e) != order.end()) {
            *broken = true;
            continue;
        }
        order.push_back(e);
        size_t count = 0;
        // The next list is null-terminated; counting stops at kMaxElements entries.
        while (e->next_element != nullptr && e->next_element[count] != nullptr) {
            if (count == kMaxElements) {
                *broken = true;
                break;
            }
            ++count;
        }
        // Pushed in reverse so the first entry pops first: A with next list [B, C] yields A, B,
        // B's descendants, then C.
        for (size_t i = count; i-- > 0;) todo.push_back(e->next_element[i]);
    }
}

// Checks who calls and what it hands over; a call that cannot be served is
// reported and answered with LEGACY_FAILED.
bool begin(const char* operation, ELEMENT_HEADER* first, Call* call) {
    call->host = GaugeHost::current();
    // With no current host there is nowhere to report, so this fails silently.
    if (call->host == nullptr) return false;
    call->gauge = call->host->calling();
    if (call->gauge == nullptr) {
        call->host->report(std::string(operation) + " called outside a call into a gauge");
        return false;
    }
    // Built only for a report: these calls come every frame.
    auto name = [&] { return gauge_name(*call->gauge); };
    if (call->gauge->header->gauge_header_version != GAUGE_HEADER_VERSION_700) {
        call->host->report(name() + ": " + operation + " called by a gauge that is not version 700");
        return false;
    }
    if (first == nullptr) {
        call->host->report(name() + ": " + operation + " handed no element list");
        return false;
    }
    ELEMENT_HEADER* own = call->gauge->chain.empty() ? nullptr : call->gauge->chain[0];
    // A list other than the instance's own is reported but still served.
    if (first != own) {
        const GAUGEHDR* owner = first->gauge_header;
        call->host->report(name() + ": " + operation + " handed an element list that is not this gauge's" +
                           (owner != nullptr && owner->gauge_name != nullptr
                                ? std::string(" (it belongs to ") + owner->gauge_name + ")"
                                : std::string()));
    }
    // One list is walked at a time: the calls do not nest.
    static std::vector<ELEMENT_HEADER*> walked;
    bool broken = false;
    walk(first, walked, &broken);
    call->elements = walked;
    if (broken) call->host->report(name() + ": " + operation + " handed a broken element list");
    // operator[] creates a default state on the instance's first call.
    call->state = &g_states[call->gauge];
    return true;
}

// The index of a handed element in the instance's own chain, or -1.
long chain_index(const GaugeInstance& g, const ELEMENT_HEADER* e) {
    // Linear search; elements outside the instance's chain get -1, and list_update then stores no
    // state for them.
    for (size_t i = 0; i < g.chain.size(); ++i)
        if (g.chain[i] == e) return long(i);
    return -1;
}

std::string label(const Call& call, size_t n) {
    const ELEMENT_HEADER* e = call.elements[n];
    // Elements are numbered from 1 in the label.
    return gauge_name(*call.gauge) + ": element " + std::to_string(n + 1) + " (" +
           element_kind_name(e->element_type) + ", bitmap " + std::to_string(e->image_id) + ")";
}

// Bitmap ids an element draws from: its own, and for icons the following ones.
std::vector<int32_t> element_bitmaps(const ELEMENT_HEADER* e) {
    if (e->element_type == ELEMENT_STATIC_IMAGE) return {e->image_id};
    if (e->element_type != ELEMENT_ICON) return {};
    // The cast relies on an icon record starting with its ELEMENT_HEADER, as the use of
    // icon->header in legacy_icon_image shows.
    const LEGACY_ICON* icon = reinterpret_cast<const LEGACY_ICON*>(e);
    std::vector<int32_t> ids;
    // With image_id 10 and num_icons 3 this yields 10, 11, 12.
    for (int32_t k = 0; k < icon->num_icons && k < kMaxImages; ++k) ids.push_back(e->image_id + k);
    return ids;
}

uint32_t FSAPI list_query(ELEMENT_HEADER* first) {
    Call call;
    if (!begin("element_list_query", first, &call)) return LEGACY_FAILED;
    // A query for an instance that is not installed starts its state over.
    if (!call.state->installed) *call.state = LegacyGaugeState{};  // a new instance
    call.state->queried = true;
    bool ok = true;
    for (size_t n = 0; n < call.elements.size(); ++n) {
        const ELEMENT_HEADER* e = call.elements[n];
        // Problems are reported without stopping, so every fault of every element shows; any one
        // makes the result LEGACY_FAILED.
        auto problem = [&](const std::string& text) {
            call.host->report(label(call, n) + ": " + text);
            ok = false;
        };
        if (e->gauge_header != call.gauge->header)
            problem("element does not point to its own gauge header");
        if (e->element_type == ELEMENT_ICON) {
            const LEGACY_ICON* icon = reinterpret_cast<const LEGACY_ICON*>(e);
            if (icon->mode != LEGACY_ICON_MODE_SELECT)
                problem("icon mode word " + std::to_string(icon->mode) + " is not one this host knows");
            if (icon->num_icons < 1 || icon->num_icons > kMaxImages)
                problem("icon with " + std::to_string(icon->num_icons) + " images");
        } else if (e->element_type != ELEMENT_STATIC_IMAGE) {
            problem("element kind the older element layout does not have here");
        }
    }
    return ok ? LEGACY_OK : LEGACY_FAILED;
}

uint32_t FSAPI list_install(ELEMENT_HEADER* first, uintptr_t resource_handle) {
    Call call;
    if (!begin("element_list_install", first, &call)) return LEGACY_FAILED;
    LegacyGaugeState& st = *call.state;
    const std::string name = gauge_name(*call.gauge);
    if (st.installed) {
        call.host->report(name + ": element_list_install called again without a kill");
        return LEGACY_FAILED;
    }
    // A foreign handle is reported but does not fail the install; the handed one is kept.
    if (resource_handle != call.gauge->module->resource_handle())
        call.host->report(name + ": element_list_install handed a resource handle that is not the module's");
    st.resource_handle = resource_handle;
    bool ok = true;
    for (size_t n = 0; n < call.elements.size(); ++n) {
        for (int32_t id : element_bitmaps(call.elements[n])) {
            // A missing bitmap is reported and not counted; the install still completes and
            // returns LEGACY_FAILED.
            if (call.gauge->module->resources().find("BITMAP", uint32_t(id)) == nullptr) {
                call.host->report(label(call, n) + ": bitmap " + std::to_string(id) +
                                  " is not among the module's resources");
                ok = false;
                continue;
            }
            st.bitmaps.push_back(id);
            ++g_bitmaps_in_use;
        }
    }
    // Set even when bitmaps were missing, so a second install before a kill is refused.
    st.installed = true;
    st.killed = false;
    return ok ? LEGACY_OK : LEGACY_FAILED;
}

uint32_t FSAPI list_initialize(ELEMENT_HEADER* first) {
    Call call;
    if (!begin("element_list_initialize", first, &call)) return LEGACY_FAILED;
    for (ELEMENT_HEADER* e : call.elements)
        if (e->element_type == ELEMENT_ICON) reinterpret_cast<LEGACY_ICON*>(e)->current_icon = -1;
    call.state->initialized = true;
    return LEGACY_OK;
}

// The image an older icon shows for the value its callback (or source) gives.
int legacy_icon_image(Call& call, size_t n, LEGACY_ICON* icon, double value) {
    // A scale of 0 leaves the value unscaled.
    if (icon->scale != 0.0) value *= icon->scale;
    int index = icon_index_for(value);
    if (index >= icon->num_icons) {
        // Reported once per element through the reported set, so a value that stays out of range
        // does not flood the problems every frame.
        if (call.state->reported.insert(&icon->header).second)
            call.host->report(label(call, n) + ": value " + std::to_string(value) +
                              " selects an image the icon does not have");
        // An index past the last image shows nothing rather than a bitmap the icon does not own.
        index = -1;
    }
    return index;
}

uint32_t FSAPI list_update(ELEMENT_HEADER* first) {
    Call call;
    if (!begin("element_list_update", first, &call)) return LEGACY_FAILED;
    if (!call.state->installed)
        call.host->report(gauge_name(*call.gauge) + ": element_list_update before element_list_install");
    for (size_t n = 0; n < call.elements.size(); ++n) {
        ELEMENT_HEADER* e = call.elements[n];
        ElementState st;
        st.element = e;
        st.kind = e->element_type;
        st.image_id = e->image_id;
        if (e->element_type == ELEMENT_ICON) {
            LEGACY_ICON* icon = reinterpret_cast<LEGACY_ICON*>(e);
            if (icon->source.id != 0) {
                // The previous value is kept in var_old before lookup refreshes var_value.
                icon->source.var_old = icon->source.var_value;
                call.host->lookup(&icon->source);  // the host's lookup_var
            }
            // Integer tokens are read from the u field, others from n; a source id of 0 gives 0.
            double source = icon->source.id == 0 ? 0.0
                            : token_is_integer(icon->source.id) ? double(icon->source.var_value.u)
                                                                : icon->source.var_value.n;
            // A callback's value takes precedence over the source, though the source is still
            // refreshed above.
            st.value = icon->update_cb != nullptr
                           ? module_call({gauge_name(*call.gauge).c_str(), int(n), "update_cb"},
                                         icon->update_cb, icon)
                           : source;
            st.icon_index = legacy_icon_image(call, n, icon, st.value);
            icon->current_icon = st.icon_index;
        }
        st.flags = e->image_flags;
        st.hidden = (e->image_flags & IMAGE_HIDDEN) != 0;
        long i = chain_index(*call.gauge, e);
        // Only elements of the instance's own chain are stored.
        if (i >= 0) call.gauge->elements[size_t(i)] = st;
    }
    ++call.state->updates;
    return LEGACY_OK;
}

uint32_t FSAPI list_generate(ELEMENT_HEADER* first, uint32_t phase) {
    Call call;
    if (!begin("element_list_generate", first, &call)) return LEGACY_FAILED;
    // Generate only counts calls and keeps the phase; nothing is drawn here.
    ++call.state->generates;
    call.state->last_phase = phase;
    return LEGACY_OK;
}

// Drawing of a version-700 gauge: which bitmap each element shows, back to
// front. The picture itself is made from the instance's element states like
// that of any other gauge.
uint32_t FSAPI list_plot(ELEMENT_HEADER* first) {
    Call call;
    if (!begin("element_list_plot", first, &call)) return LEGACY_FAILED;
    // Rebuilt at each plot. An icon with image_id 10 and current_icon 2 adds bitmap 12; hidden
    // elements and icons at -1 add nothing.
    call.state->drawn.clear();
    for (ELEMENT_HEADER* e : call.elements) {
        if ((e->image_flags & IMAGE_HIDDEN) != 0) continue;
        if (e->element_type == ELEMENT_STATIC_IMAGE) {
            call.state->drawn.push_back(e->image_id);
        } else if (e->element_type == ELEMENT_ICON) {
            const LEGACY_ICON* icon = reinterpret_cast<const LEGACY_ICON*>(e);
            if (icon->current_icon >= 0) call.state->drawn.push_back(e->image_id + icon->current_icon);
        }
    }
    ++call.state->plots;
    return LEGACY_OK;
}

// Nothing is saved under the elements in this host, so there is nothing to restore.
uint32_t FSAPI list_erase(ELEMENT_HEADER* first) {
    Call call;
    return begin("element_list_erase", first, &call) ? LEGACY_OK : LEGACY_FAILED;
}

uint32_t FSAPI list_kill(ELEMENT_HEADER* first) {
    Call call;
    if (!begin("element_list_kill", first, &call)) return LEGACY_FAILED;
    LegacyGaugeState& st = *call.state;
    // Subtracts exactly what this instance's install added, so a kill without an install subtracts
    // zero.
    g_bitmaps_in_use -= st.bitmaps.size();
    st.bitmaps.clear();
    st.installed = false;
    st.killed = true;
    return LEGACY_OK;
}

const GAUGEHDR_700* header_700(const GaugeInstance& g) {
    // Assumes the instance's header is version 700; the legacy_ functions are the only callers
    // here.
    return reinterpret_cast<const GAUGEHDR_700*>(g.header);
}

ModuleCallSite site(const GaugeInstance& g, const char* field) {
    // -1 as the element index marks a header-routine call rather than an element callback.
    return {g.header->gauge_name, -1, field};
}

}  // namespace

void legacy_fill_table(PANELS& table) {
    // Drops every earlier instance's state when a new host fills its table.
    g_states.clear();
    g_bitmaps_in_use = 0;
    table.element_list_query = list_query;
    table.element_list_install = list_install;
    table.element_list_initialize = list_initialize;
    table.element_list_update = list_update;
    table.element_list_generate = list_generate;
    table.element_list_plot = list_plot;
    table.element_list_erase = list_erase;
    table.element_list_kill = list_kill;
}

void legacy_install(GaugeInstance& g) {
    const GAUGEHDR_700* h = header_700(g);
    // Query, install and initialise run in that order, each only if the gauge has it; install gets
    // the module's resource handle, which list_install compares with the one it is handed.
    if (h->query_routine != nullptr) module_call(site(g, "query_routine"), h->query_routine);
    if (h->install_routine != nullptr)
        module_call(site(g, "install_routine"), h->install_routine, g.module->resource_handle());
    if (h->initialize_routine != nullptr)
        module_call(site(g, "initialize_routine"), h->initialize_routine);
}

void legacy_update(GaugeInstance& g) {
    const GAUGEHDR_700* h = header_700(g);
    if (h->update_routine != nullptr) module_call(site(g, "update_routine"), h->update_routine);
    // Generate is always called with phase 0.
    if (h->generate_routine != nullptr)
        module_call(site(g, "generate_routine"), h->generate_routine, 0u);
    if (h->draw_routine != nullptr) module_call(site(g, "draw_routine"), h->draw_routine);
}

void legacy_kill(GaugeInstance& g) {
    const GAUGEHDR_700* h = header_700(g);
    if (h->kill_routine != nullptr) module_call(site(g, "kill_routine"), h->kill_routine);
}

const LegacyGaugeState* legacy_state(const GaugeInstance& g) {
    // Null until a list_ function has served this instance.
    auto it = g_states.find(&g);
    return it == g_states.end() ? nullptr : &it->second;
}

size_t legacy_bitmaps_in_use() { return g_bitmaps_in_use; }

}  // namespace host
