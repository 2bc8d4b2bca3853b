/*
 * Turns host state into Json for command-line output: single elements, gauges, module lists, key
 * events and problem lists. It also reports differences between an earlier capture and the current
 * Host. The diff helpers take a copy made beforehand: a variable map, a Cockpit, or an
 * ElementSnapshot from snapshot_elements. Callers must therefore capture that copy before the
 * action whose effects they want to report.
 */
#include "host/front/json_views.h"

#include <cstdio>
#include <cstring>


namespace host {

// The output index is one-based (i + 1). Fields beyond the four common ones depend on the element
// kind; other kinds get only the common four.
Json element_json(const ElementState& st, size_t i) {
    Json e = Json::object();
    e["index"] = Json(double(i + 1));
    e["kind"] = Json(element_kind_name(st.kind));
    e["bitmap"] = Json(double(st.image_id));
    e["hidden"] = Json(st.hidden);
    switch (st.kind) {
    case ELEMENT_NEEDLE:
        e["value"] = Json(st.value);
        e["angle"] = Json(st.angle_deg);
        break;
    case ELEMENT_STRING:
        e["value"] = Json(st.value);
        e["text"] = Json(st.text);
        break;
    case ELEMENT_ICON:
        e["value"] = Json(st.value);
        e["image"] = Json(double(st.icon_index));
        break;
    case ELEMENT_SLIDER:
        // Sliders, moving images and sprites carry their x position in value and their y position
        // in value_y.
        e["x"] = Json(st.value);
        e["y"] = Json(st.value_y);
        break;
    case ELEMENT_MOVING_IMAGE:
        e["x"] = Json(st.value);
        e["y"] = Json(st.value_y);
        e["fraction_x"] = Json(st.fraction_x);
        e["fraction_y"] = Json(st.fraction_y);
        break;
    case ELEMENT_SPRITE:
        e["x"] = Json(st.value);
        e["y"] = Json(st.value_y);
        e["rotation"] = Json(st.value_rotation);
        break;
    default:
        break;
    }
    return e;
}

Json gauge_json(const Host& h, const GaugeInstance& g) {
    Json j = Json::object();
    j["window"] = Json(double(g.window));
    j["module"] = Json(g.module->name());
    j["gauge"] = Json(g.name());
    j["x"] = Json(double(g.line.x));
    j["y"] = Json(double(g.line.y));
    Json elements = Json::array();
    for (size_t i = 0; i < g.elements.size(); ++i) elements.push_back(element_json(g.elements[i], i));
    j["elements"] = elements;
    // The instance number is one-based, like the element index.
    j["instance"] = Json(double(h.instance_index(g) + 1));
    return j;
}

Json problems_json(const std::vector<std::string>& problems) {
    Json p = Json::array();
    for (const std::string& s : problems) p.push_back(Json(s));
    return p;
}

Json modules_json(const Host& h) {
    Json list = Json::array();
    for (const auto& m : h.modules()) {
        Json j = Json::object();
        j["module"] = Json(m->name());
        j["file"] = Json(m->path());
        list.push_back(j);
    }
    return list;
}

// Upper-case hex with a 0x prefix and no padding, so 255 gives 0xFF.
std::string hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", v);
    return buf;
}

Json events_json(const std::vector<KeyEvent>& events) {
    Json out = Json::array();
    for (const KeyEvent& e : events) {
        Json ev = Json::object();
        ev["event"] = Json(hex(e.id));
        ev["value"] = Json(double(e.value));
        out.push_back(ev);
    }
    return out;
}

// Reports each variable in now that before lacks or whose VAR_VALUE bytes differ, keyed by its
// token in decimal text. Variables present only in before are not reported.
Json changed_variables(const std::map<uint32_t, VAR_VALUE>& before, const Variables& now) {
    Json changed = Json::object();
    for (const auto& [token, value] : now.all()) {
        auto it = before.find(token);
        if (it != before.end() && std::memcmp(&it->second, &value, sizeof value) == 0) continue;
        changed[std::to_string(token)] = Json(now.number(token));
    }
    return changed;
}

Json cockpit_changes(const Cockpit& before, const Cockpit& after) {
    Json out = Json::object();
    Json windows = Json::object();
    bool any_window = false;
    // Only windows listed in after are checked, so a window that exists only in before is not
    // reported. Unchanged parts add no key, so no change at all yields {}.
    for (const auto& [id, open] : after.windows) {
        auto it = before.windows.find(id);
        if (it != before.windows.end() && it->second == open) continue;
        windows[std::to_string(id)] = Json(open);
        any_window = true;
    }
    if (any_window) out["windows"] = windows;
    if (before.view != after.view) out["view"] = Json(double(after.view));
    if (before.kneeboard != after.kneeboard) out["kneeboard"] = Json(after.kneeboard);
    if (before.atc_menu != after.atc_menu) out["atc_menu"] = Json(after.atc_menu);
    if (before.map != after.map) out["map"] = Json(after.map);
    return out;
}

// Stores each element's serialized text per instance, in instance order, so changed_gauges can
// compare by position. Comparing the texts stands in for comparing the fields one by one.
ElementSnapshot snapshot_elements(const Host& h) {
    ElementSnapshot snap;
    for (const auto& g : h.instances()) {
        std::vector<std::string> each;
        for (size_t i = 0; i < g->elements.size(); ++i) each.push_back(json_text(element_json(g->elements[i], i)));
        snap.push_back(std::move(each));
    }
    return snap;
}

// Element i of instance n is compared with before[n][i]; any element or instance beyond the
// snapshot counts as changed. At most limit elements are listed, and each further change adds one
// to *left_out without resetting it. With limit 2 and 5 changes, 2 are listed and 3 are added. A
// gauge with no listed element is left out.
Json changed_gauges(const Host& h, const ElementSnapshot& before, size_t limit, uint64_t* left_out) {
    Json out = Json::array();
    size_t listed = 0;
    for (size_t n = 0; n < h.instances().size(); ++n) {
        const GaugeInstance& g = *h.instances()[n];
        Json elements = Json::array();
        bool any = false;
        for (size_t i = 0; i < g.elements.size(); ++i) {
            Json now = element_json(g.elements[i], i);
            if (n < before.size() && i < before[n].size() && before[n][i] == json_text(now)) continue;
            if (listed == limit) {
                if (left_out != nullptr) ++*left_out;
                continue;
            }
            ++listed;
            elements.push_back(now);
            any = true;
        }
        if (!any) continue;
        Json entry = Json::object();
        entry["gauge"] = Json(g.name());
        entry["instance"] = Json(double(h.instance_index(g) + 1));
        entry["elements"] = elements;
        out.push_back(entry);
    }
    return out;
}

}  // namespace host
