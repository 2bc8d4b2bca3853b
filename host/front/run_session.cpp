#include "host/front/run_session.h"

#include <cerrno>
#include <cstdlib>
#include <istream>
#include <map>
#include <ostream>
#include <stdexcept>

#include "host/front/json.h"
#include "host/front/json_views.h"
#if defined(HOST_HAS_RENDER)
#include "host/render/render.h"
#else
namespace host {
class Renderer {};
}  // namespace host
#endif

namespace host {

const char* const kRunCommandsHelp =
    "  set TOKEN=VALUE [TOKEN=VALUE ...]      (ATC_ID=TEXT too; warns for a token nothing reads)\n"
    "  frame [N]                              N frames (1): events sent, elements changed\n"
    "  click GAUGE[#I] X,Y [right] [hold N]   a click, or a press held N frames\n"
    "  drag GAUGE[#I] X,Y X,Y [X,Y ...]       a left press at the first point, dragged through the rest\n"
    "  press GAUGE[#I] X,Y [right]            the button goes down and stays down (frames repeat it)\n"
    "  move X,Y                               a drag step of the pressed gauge (its pixels)\n"
    "  release                                the button comes up\n"
    "  tooltip GAUGE[#I] X,Y                  the tooltip as the host formats it (null: none)\n"
    "  render [--window N] [--gauge GAUGE[#I]] [--night] FILE.png\n"
    "  events                                 key events since the last 'events', in order\n"
    "  vars [TOKEN ...]                       simulation variables (all, or the ones named)\n"
    "  units [metric|british]                 the units the dual-scale dials show; switch them\n"
    "  state [GAUGE[#I]]                      every element of every gauge (or of one)\n"
    "  list                                   the panel's gauges with their instance numbers\n"
    "  GAUGE is the gauge's name (\"in quotes\" or as it stands when it has blanks);\n"
    "  #I picks the I-th instance of that name, from 1, in panel order.\n";

namespace {

struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

bool parse_int(const std::string& text, long lo, long hi, int* out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE || v < lo || v > hi) return false;
    *out = int(v);
    return true;
}

bool is_point(const std::string& word) {
    auto comma = word.find(',');
    int x = 0, y = 0;
    return comma != std::string::npos && parse_int(word.substr(0, comma), -100000, 100000, &x) &&
           parse_int(word.substr(comma + 1), -100000, 100000, &y);
}

PIXPOINT point_of(const std::string& word) {
    auto comma = word.find(',');
    int x = 0, y = 0;
    parse_int(word.substr(0, comma), -100000, 100000, &x);
    parse_int(word.substr(comma + 1), -100000, 100000, &y);
    return {x, y};
}

int count_of(const std::string& word, const std::string& what, long lo, long hi) {
    int n = 0;
    if (!parse_int(word, lo, hi, &n))
        throw CommandError(what + " takes a whole number from " + std::to_string(lo) + " to " +
                           std::to_string(hi) + ", not '" + word + "'");
    return n;
}

uint32_t token_of(const std::string& word) {
    char* end = nullptr;
    errno = 0;
    unsigned long long t = std::strtoull(word.c_str(), &end, 0);
    if (word.empty() || *end != '\0' || errno == ERANGE || t > 0xFFFFFFFFull || word[0] == '-')
        throw CommandError("a token is a number, not '" + word + "'");
    return uint32_t(t);
}

// The elements of a units switch: its lever is element 2, image 1 toward BR.
constexpr const char* kUnitsSwitch = "Metric_Switch";
constexpr size_t kUnitsLeverElement = 1;

}  // namespace

GaugeInstance* find_gauge_ref(Host& h, const std::string& ref, std::string* error) {
    std::string name = ref;
    size_t nth = 0;
    auto hash = ref.rfind('#');
    if (hash != std::string::npos) {
        int n = 0;
        if (!parse_int(ref.substr(hash + 1), 1, 1000000, &n)) {
            *error = "'" + ref + "': the instance after # is a number from 1";
            return nullptr;
        }
        name = ref.substr(0, hash);
        nth = size_t(n - 1);
    }
    size_t count = h.instance_count(name);
    if (count == 0) {
        *error = "the panel holds no gauge '" + name + "'";
        return nullptr;
    }
    if (nth >= count) {
        *error = "the panel holds " + std::to_string(count) + " instance" + (count == 1 ? "" : "s") +
                 " of '" + name + "', not #" + std::to_string(nth + 1);
        return nullptr;
    }
    return h.find_instance(name, nth);
}

