/*
 * Runs a script of text commands against a Host and answers each line with one JSON line. execute
 * splits the line, looks its first word up in a table of handlers and runs the handler through
 * answer. answer builds a Context, turns a thrown CommandError into an "error" field and adds any
 * host problems reported since the last successful answer. Each cmd_ method parses its words and
 * calls an op_ method, and the typed entry points (frame, click, drag and the rest) call those
 * same op_ methods through answer. Any error sets failed_, which stays set and makes run_script
 * return 1.
 */
#include "host/front/run_session.h"

#include <functional>
#include <cstdlib>
#include <istream>
#include <map>
#include <ostream>
#include <stdexcept>

#include "host/files/number_text.h"
#include "host/front/json.h"
#include "host/front/json_views.h"
#if defined(HOST_HAS_RENDER)
#include "host/render/render.h"
#else
namespace host {
// In builds without drawing, Renderer is an empty class so the name still has a definition;
// cmd_render refuses every call in those builds.
class Renderer {};
}  // namespace host
#endif

namespace host {

// Help text for the script commands; each command named here is an entry in execute's handler
// table.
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

// Thrown by parsing and by the op_ methods. answer catches only this type and turns it into the
// line's "error"; any other exception passes out of answer.
struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Range-checked through parse_whole_in. On failure *out is left as it was and false is returned,
// so "7" with 1..5 fails and *out keeps its old value.
bool parse_int(const std::string& text, long lo, long hi, int* out) {
    auto v = parse_whole_in(text, lo, hi);
    if (!v) return false;
    *out = int(*v);
    return true;
}

// A word counts as a point only when it has a comma and both sides parse within ±100000;
// Context::gauge uses this to tell where a gauge name ends and the coordinates begin.
bool is_point(const std::string& word) {
    auto comma = word.find(',');
    int x = 0, y = 0;
    return comma != std::string::npos && parse_int(word.substr(0, comma), -100000, 100000, &x) &&
           parse_int(word.substr(comma + 1), -100000, 100000, &y);
}

// Does no checking: a part that fails to parse stays 0. Callers only pass words that is_point
// accepted, or the word that Context::gauge stopped at.
PIXPOINT point_of(const std::string& word) {
    auto comma = word.find(',');
    int x = 0, y = 0;
    parse_int(word.substr(0, comma), -100000, 100000, &x);
    parse_int(word.substr(comma + 1), -100000, 100000, &y);
    return {x, y};
}

// Turns a parse failure into a CommandError that names the command and the bounds, e.g. "hold
// takes a whole number from 1 to 100000, not 'x'".
int count_of(const std::string& word, const std::string& what, long lo, long hi) {
    int n = 0;
    if (!parse_int(word, lo, hi, &n))
        throw CommandError(what + " takes a whole number from " + std::to_string(lo) + " to " +
                           std::to_string(hi) + ", not '" + word + "'");
    return n;
}

// Accepts what parse_token accepts; anything else becomes a CommandError that states the allowed
// range.
uint32_t token_of(const std::string& word) {
    auto token = parse_token(word);
    if (!token)
        throw CommandError("the token is a whole number from 0 to 4294967295 (decimal, or 0x hex), not '" +
                           word + "'");
    return *token;
}

// The elements of a units switch: its lever is element 2, image 1 toward BR.
constexpr const char* kUnitsSwitch = "Metric_Switch";
// Zero-based index into the switch's elements; op_units reads that element's icon_index, where 1
// means british.
constexpr size_t kUnitsLeverElement = 1;

}  // namespace

// The events of one command: the first kAnswerEventLimit listed, the rest counted.
struct ListedEvents {
    // Stores at most kAnswerEventLimit events in total, however many times add is called.
    std::vector<KeyEvent> events;
    uint64_t left_out = 0;
    // Once the limit is reached, each further event only increments left_out, so a long run costs
    // a counter rather than memory.
    void add(const std::vector<KeyEvent>& more) {
        for (const KeyEvent& e : more) {
            if (events.size() < kAnswerEventLimit)
                events.push_back(e);
            else
                ++left_out;
        }
    }
    // events_left_out is written only when something was dropped, so it appears in an answer only
    // when the events list is incomplete.
    void put(Json& answer) const {
        answer["events"] = events_json(events);
        if (left_out > 0) answer["events_left_out"] = Json(double(left_out));
    }
};

