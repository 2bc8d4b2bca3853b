#include "host/front/json_views.h"

#include <cstdio>
#include <cstring>


namespace host {

Json element_json(const ElementState& st, size_t i) {
    Json e = Json::object();
    e.set("index", Json(double(i + 1)));
    e.set("kind", Json(element_kind_name(st.kind)));
    e.set("bitmap", Json(double(st.image_id)));
    e.set("hidden", Json::boolean(st.hidden));
    switch (st.kind) {
    case ELEMENT_NEEDLE:
        e.set("value", Json(st.value));
        e.set("angle", Json(st.angle_deg));
        break;
    case ELEMENT_STRING:
        e.set("value", Json(st.value));
        e.set("text", Json(st.text));
        break;
    case ELEMENT_ICON:
        e.set("value", Json(st.value));
        e.set("image", Json(double(st.icon_index)));
        break;
    case ELEMENT_SLIDER:
        e.set("x", Json(st.value));
        e.set("y", Json(st.value_y));
        break;
    case ELEMENT_MOVING_IMAGE:
        e.set("x", Json(st.value));
        e.set("y", Json(st.value_y));
        e.set("fraction_x", Json(st.fraction_x));
        e.set("fraction_y", Json(st.fraction_y));
        break;
    case ELEMENT_SPRITE:
        e.set("x", Json(st.value));
        e.set("y", Json(st.value_y));
        e.set("rotation", Json(st.value_rotation));
        break;
    default:
        break;
    }
    return e;
}

Json gauge_json(const Host& h, const GaugeInstance& g) {
    Json j = Json::object();
    j.set("window", Json(double(g.window)));
    j.set("module", Json(g.module->name()));
    j.set("gauge", Json(g.name()));
    j.set("x", Json(double(g.line.x)));
    j.set("y", Json(double(g.line.y)));
    Json elements = Json::array();
    for (size_t i = 0; i < g.elements.size(); ++i) elements.push(element_json(g.elements[i], i));
    j.set("elements", elements);
    j.set("instance", Json(double(h.instance_index(g) + 1)));
    return j;
}

Json problems_json(const std::vector<std::string>& problems) {
    Json p = Json::array();
    for (const std::string& s : problems) p.push(Json(s));
    return p;
}

std::string hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", v);
    return buf;
}

Json events_json(const std::vector<KeyEvent>& events) {
    Json out = Json::array();
    for (const KeyEvent& e : events) {
        Json ev = Json::object();
        ev.set("event", Json(hex(e.id)));
        ev.set("value", Json(double(e.value)));
        out.push(ev);
    }
    return out;
}

Json changed_variables(const std::map<uint32_t, VAR_VALUE>& before, const Variables& now) {
    Json changed = Json::object();
    for (const auto& [token, value] : now.all()) {
        auto it = before.find(token);
        if (it != before.end() && std::memcmp(&it->second, &value, sizeof value) == 0) continue;
        changed.set(std::to_string(token), Json(now.number(token)));
    }
    return changed;
}

Json cockpit_changes(const Cockpit& before, const Cockpit& after) {
    Json out = Json::object();
    Json windows = Json::object();
    bool any_window = false;
    for (const auto& [id, open] : after.windows) {
        auto it = before.windows.find(id);
        if (it != before.windows.end() && it->second == open) continue;
        windows.set(std::to_string(id), Json::boolean(open));
        any_window = true;
    }
    if (any_window) out.set("windows", windows);
    if (before.view != after.view) out.set("view", Json(double(after.view)));
    if (before.kneeboard != after.kneeboard) out.set("kneeboard", Json::boolean(after.kneeboard));
    if (before.atc_menu != after.atc_menu) out.set("atc_menu", Json::boolean(after.atc_menu));
    if (before.map != after.map) out.set("map", Json::boolean(after.map));
    return out;
}

ElementSnapshot snapshot_elements(const Host& h) {
    ElementSnapshot snap;
    for (const auto& g : h.instances()) {
        std::vector<std::string> each;
        for (size_t i = 0; i < g->elements.size(); ++i) each.push_back(element_json(g->elements[i], i).dump());
        snap.push_back(std::move(each));
    }
    return snap;
}

Json changed_gauges(const Host& h, const ElementSnapshot& before) {
    Json out = Json::array();
    for (size_t n = 0; n < h.instances().size(); ++n) {
        const GaugeInstance& g = *h.instances()[n];
        Json elements = Json::array();
        bool any = false;
        for (size_t i = 0; i < g.elements.size(); ++i) {
            Json now = element_json(g.elements[i], i);
            if (n < before.size() && i < before[n].size() && before[n][i] == now.dump()) continue;
            elements.push(now);
            any = true;
        }
        if (!any) continue;
        Json entry = Json::object();
        entry.set("gauge", Json(g.name()));
        entry.set("instance", Json(double(h.instance_index(g) + 1)));
        entry.set("elements", elements);
        out.push(entry);
    }
    return out;
}

}  // namespace host