std::optional<std::vector<std::string>> split_command_line(const std::string& line,
                                                           std::string* error) {
    std::vector<std::string> words;
    std::string word;
    bool in_word = false, quoted = false;
    for (char c : line) {
        if (quoted) {
            if (c == '"')
                quoted = false;
            else
                word += c;
        } else if (c == '"') {
            quoted = true;
            in_word = true;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            if (in_word) words.push_back(word);
            word.clear();
            in_word = false;
        } else {
            word += c;
            in_word = true;
        }
    }
    if (quoted) {
        *error = "unclosed quote";
        return std::nullopt;
    }
    if (in_word) words.push_back(word);
    return words;
}

struct RunSession::Context {
    std::vector<std::string> words;  // after the command's name
    Json answer = Json::object();

    // The gauge named by the words before the first X,Y (several words when its
    // name has blanks); `next` is left at the first word after the name.
    GaugeInstance& gauge(Host& h, size_t* next) {
        std::string ref;
        size_t i = 0;
        for (; i < words.size() && !is_point(words[i]); ++i) ref += (ref.empty() ? "" : " ") + words[i];
        if (ref.empty()) throw CommandError("name a gauge first: GAUGE[#I] X,Y");
        std::string error;
        GaugeInstance* g = find_gauge_ref(h, ref, &error);
        if (g == nullptr) throw CommandError(error);
        answer.set("gauge", Json(g->name()));
        answer.set("instance", Json(double(h.instance_index(*g) + 1)));
        *next = i;
        return *g;
    }
};

RunSession::RunSession(Host& host) : host_(host) {
#if defined(HOST_HAS_RENDER)
    renderer_ = std::make_unique<Renderer>(host);
#endif
    problems_seen_ = host.problems().size();
}

RunSession::~RunSession() = default;

std::optional<std::string> RunSession::execute(const std::string& line, int line_number) {
    std::string error;
    auto words = split_command_line(line, &error);
    Json out = Json::object();
    out.set("line", Json(double(line_number)));
    if (!words) {
        failed_ = true;
        out.set("error", Json(error));
        return out.dump();
    }
    if (words->empty() || (*words)[0][0] == '#') return std::nullopt;

    using Handler = void (RunSession::*)(Context&);
    static const std::pair<const char*, Handler> commands[] = {
        {"set", &RunSession::cmd_set},         {"frame", &RunSession::cmd_frame},
        {"click", &RunSession::cmd_click},     {"drag", &RunSession::cmd_drag},
        {"tooltip", &RunSession::cmd_tooltip}, {"render", &RunSession::cmd_render},
        {"events", &RunSession::cmd_events},   {"vars", &RunSession::cmd_vars},
        {"units", &RunSession::cmd_units},     {"state", &RunSession::cmd_state},
        {"list", &RunSession::cmd_list},       {"press", &RunSession::cmd_press},
        {"move", &RunSession::cmd_move},       {"release", &RunSession::cmd_release},
    };
    const std::string& name = (*words)[0];
    out.set("command", Json(name));
    Handler handler = nullptr;
    for (const auto& [n, h] : commands)
        if (name == n) handler = h;
    if (handler == nullptr) {
        failed_ = true;
        out.set("error", Json("unknown command '" + name + "' (set, frame, click, drag, press, move, "
                              "release, tooltip, render, events, vars, units, state, list)"));
        return out.dump();
    }
    Context c;
    c.words.assign(words->begin() + 1, words->end());
    c.answer = out;
    try {
        (this->*handler)(c);
    } catch (const CommandError& e) {
        failed_ = true;
        out.set("error", Json(e.what()));
        return out.dump();
    }
    const auto& problems = host_.problems();
    if (problems.size() > problems_seen_) {
        c.answer.set("problems", problems_json(std::vector<std::string>(
                                     problems.begin() + long(problems_seen_), problems.end())));
        problems_seen_ = problems.size();
    }
    return c.answer.dump();
}