namespace {

// Every element that changed since `before`, at most kAnswerElementLimit of them.
void put_changes(Json& answer, const Host& h, const ElementSnapshot& before) {
    // changed_gauges stops at kAnswerElementLimit and reports the rest through left_out, which is
    // added to the answer only when nonzero.
    uint64_t left_out = 0;
    answer["changed"] = changed_gauges(h, before, kAnswerElementLimit, &left_out);
    if (left_out > 0) answer["changes_left_out"] = Json(double(left_out));
}

// `frames` frames with the events they send gathered frame by frame, so that
// what is kept stays within the answer's limit however many frames run.
void run_frames(Host& h, int frames, ListedEvents* events) {
    // One buffer is reused for every frame, and capture is switched on just around h.frame(), so
    // only events from these frames are gathered. With frames at 0 nothing runs and the list stays
    // empty.
    std::vector<KeyEvent> step;
    for (int i = 0; i < frames; ++i) {
        step.clear();
        h.model().capture(&step);
        h.frame();
        h.model().capture(nullptr);
        events->add(step);
    }
}

}  // namespace

// The split is at the last '#', so everything before it is the name: "ADF#2" gives name "ADF" and
// nth 1.
GaugeInstance* find_gauge_ref(Host& h, const std::string& ref, std::string* error) {
    std::string name = ref;
    size_t nth = 0;
    auto hash = ref.rfind('#');
    if (hash != std::string::npos) {
        int n = 0;
        // The instance number must be from 1, so "ADF#0" or "ADF#x" is refused here before the
        // panel is searched.
        if (!parse_int(ref.substr(hash + 1), 1, 1000000, &n)) {
            *error = "'" + ref + "': the instance after # is a number from 1";
            return nullptr;
        }
        name = ref.substr(0, hash);
        nth = size_t(n - 1);
    }
    // Checking the count first gives separate messages for an unknown name and a number past the
    // end: with one ADF on the panel, "ADF#2" yields "the panel holds 1 instance of 'ADF', not
    // #2".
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

// Per-command state: the words after the command name and the answer being built. The op_ methods
// add fields to answer, and answer then returns it as the line's result.
struct RunSession::Context {
    std::vector<std::string> words;  // after the command's name
    Json answer = Json::object();

    // The gauge named by the words before the first X,Y (several words when its
    // name has blanks); `next` is left at the first word after the name.
    GaugeInstance& gauge(Host& h, size_t* next) {
        // Words before the first point are joined with single blanks: "Fuel Gauge#2 10,20" gives
        // ref "Fuel Gauge#2" and *next = 2.
        std::string ref;
        size_t i = 0;
        for (; i < words.size() && !is_point(words[i]); ++i) ref += (ref.empty() ? "" : " ") + words[i];
        // An empty ref means the very first word was already a point, or there were no words at
        // all.
        if (ref.empty()) throw CommandError("name a gauge first: GAUGE[#I] X,Y");
        std::string error;
        GaugeInstance* g = find_gauge_ref(h, ref, &error);
        if (g == nullptr) throw CommandError(error);
        *next = i;
        return *g;
    }
};

// Problems the host reported before the session started are counted here, so the first answer does
// not include them.
RunSession::RunSession(Host& host) : host_(host) {
#if defined(HOST_HAS_RENDER)
    renderer_ = std::make_unique<Renderer>(host);
#endif
    // problems_seen_ marks how many of host.problems() have already been reported; answer advances
    // it.
    problems_seen_ = host.problems().size();
}

RunSession::~RunSession() = default;

// Returns nothing for blank lines and lines whose first word starts with '#'. Every other line
// gets an answer carrying its line number.
std::optional<std::string> RunSession::execute(const std::string& line, int line_number) {
    std::string error;
    auto words = split_command_line(line, &error);
    Json out = Json::object();
    out["line"] = Json(double(line_number));
    // A line that cannot be split gets an answer with only "line" and "error", without a "command"
    // field, and it marks the session failed.
    if (!words) {
        failed_ = true;
        out["error"] = Json(error);
        return json_text(out);
    }
    if (words->empty() || (*words)[0][0] == '#') return std::nullopt;

    using Handler = void (RunSession::*)(Context&);
    // Built once, then searched linearly for each line; the names are distinct, so at most one
    // handler matches.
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
    out["command"] = Json(name);
    Handler handler = nullptr;
    for (const auto& [n, h] : commands)
        if (name == n) handler = h;
    if (handler == nullptr) {
        failed_ = true;
        out["error"] = Json("unknown command '" + name + "' (set, frame, click, drag, press, move, "
                              "release, tooltip, render, events, vars, units, state, list)");
        return json_text(out);
    }
    // The lambda fills c.words with the words after the command name and then calls the chosen
    // member function on this session.
    return json_text(answer(line_number, name, [&](Context& c) {
        c.words.assign(words->begin() + 1, words->end());
        (this->*handler)(c);
    }));
}

// Builds the answer for one operation, whether it came from a script command or from a typed entry
// point.
Json RunSession::answer(int line, const std::string& command, const std::function<void(Context&)>& op) {
    Json out = Json::object();
    out["line"] = line;
    out["command"] = command;
    Context c;
    // c.answer begins as a copy of out. On error, out is returned, so anything the operation wrote
    // before it threw is dropped and the answer holds only line, command and error.
    c.answer = out;
    try {
        op(c);
    } catch (const CommandError& e) {
        failed_ = true;
        out["error"] = Json(e.what());
        return out;
    }
    // Problems are collected only after a successful operation. After an error problems_seen_ does
    // not move, so those problems appear in the next successful answer.
    const auto& problems = host_.problems();
    if (problems.size() > problems_seen_) {
        c.answer["problems"] = problems_json(std::vector<std::string>(
                                     problems.begin() + long(problems_seen_), problems.end()));
        problems_seen_ = problems.size();
    }
    return std::move(c.answer);
}

// ---- the operations, typed: the live page calls these, the commands below parse into them ----

Json RunSession::frame(int line, int frames) {
    // Each typed entry point runs its op_ through answer, so a range or state error comes back as
    // an "error" field and sets failed_, as it does for a script line.
    return answer(line, "frame", [&](Context& c) { op_frame(c, frames); });
}
Json RunSession::click(int line, GaugeInstance& gauge, PIXPOINT at, bool right, int hold_frames) {
    return answer(line, "click", [&](Context& c) { op_click(c, gauge, at, right, hold_frames); });
}
Json RunSession::drag(int line, GaugeInstance& gauge, PIXPOINT at, const std::vector<PIXPOINT>& path) {
    return answer(line, "drag", [&](Context& c) { op_drag(c, gauge, at, path); });
}
Json RunSession::press(int line, GaugeInstance& gauge, PIXPOINT at, bool right) {
    return answer(line, "press", [&](Context& c) { op_press(c, gauge, at, right); });
}
Json RunSession::move(int line, PIXPOINT at) {
    return answer(line, "move", [&](Context& c) { op_move(c, at); });
}
Json RunSession::release(int line) {
    // Releases whatever button is down. Unlike cmd_release there are no words to check, and the
    // answer holds only line and command.
    return answer(line, "release", [&](Context&) { host_.release(); });
}
Json RunSession::tooltip(int line, GaugeInstance& gauge, PIXPOINT at) {
    return answer(line, "tooltip", [&](Context& c) { op_tooltip(c, gauge, at); });
}
Json RunSession::units(int line, std::optional<Units> to) {
    return answer(line, "units", [&](Context& c) { op_units(c, to); });
}

void RunSession::name_gauge(Context& c, const GaugeInstance& g) {
    c.answer["gauge"] = Json(g.name());
    c.answer["instance"] = Json(double(host_.instance_index(g) + 1));
}

// Works in two passes. The first validates every assignment, ATC_ID ones excepted, against a
// throwaway Variables, so one bad word leaves the host untouched.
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
            set["ATC_ID"] = Json(a.value);
            continue;
        }
        // The answer records the value the host reads back through number(), which is not
        // necessarily the text as it was typed.
        host_.vars().set_from_text(a.token, a.value);
        set[std::to_string(a.token)] = Json(host_.vars().number(a.token));
        // A token that no gauge or host model reads is still set; the answer only carries a
        // warning about it.
        if (!host_.token_is_read(a.token)) {
            warnings.push_back(Json("no gauge and no host model has read token " + std::to_string(a.token)));
            warned = true;
        }
    }
    c.answer["set"] = set;
    if (warned) c.answer["warnings"] = warnings;
}

