/*
 * Turns the pages' JSON editor messages into edits of the panel file through a PanelEditor, and
 * keeps the running Host in step with every version the editor reaches. The parsing helpers throw
 * BadMessage on any malformed field, and LiveEditor::handle turns that into an answer with "ok"
 * false and an "error" text. An edit is applied to the editor first, then its config replaces the
 * host's panel; if the host refuses it, the edit is undone and the earlier config is put back.
 * state() joins the document's windows and gauges with the layout boxes of one page's renderer,
 * and make_catalog supplies the palette and the background bitmaps.
 */
#include "host/front/live_editor.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>

#include "host/files/plain_text.h"
#include "host/render/render.h"

namespace host {

namespace {

// The modules whose gauges the palette offers.
const char* const kPaletteModules[] = {"Korvane", "Sollwick"};
// Caps the background list; the folder scan stops at this count before sorting, so which names are
// kept depends on the directory's iteration order.
constexpr size_t kMaxBackgrounds = 256;

// Thrown only by the helpers below and caught only in LiveEditor::handle, where `why` becomes the
// answer's "error".
struct BadMessage {
    std::string why;
};

// Being [[noreturn]] lets edge() and operation() end on a call to bad() without a return
// statement.
[[noreturn]] void bad(const std::string& why) { throw BadMessage{why}; }

const Json& field(const Json& m, const char* name) {
    auto it = m.find(name);
    if (it == m.end()) bad(std::string("'") + name + "' is missing");
    return *it;
}

double number(const Json& m, const char* name) {
    const Json& v = field(m, name);
    if (!v.is_number()) bad(std::string("'") + name + "' must be a number");
    return v.get<double>();
}

// A field that is present but not a number still fails; only a missing field gives the fallback.
double number_or(const Json& m, const char* name, double fallback) {
    return m.contains(name) ? number(m, name) : fallback;
}

// Only integer JSON numbers pass, so 3.0 is refused; the result is clamped to ±2000000000, e.g.
// 5000000000 gives 2000000000 and -3000000000 gives -2000000000. Large unsigned values are capped
// before get<long long> can misread them.
int whole(const Json& m, const char* name) {
    const Json& v = field(m, name);
    if (!v.is_number_integer()) bad(std::string("'") + name + "' must be a whole number");
    long long n = v.is_number_unsigned() ? (v.get<unsigned long long>() > 2000000000ULL ? 2000000000LL : v.get<long long>())
                                         : v.get<long long>();
    return int(std::clamp<long long>(n, -2000000000LL, 2000000000LL));
}

// Only numbers the parser holds as unsigned pass, so negative and fractional ids are refused.
uint64_t gauge_id(const Json& v) {
    if (!v.is_number_unsigned()) bad("a gauge is named by its id, a whole number");
    return v.get<uint64_t>();
}

// The list may be empty here; its length is capped at kMaxGaugesPerWindow, and each entry must
// pass gauge_id.
std::vector<uint64_t> gauge_ids(const Json& m) {
    const Json& list = field(m, "gauges");
    if (!list.is_array() || list.size() > kMaxGaugesPerWindow) bad("'gauges' must be a list of gauge ids");
    std::vector<uint64_t> out;
    for (const Json& v : list) out.push_back(gauge_id(v));
    return out;
}

std::string text(const Json& m, const char* name) {
    const Json& v = field(m, name);
    if (!v.is_string()) bad(std::string("'") + name + "' must be a text");
    return v.get<std::string>();
}

std::string text_or(const Json& m, const char* name) { return m.contains(name) ? text(m, name) : std::string(); }

bool flag(const Json& m, const char* name) {
    const Json& v = field(m, name);
    if (!v.is_boolean()) bad(std::string("'") + name + "' must be true or false");
    return v.get<bool>();
}

// Width and height default to 0 and parameters to an empty text when absent; window, module,
// gauge, x and y must be given.
edit::AddGauge add_gauge(const Json& m) {
    if (!m.is_object()) bad("a gauge to add is an object");
    return {whole(m, "window"), text(m, "module"), text(m, "gauge"), number(m, "x"), number(m, "y"),
            number_or(m, "width", 0), number_or(m, "height", 0), text_or(m, "parameters")};
}

edit::Edge edge(const std::string& name) {
    if (name == "left") return edit::Edge::left;
    if (name == "right") return edit::Edge::right;
    if (name == "top") return edit::Edge::top;
    if (name == "bottom") return edit::Edge::bottom;
    if (name == "centre_x") return edit::Edge::centre_x;
    if (name == "centre_y") return edit::Edge::centre_y;
    bad("'edge' is left, right, top, bottom, centre_x or centre_y");
}

// A page's edit as the editor's operation.
EditOp operation(const std::string& op, const Json& m) {
    if (op == "move") {
        const Json& to = field(m, "to");
        // A move needs at least one place and no more than one window's gauge limit.
        if (!to.is_array() || to.empty() || to.size() > kMaxGaugesPerWindow) bad("'to' must be a list of places");
        edit::MoveGauges move;
        for (const Json& p : to) {
            if (!p.is_object()) bad("a place is an object");
            move.to.push_back({gauge_id(field(p, "gauge")), number(p, "x"), number(p, "y")});
        }
        return move;
    }
    if (op == "resize")
        return edit::ResizeGauge{gauge_id(field(m, "gauge")), number(m, "width"), number_or(m, "height", 0),
                                 !(m.contains("free") && flag(m, "free"))};
    if (op == "parameters") return edit::SetParameters{gauge_id(field(m, "gauge")), text(m, "text")};
    if (op == "add") return add_gauge(m);
    if (op == "paste") {
        const Json& list = field(m, "gauges");
        if (!list.is_array() || list.size() > kMaxGaugesPerWindow) bad("'gauges' must be a list of gauges");
        edit::AddGauges paste;
        for (const Json& g : list) paste.gauges.push_back(add_gauge(g));
        return paste;
    }
    if (op == "delete") return edit::DeleteGauges{gauge_ids(m)};
    if (op == "duplicate") return edit::DuplicateGauges{gauge_ids(m), number_or(m, "dx", 10), number_or(m, "dy", 10)};
    if (op == "reorder") return edit::Reorder{gauge_id(field(m, "gauge")), flag(m, "forward")};
    if (op == "align") return edit::Align{gauge_ids(m), edge(text(m, "edge"))};
    if (op == "distribute") return edit::Distribute{gauge_ids(m), flag(m, "horizontal")};
    if (op == "window_size") return edit::WindowSize{whole(m, "window"), number(m, "width"), number_or(m, "height", 0)};
    if (op == "window_position") return edit::WindowPosition{whole(m, "window"), whole(m, "code")};
    if (op == "window_place")
        return edit::WindowPlace{whole(m, "window"), number(m, "left"), number(m, "top"), number(m, "width"),
                                 number(m, "height")};
    if (op == "visible") return edit::WindowVisible{whole(m, "window"), flag(m, "visible")};
    if (op == "ident") return edit::WindowIdent{whole(m, "window"), text(m, "ident")};
    if (op == "title") return edit::WindowTitle{whole(m, "window"), text(m, "title")};
    if (op == "background") return edit::WindowBackground{whole(m, "window"), text(m, "file")};
    if (op == "add_window")
        return edit::AddWindow{whole(m, "window"), number(m, "width"), number(m, "height"), text_or(m, "title")};
    if (op == "remove_window") return edit::RemoveWindow{whole(m, "window")};
    bad("unknown editor operation '" + op.substr(0, 32) + "'");
}

// "a/b.cfg" gives "a", "/b.cfg" gives "/", and a bare "b.cfg" gives ".".
std::string folder_of(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string file_name(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The bitmaps in the panel's folder, by name: what a window's background may be.
std::vector<std::string> folder_bitmaps(const std::string& panel_path) {
    std::vector<std::string> out;
    std::error_code ec;
    // The error_code overloads make an unreadable folder or entry end the scan instead of
    // throwing.
    for (std::filesystem::directory_iterator it(folder_of(panel_path), ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        std::string low = lower(name);
        // Skips names over 128 characters, hidden names, and names not ending in ".bmp" in any
        // case; the length test of 5 refuses a name that is only ".bmp".
        if (name.size() > 128 || low.size() < 5 || low.substr(low.size() - 4) != ".bmp" || name[0] == '.') continue;
        if (!it->is_regular_file(ec)) continue;
        out.push_back(name);
        if (out.size() >= kMaxBackgrounds) break;
    }
    // Sorted so the pages get the same order whatever order the directory gave.
    std::sort(out.begin(), out.end());
    return out;
}

Json pair(double a, double b) {
    Json j = Json::array();
    j.push_back(Json(a));
    j.push_back(Json(b));
    return j;
}

Json box(int x, int y, int w, int h) {
    Json j = Json::array();
    for (int v : {x, y, w, h}) j.push_back(Json(v));
    return j;
}

}  // namespace

// Each palette module is loaded by name and its error text dropped, so a missing module only
// leaves its gauges out; the first catalog has no renderer and so derives no heights.
LiveEditor::LiveEditor(Host& host) : host_(host) {
    for (const char* name : kPaletteModules) {
        std::string ignored;
        host_.load_module(name, &ignored);  // a palette without a module that is not there
    }
    editor_ = std::make_unique<PanelEditor>(PanelFile::open(host_.panel().path), make_catalog(nullptr));
    // The palette's pictures are drawn once, while the server starts.
    std::vector<PalettePictures::Gauge> gauges;
    for (const auto& m : host_.modules())
        for (const GAUGEHDR* h : m->gauges()) gauges.push_back({m->name(), m->path(), h->gauge_name});
    pictures_ = std::make_unique<PalettePictures>(std::move(gauges));
}

// The index counts across all modules' gauges in host_.modules() order: with modules of 3 and 2
// gauges, index 4 is the second module's gauge 1; an index past the end gives none.
PalettePictures::Status LiveEditor::palette_picture(size_t index, const PalettePictures::Picture** picture) {
    // The palette lists the modules' gauges in this order (make_catalog).
    for (const auto& m : host_.modules()) {
        const auto& list = m->gauges();
        if (index < list.size()) return pictures_->picture(m->name(), list[index]->gauge_name, picture);
        index -= list.size();
    }
    return PalettePictures::Status::none;
}

// While any gauge's picture is still drawing the answer is only {"drawing":true}, with no list;
// otherwise one entry per gauge, null where there is no picture.
Json LiveEditor::palette_pictures() {
    Json out = Json::object();
    Json list = Json::array();
    for (const auto& m : host_.modules())
        for (const GAUGEHDR* h : m->gauges()) {
            const PalettePictures::Picture* picture = nullptr;
            switch (pictures_->picture(m->name(), h->gauge_name, &picture)) {
            case PalettePictures::Status::drawing:
                out["drawing"] = Json(true);
                return out;
            case PalettePictures::Status::none:
                list.push_back(Json());
                break;
            case PalettePictures::Status::ready: {
                Json size = Json::object();
                size["width"] = Json(picture->native_width);
                size["height"] = Json(picture->native_height);
                list.push_back(std::move(size));
                break;
            }
            }
        }
    out["drawing"] = Json(false);
    out["pictures"] = std::move(list);
    return out;
}

// Width is the header's size_x_mm clamped to kMaxGaugeSide; height is set only from the first
// instance sharing the header, keeping its bitmap's aspect, e.g. width 100 and a 200×150 bitmap
// give 75.
EditCatalog LiveEditor::make_catalog(Renderer* renderer) const {
    EditCatalog c;
    for (const auto& m : host_.modules()) {
        for (const GAUGEHDR* h : m->gauges()) {
            GaugeKind k;
            k.module = m->name();
            k.gauge = h->gauge_name;
            k.width = int(std::min<uint32_t>(h->size_x_mm, uint32_t(kMaxGaugeSide)));
            k.options = known_gauge_options(k.gauge, &k.options_known);
            // The bitmap's aspect, where the panel shows the gauge already.
            if (renderer != nullptr)
                for (const auto& g : host_.instances())
                    if (g->header == h) {
                        PixelSize native = renderer->native_size(*g);
                        if (native.width > 0 && k.width > 0)
                            k.height = int(std::lround(double(k.width) * native.height / native.width));
                        break;
                    }
            c.gauges.push_back(std::move(k));
        }
    }
    c.backgrounds = folder_bitmaps(host_.panel().path);
    return c;
}

// Pushes the editor's current config into the running host; a PanelConfigError becomes the `error`
// text and false.
bool LiveEditor::apply_to_host(std::string* error) {
    try {
        host_.replace_panel(editor_->document().config());
        return true;
    } catch (const PanelConfigError& e) {
        *error = e.what();
        return false;
    }
}

// Parsing without exceptions yields a discarded value on bad JSON, answered here without reaching
// handle().
Json LiveEditor::handle_text(const std::string& message, bool* changed, uint64_t page) {
    *changed = false;
    Json m = Json::parse(message, nullptr, false);
    if (m.is_discarded() || !m.is_object()) {
        Json out = Json::object();
        out["ok"] = Json(false);
        out["error"] = Json("an editor message is a JSON object");
        return out;
    }
    return handle(m, changed, page);
}

// "seq" is echoed only when numeric, so a page can match answers to requests; "ok" stays false
// until every step has succeeded.
Json LiveEditor::handle(const Json& m, bool* changed, uint64_t page) {
    *changed = false;
    Json out = Json::object();
    if (m.contains("seq") && m["seq"].is_number()) out["seq"] = m["seq"];
    out["ok"] = Json(false);
    try {
        const std::string op = text(m, "op");
        out["op"] = Json(op.substr(0, 32));
        const uint64_t before = editor_->version();
        if (op == "undo" || op == "redo") {
            if (!(op == "undo" ? editor_->undo() : editor_->redo())) bad("nothing to " + op);
        } else if (op == "save" || op == "save_as") {
            // Save returns at once: saving does not alter the document's version, so the host is
            // not touched; *changed is set only on success.
            SaveOutcome s = op == "save" ? editor_->save() : editor_->save_as(text(m, "name"));
            out["ok"] = Json(s.kind == SaveOutcome::Kind::saved);
            out[s.kind == SaveOutcome::Kind::saved ? "saved" : "error"] = Json(s.message);
            if (s.kind == SaveOutcome::Kind::changed_on_disk) out["conflict"] = Json(true);
            if (s.kind == SaveOutcome::Kind::saved) {
                out["file"] = Json(file_name(s.path));
                *changed = true;  // the pages show the file as saved
            }
            return out;
        } else if (op == "reload") {
            std::string why = editor_->reload();
            if (!why.empty()) bad("not reloaded: " + why);
        } else if (op == "state") {
            out["ok"] = Json(true);
            return out;
        } else {
            // The catalog is rebuilt before these ops so that modules loaded and bitmaps put in
            // the folder since the last build are known.
            if (op == "add" || op == "paste" || op == "background") editor_->set_catalog(make_catalog(nullptr));
            std::optional<uint64_t> gesture;
            if (m.contains("gesture")) {
                const Json& g = m["gesture"];
                if (!g.is_number_unsigned()) bad("'gesture' must be a whole number");
                // The page's value, shifted into the high half, is combined with the page's
                // gesture number before it reaches the editor's apply.
                gesture = (page << 32) ^ g.get<uint64_t>();
            }
            EditResult r = editor_->apply(operation(op, m), gesture);
            if (!r.ok) bad(r.error);
            Json problems = Json::array();
            for (const std::string& p : r.problems) problems.push_back(Json(p));
            out["problems"] = std::move(problems);
            Json added = Json::array();
            for (uint64_t id : r.added) added.push_back(Json(id));
            out["added"] = std::move(added);
        }
        // Any step that moved the version (edit, undo, redo or reload) reaches the host here; ops
        // that left it unchanged do not.
        if (editor_->version() != before) {
            std::string why;
            if (!apply_to_host(&why)) {
                // The running panel cannot take it: the step is taken back.
                editor_->undo();
                std::string ignored;
                // Puts the config from before the refused edit back into the host; a failure here
                // is ignored, since the answer already reports the refusal.
                apply_to_host(&ignored);
                bad("the panel cannot run that: " + why);
            }
            *changed = true;
        }
        out["ok"] = Json(true);
    } catch (const BadMessage& b) {
        out["error"] = Json(b.why);
    }
    // The pages learn file names, never where the files are.
    const std::string folder = folder_of(editor_->file().path()) + "/";
    for (const char* key : {"error", "saved"}) {
        if (!out.contains(key) || !out[key].is_string()) continue;
        std::string text = out[key].get<std::string>();
        // Every occurrence is removed, e.g. with folder "/p/panels/", "cannot write
        // /p/panels/x.cfg" becomes "cannot write x.cfg"; the search resumes where the text was
        // cut.
        for (size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at)) text.erase(at, folder.size());
        out[key] = Json(text);
    }
    return out;
}

Json LiveEditor::state(Renderer& renderer, bool lists) {
    const PanelDocument& doc = editor_->document();
    Json s = Json::object();
    s["version"] = Json(editor_->version());
    s["file"] = Json(file_name(editor_->file().path()));
    s["modified"] = Json(editor_->modified());
    s["can_undo"] = Json(editor_->can_undo());
    s["can_redo"] = Json(editor_->can_redo());
    // The boxes on this page's picture, by window and by the gauge's line.
    std::map<int, Renderer::LayoutBox> window_boxes;
    std::map<int, Renderer::LayoutBox> gauge_boxes;
    std::map<int, int> drawing_order;
    for (const Renderer::LayoutBox& b : renderer.frame_layout()) {
        (b.line == 0 ? window_boxes[b.window] : gauge_boxes[b.line]) = b;
        if (b.line == 0) drawing_order[b.window] = int(drawing_order.size());
    }
    Json windows = Json::array();
    for (const PanelWindow& w : doc.config().windows) {
        Json j = Json::object();
        j["number"] = Json(w.number);
        j["vcockpit"] = Json(w.vcockpit);
        j["title"] = Json(w.title);
        j["size"] = pair(w.size_x, w.size_y);
        j["visible"] = Json(w.visible);
        auto [begin, end] = doc.section_lines(w);
        // Returns the raw text after the key in this window's section, or null when the section
        // has no such key.
        auto key_value = [&](const char* key) -> Json {
            auto line = doc.key_line(begin, end, key);
            if (!line) return Json();
            return Json(split_key_line(doc.lines()[*line].text).second);
        };
        j["ident"] = key_value("ident");
        j["position"] = key_value("position");
        j["window_pos"] = key_value("window_pos");
        j["window_size"] = key_value("window_size");
        j["background"] = Json(w.background_file);
        if (auto b = window_boxes.find(w.number); b != window_boxes.end()) {
            j["box"] = box(b->second.x, b->second.y, b->second.width, b->second.height);
            j["units"] = pair(b->second.pixels_per_unit_x, b->second.pixels_per_unit_y);
            j["order"] = Json(drawing_order[w.number]);
        }
        Json gauges = Json::array();
        for (const GaugeLine& g : w.gauges) {
            Json gj = Json::object();
            gj["id"] = Json(doc.line_id_at(g.line));
            gj["module"] = Json(g.module);
            gj["gauge"] = Json(g.gauge);
            gj["x"] = Json(g.x);
            gj["y"] = Json(g.y);
            gj["width"] = Json(g.width);
            gj["height"] = Json(g.height);
            std::string params = g.has_parameters ? g.parameters : std::string();
            // A trailing "//" comment and the spaces before it are dropped, e.g. "1,2 // x" shows
            // as "1,2".
            if (auto c = params.find("//"); c != std::string::npos) params.erase(c);
            while (!params.empty() && params.back() == ' ') params.pop_back();
            gj["parameters"] = Json(params);
            gj["line"] = Json(g.line);
            if (auto b = gauge_boxes.find(g.line); b != gauge_boxes.end())
                gj["box"] = box(b->second.x, b->second.y, b->second.width, b->second.height);
            gauges.push_back(std::move(gj));
        }
        j["gauges"] = std::move(gauges);
        windows.push_back(std::move(j));
    }
    s["windows"] = std::move(windows);
    // Without lists the palette and backgrounds are left out; they are built only when a page asks
    // for the state.
    if (!lists) return s;
    // Built with the renderer so palette heights follow the bitmaps of gauges already on the
    // panel.
    const EditCatalog catalog = make_catalog(&renderer);
    Json palette = Json::array();
    for (const GaugeKind& k : catalog.gauges) {
        Json p = Json::object();
        p["module"] = Json(k.module);
        p["gauge"] = Json(k.gauge);
        p["width"] = Json(k.width);
        p["height"] = Json(k.height);
        palette.push_back(std::move(p));
    }
    s["palette"] = std::move(palette);
    Json backgrounds = Json::array();
    for (const std::string& b : catalog.backgrounds) backgrounds.push_back(Json(b));
    s["backgrounds"] = std::move(backgrounds);
    return s;
}

}  // namespace host