void RunSession::cmd_set(Context& c) {
    if (c.words.empty()) throw CommandError("set takes TOKEN=VALUE ...");
    // Every assignment is checked before any is made.
    std::vector<Assignment> assignments;
    for (const std::string& w : c.words) {
        std::string error;
        auto a = parse_assignment(w, &error);
        if (!a) throw CommandError(error);
        if (!a->atc_id) {
            Variables probe;
            if (auto bad = probe.set_from_text(a->token, a->value)) throw CommandError(*bad);
        }
        assignments.push_back(*a);
    }
    Json set = Json::object();
    Json warnings = Json::array();
    bool warned = false;
    for (const Assignment& a : assignments) {
        if (a.atc_id) {
            host_.set_atc_id(a.value);
            set.set("ATC_ID", Json(a.value));
            continue;
        }
        host_.vars().set_from_text(a.token, a.value);
        set.set(std::to_string(a.token), Json(host_.vars().number(a.token)));
        if (!host_.token_is_read(a.token)) {
            warnings.push(Json("no gauge and no host model has read token " + std::to_string(a.token)));
            warned = true;
        }
    }
    c.answer.set("set", set);
    if (warned) c.answer.set("warnings", warnings);
}

void RunSession::cmd_frame(Context& c) {
    if (c.words.size() > 1) throw CommandError("frame takes at most one number: frame [N]");
    int frames = c.words.empty() ? 1 : count_of(c.words[0], "frame", 0, 1000000);
    ElementSnapshot before = snapshot_elements(host_);
    std::vector<KeyEvent> events;
    host_.model().capture(&events);
    for (int i = 0; i < frames; ++i) host_.frame();
    host_.model().capture(nullptr);
    c.answer.set("frames", Json(double(frames)));
    c.answer.set("time_s", Json(host_.vars().number(604)));
    c.answer.set("events", events_json(events));
    c.answer.set("changed", changed_gauges(host_, before));
}

struct RunSession::Before {
    std::map<uint32_t, VAR_VALUE> vars;
    ElementSnapshot elements;
    Cockpit cockpit;
    explicit Before(Host& h) : vars(h.vars().all()), elements(snapshot_elements(h)), cockpit(h.model().cockpit()) {}
};

void RunSession::mouse_answer(Context& c, const Before& before, const ClickResult& r) {
    c.answer.set("hit", Json::boolean(r.hit));
    c.answer.set("events", events_json(r.events));
    c.answer.set("variables", changed_variables(before.vars, host_.vars()));
    c.answer.set("cockpit", cockpit_changes(before.cockpit, host_.model().cockpit()));
    c.answer.set("changed", changed_gauges(host_, before.elements));
}

namespace {

// The next update shows a click's effect; the clock stays where it was.
void update_all(Host& h) {
    for (const auto& each : h.instances())
        if (each->installed) h.update(*each);
}

// What follows the gauge in click and press: X,Y, then "right" and (click only) "hold N".
struct MouseWords {
    PIXPOINT at{};
    bool right = false;
    int hold = 0;
};

MouseWords mouse_words(const std::vector<std::string>& words, size_t i, bool with_hold, const char* usage) {
    if (i >= words.size()) throw CommandError(usage);
    MouseWords m;
    m.at = point_of(words[i++]);
    for (; i < words.size(); ++i) {
        if (words[i] == "right") {
            m.right = true;
        } else if (with_hold && words[i] == "hold") {
            if (++i >= words.size()) throw CommandError("hold takes a number of frames");
            m.hold = count_of(words[i], "hold", 1, 100000);
        } else {
            throw CommandError(std::string(usage) + ": unexpected '" + words[i] + "'");
        }
    }
    return m;
}

}  // namespace

void RunSession::cmd_click(Context& c) {
    size_t i = 0;
    GaugeInstance& g = c.gauge(host_, &i);
    MouseWords m = mouse_words(c.words, i, true, "click takes GAUGE[#I] X,Y [right] [hold N]");
    Before before(host_);
    uint32_t flags = m.right ? MOUSE_RIGHTSINGLE : MOUSE_LEFTSINGLE;
    ClickResult r;
    if (m.hold > 0) {
        r = host_.hold(g, m.at.x, m.at.y, flags, m.hold);
    } else {
        r = host_.click(g, m.at.x, m.at.y, flags);
        update_all(host_);
    }
    mouse_answer(c, before, r);
}