// With no words one frame runs. The bound 0..1000000 is checked here for script text and checked
// again in op_frame for typed callers.
void RunSession::cmd_frame(Context& c) {
    if (c.words.size() > 1) throw CommandError("frame takes at most one number: frame [N]");
    op_frame(c, c.words.empty() ? 1 : count_of(c.words[0], "frame", 0, 1000000));
}

void RunSession::op_frame(Context& c, int frames) {
    if (frames < 0 || frames > 1000000) throw CommandError("frame takes a whole number from 0 to 1000000");
    // The snapshot is taken before any frame runs, so "changed" covers everything that changed
    // across all the frames together.
    ElementSnapshot before = snapshot_elements(host_);
    ListedEvents events;
    run_frames(host_, frames, &events);
    c.answer["frames"] = Json(double(frames));
    c.answer["time_s"] = Json(host_.vars().number(604));
    // A world fed from outside (FlightGear): whether its data come.
    if (std::optional<WorldLink> link = host_.world().link()) c.answer["link"] = Json(link->state);
    events.put(c.answer);
    put_changes(c.answer, host_, before);
}

// What a mouse operation compares against: variables, element snapshot and cockpit, all copied
// before the operation acts.
struct RunSession::Before {
    std::map<uint32_t, VAR_VALUE> vars;
    ElementSnapshot elements;
    Cockpit cockpit;
    explicit Before(Host& h) : vars(h.vars().all()), elements(snapshot_elements(h)), cockpit(h.model().cockpit()) {}
};

// Passes the click's events through ListedEvents so the same event limit applies to single mouse
// operations.
void RunSession::mouse_answer(Context& c, const Before& before, const ClickResult& r) {
    ListedEvents events;
    events.add(r.events);
    mouse_answer(c, before, r.hit, events);
}

void RunSession::mouse_answer(Context& c, const Before& before, bool hit, const ListedEvents& events) {
    c.answer["hit"] = Json(hit);
    events.put(c.answer);
    c.answer["variables"] = changed_variables(before.vars, host_.vars());
    c.answer["cockpit"] = cockpit_changes(before.cockpit, host_.model().cockpit());
    put_changes(c.answer, host_, before.elements);
}

namespace {

// The next update shows a click's effect; the clock stays where it was.
void update_all(Host& h) {
    // Only installed instances are updated. Instances that are not installed are skipped.
    for (const auto& each : h.instances())
        if (each->installed) h.update(*each);
}

// What follows the gauge in click and press: X,Y, then "right" and (click only) "hold N".
struct MouseWords {
    PIXPOINT at{};
    bool right = false;
    int hold = 0;
};

// i is the index just past the gauge name. The first word there is the point, followed by "right"
// and, for click only, "hold N" in any order: "Knob 5,5 hold 3 right" gives right with hold 3.
MouseWords mouse_words(const std::vector<std::string>& words, size_t i, bool with_hold, const char* usage) {
    if (i >= words.size()) throw CommandError(usage);
    MouseWords m;
    m.at = point_of(words[i++]);
    for (; i < words.size(); ++i) {
        if (words[i] == "right") {
            m.right = true;
        } else if (with_hold && words[i] == "hold") {
            // "hold" as the last word is refused here instead of reading past the end of the
            // words.
            if (++i >= words.size()) throw CommandError("hold takes a number of frames");
            m.hold = count_of(words[i], "hold", 1, 100000);
        } else {
            throw CommandError(std::string(usage) + ": unexpected '" + words[i] + "'");
        }
    }
    return m;
}

}  // namespace

// The gauge name, then mouse_words; a left click unless "right" is given, and a plain click unless
// "hold N" is given.
void RunSession::cmd_click(Context& c) {
    size_t i = 0;
    GaugeInstance& g = c.gauge(host_, &i);
    MouseWords m = mouse_words(c.words, i, true, "click takes GAUGE[#I] X,Y [right] [hold N]");
    op_click(c, g, m.at, m.right, m.hold);
}