void RunSession::cmd_drag(Context& c) {
    size_t i = 0;
    GaugeInstance& g = c.gauge(host_, &i);
    if (c.words.size() < i + 2) throw CommandError("drag takes GAUGE[#I] X,Y X,Y [X,Y ...]");
    PIXPOINT at = point_of(c.words[i++]);
    std::vector<PIXPOINT> path;
    for (; i < c.words.size(); ++i) {
        if (!is_point(c.words[i])) throw CommandError("drag: '" + c.words[i] + "' is not X,Y");
        path.push_back(point_of(c.words[i]));
    }
    Before before(host_);
    ClickResult r = host_.drag(g, at.x, at.y, path);
    update_all(host_);
    mouse_answer(c, before, r);
}

void RunSession::cmd_press(Context& c) {
    size_t i = 0;
    GaugeInstance& g = c.gauge(host_, &i);
    MouseWords m = mouse_words(c.words, i, false, "press takes GAUGE[#I] X,Y [right]");
    Before before(host_);
    ClickResult r = host_.press(g, m.at.x, m.at.y, m.right ? MOUSE_RIGHTSINGLE : MOUSE_LEFTSINGLE);
    update_all(host_);
    mouse_answer(c, before, r);
}

void RunSession::cmd_move(Context& c) {
    if (c.words.size() != 1 || !is_point(c.words[0])) throw CommandError("move takes X,Y");
    GaugeInstance* g = host_.held_gauge();
    if (g == nullptr) throw CommandError("move: no button is down (press first)");
    c.answer.set("gauge", Json(g->name()));
    c.answer.set("instance", Json(double(host_.instance_index(*g) + 1)));
    PIXPOINT at = point_of(c.words[0]);
    Before before(host_);
    ClickResult r;
    host_.model().capture(&r.events);
    r.hit = host_.drag_step(at.x, at.y);
    host_.model().capture(nullptr);
    update_all(host_);
    mouse_answer(c, before, r);
}

void RunSession::cmd_release(Context& c) {
    if (!c.words.empty()) throw CommandError("release takes nothing");
    host_.release();
}

void RunSession::cmd_tooltip(Context& c) {
    size_t i = 0;
    GaugeInstance& g = c.gauge(host_, &i);
    if (c.words.size() != i + 1) throw CommandError("tooltip takes GAUGE[#I] X,Y");
    PIXPOINT at = point_of(c.words[i]);
    auto text = host_.tooltip(g, at.x, at.y);
    c.answer.set("tooltip", text ? Json(*text) : Json());
}

void RunSession::cmd_render(Context& c) {
#if defined(HOST_HAS_RENDER)
    std::optional<int> window;
    std::string gauge_ref, file;
    bool night = false;
    for (size_t i = 0; i < c.words.size(); ++i) {
        const std::string& w = c.words[i];
        if (w == "--night") {
            night = true;
        } else if (w == "--window" || w == "--gauge") {
            if (i + 1 >= c.words.size()) throw CommandError(w + " needs a value");
            if (w == "--window")
                window = count_of(c.words[++i], "--window", 0, 1000000);
            else
                gauge_ref = c.words[++i];
        } else if (file.empty() && w.rfind("--", 0) != 0) {
            file = w;
        } else {
            throw CommandError("render: unexpected '" + w + "'");
        }
    }
    if (file.empty()) throw CommandError("render takes [--window N] [--gauge GAUGE[#I]] [--night] FILE");
    renderer_->set_night(night);
    std::string error;
    if (!gauge_ref.empty()) {
        GaugeInstance* g = find_gauge_ref(host_, gauge_ref, &error);
        if (g == nullptr) throw CommandError(error);
        if (!write_png(renderer_->gauge_picture(*g), file, &error)) throw CommandError(error);
    } else {
        bool known = !window.has_value();
        for (const PanelWindow& w : host_.panel().windows) known |= window && w.number == *window;
        if (!known) throw CommandError("the panel has no window " + std::to_string(*window));
        if (host_.panel().windows.empty()) throw CommandError("the panel has no windows");
        Surface picture = renderer_->panel_picture(window);
        if (!write_png(picture.get(), file, &error)) throw CommandError(error);
    }
    c.answer.set("file", Json(file));
#else
    (void)c;
    throw CommandError("this build of the host draws nothing");
#endif
}