void RunSession::op_click(Context& c, GaugeInstance& g, PIXPOINT at, bool right, int hold) {
    name_gauge(c, g);
    Before before(host_);
    uint32_t flags = right ? MOUSE_RIGHTSINGLE : MOUSE_LEFTSINGLE;
    // A held press runs real frames, which already update the gauges, so update_all is not needed.
    // The press's own events come first, then those of each held frame, all under one limit.
    if (hold > 0) {
        // As Host::hold, with the events of each held frame kept within the limit.
        ClickResult r = host_.press(g, at.x, at.y, flags);
        ListedEvents events;
        events.add(r.events);
        run_frames(host_, hold, &events);
        host_.release();
        mouse_answer(c, before, r.hit, events);
        return;
    }
    // A plain click runs no frame, so update_all makes the click's effect visible in the element
    // changes.
    ClickResult r = host_.click(g, at.x, at.y, flags);
    update_all(host_);
    mouse_answer(c, before, r);
}

void RunSession::cmd_drag(Context& c) {
    size_t i = 0;
    GaugeInstance& g = c.gauge(host_, &i);
    // At least a start point and one further point must follow the gauge name, i.e. two words from
    // i on.
    if (c.words.size() < i + 2) throw CommandError("drag takes GAUGE[#I] X,Y X,Y [X,Y ...]");
    PIXPOINT at = point_of(c.words[i++]);
    std::vector<PIXPOINT> path;
    for (; i < c.words.size(); ++i) {
        // The words after the start point must all be points; the first word that is not one is
        // named in the error.
        if (!is_point(c.words[i])) throw CommandError("drag: '" + c.words[i] + "' is not X,Y");
        path.push_back(point_of(c.words[i]));
    }
    op_drag(c, g, at, path);
}

// Same reporting as a click: the host does the drag, then update_all runs before the differences
// are taken.
void RunSession::op_drag(Context& c, GaugeInstance& g, PIXPOINT at, const std::vector<PIXPOINT>& path) {
    name_gauge(c, g);
    Before before(host_);
    ClickResult r = host_.drag(g, at.x, at.y, path);
    update_all(host_);
    mouse_answer(c, before, r);
}

// Press accepts "right" but not "hold"; the button stays down until a release.
void RunSession::cmd_press(Context& c) {
    size_t i = 0;
    GaugeInstance& g = c.gauge(host_, &i);
    MouseWords m = mouse_words(c.words, i, false, "press takes GAUGE[#I] X,Y [right]");
    op_press(c, g, m.at, m.right);
}

// The button stays down after this call, so later move and frame commands act on this gauge until
// a release.
void RunSession::op_press(Context& c, GaugeInstance& g, PIXPOINT at, bool right) {
    name_gauge(c, g);
    Before before(host_);
    ClickResult r = host_.press(g, at.x, at.y, right ? MOUSE_RIGHTSINGLE : MOUSE_LEFTSINGLE);
    update_all(host_);
    mouse_answer(c, before, r);
}

void RunSession::cmd_move(Context& c) {
    if (c.words.size() != 1 || !is_point(c.words[0])) throw CommandError("move takes X,Y");
    op_move(c, point_of(c.words[0]));
}

// Works only while a button is down from an earlier press. Events are captured only around the
// single drag step, and the gauge reported is the held one.
void RunSession::op_move(Context& c, PIXPOINT at) {
    GaugeInstance* g = host_.held_gauge();
    if (g == nullptr) throw CommandError("move: no button is down (press first)");
    name_gauge(c, *g);
    Before before(host_);
    ClickResult r;
    host_.model().capture(&r.events);
    r.hit = host_.drag_step(at.x, at.y);
    host_.model().capture(nullptr);
    update_all(host_);
    mouse_answer(c, before, r);
}

// Nothing beyond line and command is added to the answer.
void RunSession::cmd_release(Context& c) {
    if (!c.words.empty()) throw CommandError("release takes nothing");
    host_.release();
}

void RunSession::cmd_tooltip(Context& c) {
    size_t i = 0;
    GaugeInstance& g = c.gauge(host_, &i);
    // Exactly one word, the point, may follow the gauge name.
    if (c.words.size() != i + 1) throw CommandError("tooltip takes GAUGE[#I] X,Y");
    op_tooltip(c, g, point_of(c.words[i]));
}

void RunSession::op_tooltip(Context& c, GaugeInstance& g, PIXPOINT at) {
    name_gauge(c, g);
    auto text = host_.tooltip(g, at.x, at.y);
    // When the host gives no tooltip, the field is JSON null.
    c.answer["tooltip"] = text ? Json(*text) : Json();
}

// The options may come in any order. The first word that does not begin with "--" is the file, and
// a second such word is refused.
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
        cairo_surface_t* picture = renderer_->gauge_picture(*g);
        if (picture == nullptr) throw CommandError("no picture of " + gauge_ref);
        if (!write_png(picture, file, &error)) throw CommandError(error);
    } else {
        // When no window is given, the whole panel is drawn and the check passes; otherwise one of
        // the panel's windows must have that number.
        bool known = !window.has_value();
        for (const PanelWindow& w : host_.panel().windows) known |= window && w.number == *window;
        if (!known) throw CommandError("the panel has no window " + std::to_string(*window));
        // This check runs after the window check, so "--window 3" on a panel with no windows is
        // reported as having no window 3.
        if (host_.panel().windows.empty()) throw CommandError("the panel has no windows");
        // Refused as the single render refuses it: windows opened since the
        // start may have taken the panel over its budget.
        if (auto refused = renderer_->over_budget(window)) throw CommandError(*refused);
        Surface picture = renderer_->panel_picture(window);
        if (picture == nullptr) throw CommandError("no picture of the panel");
        if (!write_png(picture.get(), file, &error)) throw CommandError(error);
    }
    c.answer["file"] = Json(file);
#else
    (void)c;
    throw CommandError("this build of the host draws nothing");
#endif
}

// Unlike frame, this reads the model's whole log without running anything.
void RunSession::cmd_events(Context& c) {
    if (!c.words.empty()) throw CommandError("events takes nothing");
    // Counted over the whole run: the log drops its older half when full, so
    // the events since the last call are the newest `since`, of which those
    // the log no longer holds are counted instead of listed.
    const auto& log = host_.model().log();
    // For example, with events_seen_ 10, 20 dropped and 5 in the log: total 25, since 15, fresh 5,
    // and events_left_out 10. events_seen_ then becomes 25.
    const uint64_t total = host_.model().dropped() + log.size();
    // The guard keeps since at 0 rather than letting the unsigned subtraction wrap when total is
    // below events_seen_.
    const uint64_t since = total >= events_seen_ ? total - events_seen_ : 0;
    const uint64_t fresh = std::min<uint64_t>(since, log.size());
    c.answer["events"] = events_json(std::vector<KeyEvent>(log.end() - long(fresh), log.end()));
    if (since > fresh) c.answer["events_left_out"] = Json(double(since - fresh));
    events_seen_ = total;
}

// With no words every stored variable is listed. A named token is reported through number()
// whether or not it was ever set.
void RunSession::cmd_vars(Context& c) {
    Json vars = Json::object();
    if (c.words.empty()) {
        for (const auto& [token, value] : host_.vars().all())
            vars[std::to_string(token)] = Json(host_.vars().number(token));
    } else {
        for (const std::string& w : c.words) {
            uint32_t token = token_of(w);
            vars[std::to_string(token)] = Json(host_.vars().number(token));
        }
    }
    c.answer["variables"] = vars;
}

// Takes nothing, "metric" or "british"; any other word, or more than one word, is refused.
void RunSession::cmd_units(Context& c) {
    if (c.words.size() > 1 || (c.words.size() == 1 && c.words[0] != "metric" && c.words[0] != "british"))
        throw CommandError("units takes nothing, 'metric' or 'british'");
    std::optional<Units> to;
    if (c.words.size() == 1) to = c.words[0] == "british" ? Units::british : Units::metric;
    op_units(c, to);
}