void RunSession::cmd_events(Context& c) {
    if (!c.words.empty()) throw CommandError("events takes nothing");
    // Counted over the whole run: the log itself drops its older half when full,
    // and events dropped before this call are lost to it as well.
    const auto& log = host_.model().log();
    uint64_t total = host_.model().dropped() + log.size();
    uint64_t fresh = std::min<uint64_t>(total - events_seen_, log.size());
    c.answer.set("events", events_json(std::vector<KeyEvent>(log.end() - long(fresh), log.end())));
    events_seen_ = total;
}

void RunSession::cmd_vars(Context& c) {
    Json vars = Json::object();
    if (c.words.empty()) {
        for (const auto& [token, value] : host_.vars().all())
            vars.set(std::to_string(token), Json(host_.vars().number(token)));
    } else {
        for (const std::string& w : c.words) {
            uint32_t token = token_of(w);
            vars.set(std::to_string(token), Json(host_.vars().number(token)));
        }
    }
    c.answer.set("variables", vars);
}

void RunSession::cmd_units(Context& c) {
    if (c.words.size() > 1 || (c.words.size() == 1 && c.words[0] != "metric" && c.words[0] != "british"))
        throw CommandError("units takes nothing, 'metric' or 'british'");
    GaugeInstance* sw = host_.find_instance(kUnitsSwitch);
    if (sw == nullptr || sw->elements.size() <= kUnitsLeverElement)
        throw CommandError(std::string("the panel has no ") + kUnitsSwitch +
                           ": the units are the module's own and only its switch changes them");
    auto shown = [&] { return sw->elements[kUnitsLeverElement].icon_index == 1 ? "british" : "metric"; };
    ElementSnapshot before = snapshot_elements(host_);
    bool switched = false;
    if (c.words.size() == 1 && c.words[0] != shown()) {
        // The switch's own area, clicked in its middle, as a pilot would.
        const MouseArea* area = nullptr;
        for (const MouseArea& a : sw->mouse.areas)
            if (a.rect->rect_type == MOUSE_RECT_CHILD && area == nullptr) area = &a;
        if (area == nullptr) throw CommandError(std::string(kUnitsSwitch) + " has no area to click");
        host_.click(*sw, area->box.x + area->box.w / 2, area->box.y + area->box.h / 2,
                    MOUSE_LEFTSINGLE);
        for (const auto& each : host_.instances())
            if (each->installed) host_.update(*each);
        switched = true;
    }
    c.answer.set("units", Json(shown()));
    c.answer.set("switched", Json::boolean(switched));
    if (switched) c.answer.set("changed", changed_gauges(host_, before));
}

void RunSession::cmd_state(Context& c) {
    Json gauges = Json::array();
    if (c.words.empty()) {
        for (const auto& g : host_.instances()) gauges.push(gauge_json(host_, *g));
    } else {
        std::string ref;
        for (const std::string& w : c.words) ref += (ref.empty() ? "" : " ") + w;
        std::string error;
        GaugeInstance* g = find_gauge_ref(host_, ref, &error);
        if (g == nullptr) throw CommandError(error);
        gauges.push(gauge_json(host_, *g));
    }
    c.answer.set("gauges", gauges);
}

void RunSession::cmd_list(Context& c) {
    if (!c.words.empty()) throw CommandError("list takes nothing");
    Json gauges = Json::array();
    for (const auto& g : host_.instances()) {
        Json j = Json::object();
        j.set("window", Json(double(g->window)));
        j.set("module", Json(g->module->name()));
        j.set("gauge", Json(g->name()));
        j.set("instance", Json(double(host_.instance_index(*g) + 1)));
        j.set("x", Json(double(g->line.x)));
        j.set("y", Json(double(g->line.y)));
        gauges.push(j);
    }
    c.answer.set("gauges", gauges);
}

int run_script(RunSession& session, std::istream& in, std::ostream& out) {
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (auto answer = session.execute(line, number)) out << *answer << '\n' << std::flush;
    }
    return session.failed() ? 1 : 0;
}

}  // namespace host