// Reports the units the switch shows. When a target is given and differs from what is shown,
// clicks the switch once and updates every installed gauge so the new state is visible.
void RunSession::op_units(Context& c, std::optional<Units> to) {
    GaugeInstance* sw = host_.find_instance(kUnitsSwitch);
    if (sw == nullptr || sw->elements.size() <= kUnitsLeverElement)
        throw CommandError(std::string("the panel has no ") + kUnitsSwitch +
                           ": the units are the module's own and only its switch changes them");
    // The units shown are read from the lever element's icon: image 1 means british and any other
    // image means metric.
    auto shown = [&] { return sw->elements[kUnitsLeverElement].icon_index == 1 ? "british" : "metric"; };
    ElementSnapshot before = snapshot_elements(host_);
    bool switched = false;
    if (to && (*to == Units::british) != (std::string(shown()) == "british")) {
        // The switch's own area, clicked in its middle, as a pilot would.
        const MouseArea* area = nullptr;
        // Only the first MOUSE_RECT_CHILD area is used. For a box with x 10 and w 20 the click
        // lands at x 20.
        for (const MouseArea& a : sw->mouse.areas)
            if (a.rect->rect_type == MOUSE_RECT_CHILD && area == nullptr) area = &a;
        if (area == nullptr) throw CommandError(std::string(kUnitsSwitch) + " has no area to click");
        host_.click(*sw, area->box.x + area->box.w / 2, area->box.y + area->box.h / 2,
                    MOUSE_LEFTSINGLE);
        for (const auto& each : host_.instances())
            if (each->installed) host_.update(*each);
        switched = true;
    }
    c.answer["units"] = Json(shown());
    c.answer["switched"] = Json(switched);
    // Element changes are reported only when a click was made; a query alone adds no "changed"
    // field.
    if (switched) put_changes(c.answer, host_, before);
}

// Unlike click, every word is joined into the gauge reference, so a word such as "1,2" is taken as
// part of the name.
void RunSession::cmd_state(Context& c) {
    Json gauges = Json::array();
    if (c.words.empty()) {
        for (const auto& g : host_.instances()) gauges.push_back(gauge_json(host_, *g));
    } else {
        std::string ref;
        for (const std::string& w : c.words) ref += (ref.empty() ? "" : " ") + w;
        std::string error;
        GaugeInstance* g = find_gauge_ref(host_, ref, &error);
        if (g == nullptr) throw CommandError(error);
        gauges.push_back(gauge_json(host_, *g));
    }
    c.answer["gauges"] = gauges;
}

// Each instance is listed with its 1-based instance number and its panel position from its gauge
// line.
void RunSession::cmd_list(Context& c) {
    if (!c.words.empty()) throw CommandError("list takes nothing");
    Json gauges = Json::array();
    for (const auto& g : host_.instances()) {
        Json j = Json::object();
        j["window"] = Json(double(g->window));
        j["module"] = Json(g->module->name());
        j["gauge"] = Json(g->name());
        j["instance"] = Json(double(host_.instance_index(*g) + 1));
        j["x"] = Json(double(g->line.x));
        j["y"] = Json(double(g->line.y));
        gauges.push_back(j);
    }
    c.answer["gauges"] = gauges;
}

// For lines the reader refused as too long: an error answer without a "command" field, which also
// marks the session failed.
std::string RunSession::refuse_line(const std::string& error, int line_number) {
    failed_ = true;
    Json out = Json::object();
    out["line"] = Json(double(line_number));
    out["error"] = Json(error);
    return json_text(out);
}

// Lines are numbered from 1, too-long lines included, so the numbers in the answers match the
// script. Each answer is flushed at once so a reader sees it before the next line runs.
int run_script(RunSession& session, std::istream& in, std::ostream& out, uint64_t* bytes_read) {
    ScriptLineReader lines(in);
    ScriptLine line;
    int number = 0;
    while (lines.next(&line)) {
        ++number;
        std::optional<std::string> answer =
            line.too_long ? session.refuse_line(long_line_error(line), number) : session.execute(line.text, number);
        if (answer) out << *answer << '\n' << std::flush;
    }
    // bytes_read is written only when the caller passes a place for it.
    if (bytes_read != nullptr) *bytes_read = lines.bytes_read();
    return session.failed() ? 1 : 0;
}

}  // namespace host
