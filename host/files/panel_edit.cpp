/*
 * Turns each edit the page asks for into whole-line changes of a PanelDocument after checking its
 * values, and keeps the editor's undo history. apply_edit runs the operation through Apply on a
 * copy of the document. Each operation reads the lines and what the reader made of them, builds
 * one PanelDocument::Change and commits it, which reads the new text again. A failed check throws
 * Refused, and so does a commit whose text no longer reads, so apply_edit returns the message and
 * leaves the caller's document as it was. Parameter text that reads but looks wrong only adds to
 * EditResult::problems, and PanelEditor keeps undo and redo stacks, merges the steps of one
 * gesture and passes saves and reloads to its PanelFile.
 */
#include "host/files/panel_edit.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "host/files/plain_text.h"
#include "services/find_option.h"
#include "services/window_names.h"

namespace host {

namespace {

// An edit that cannot be done: its answer, the document untouched.
struct Refused {
    // The message shown to the user. It is thrown, never returned, so an operation stops at its
    // first failed check and no half-made change survives.
    std::string why;
};

// The only way an operation says no. apply_edit catches it, clears the result and leaves the
// caller's document as it was.
[[noreturn]] void refuse(const std::string& why) { throw Refused{why}; }

// A number from the page as a whole number of design units within [lo, hi].
int whole(double v, int lo, int hi, const std::string& what) {
    // NaN and infinities are caught first because round and the range test below give them no
    // useful answer.
    if (!std::isfinite(v)) refuse(what + " must be a number, not " + (std::isnan(v) ? "NaN" : "infinite"));
    // Rounds half away from zero: 12.5 becomes 13 and -0.5 becomes -1, which then fails a range
    // starting at 0.
    double r = std::round(v);
    // The value in the message is clamped to ±1e15 so the cast to long long cannot overflow when
    // the page sends a huge number.
    if (r < lo || r > hi)
        refuse(what + " must be from " + std::to_string(lo) + " to " + std::to_string(hi) + ", not " +
               std::to_string(static_cast<long long>(std::clamp(r, -1e15, 1e15))));
    return int(r);
}

double fraction(double v, bool zero_allowed, const std::string& what) {
    // NaN fails the isfinite test, so only numbers from 0 to 1 pass. Zero passes only when
    // zero_allowed is set: a window_pos may sit at 0, but a window_size of 0 is refused.
    if (!std::isfinite(v) || v < 0.0 || v > 1.0 || (!zero_allowed && v == 0.0))
        refuse(what + (zero_allowed ? " must be a fraction of the screen from 0 to 1"
                                    : " must be a fraction of the screen above 0 and at most 1"));
    return v;
}

// Well-formed UTF-8 without control characters: what a line of the file may hold.
bool plain_text(const std::string& s) {
    // Lead bytes C2–DF expect one continuation byte, E0–EF expect two and F0–F4 expect three. Any
    // other byte of 0x80 or above is refused, so C0, C1 and F5–FF never pass.
    size_t follow = 0;  // continuation bytes still due
    for (unsigned char c : s) {
        if (follow > 0) {
            // A continuation byte has the form 10xxxxxx, so the top two bits must be binary 10.
            // For example, "é" is C3 A9 and passes, while C3 followed by 41 fails here.
            if ((c >> 6) != 2) return false;
            --follow;
            continue;
        }
        // Tab is below 0x20 and is refused like any other control byte.
        if (c < 0x20 || c == 0x7F) return false;
        if (c < 0x80) continue;
        if ((c >> 5) == 6 && c >= 0xC2) follow = 1;
        else if ((c >> 4) == 14) follow = 2;
        else if ((c >> 3) == 30 && c <= 0xF4) follow = 3;
        else return false;
    }
    // A string that ends partway through a sequence is refused, for example a lone C3.
    return follow == 0;
}

// A text that goes into one line of the file and must stay one value there.
void check_line_text(const std::string& text, size_t limit, const std::string& what) {
    // A NUL byte or a line break would also fail plain_text. They are tested first so each gets
    // its own message.
    if (text.find('\0') != std::string::npos) refuse(what + " holds a NUL byte");
    if (text.find_first_of("\r\n") != std::string::npos) refuse(what + " must be one line (it holds a line break)");
    if (text.size() > limit) refuse(what + " is longer than " + std::to_string(limit) + " bytes");
    // The file reader treats // as the start of a comment, so a value holding it would be cut
    // short when the file is read again.
    if (text.find("//") != std::string::npos) refuse(what + " must not hold '//', which starts a comment in the file");
    if (!plain_text(text)) refuse(what + " holds control characters or bytes that are not UTF-8");
}

// Pads to at least two digits: 3 gives "03", and 123 stays "123".
std::string two_digits(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

// ---- gauge lines --------------------------------------------------------------------------

// A gauge line's value in pieces: the numbers and text as the reader took them,
// the separator it was written with, and a trailing comment to keep.
struct GaugeText {
    // The key, its spelling and the blanks up to and including '=' are kept exactly as written, so
    // a rewritten line keeps its key.
    std::string head;  // "gauge03=" as written
    // The values as the reader parsed them, not as they were spelled. A rewrite writes the numbers
    // in plain decimal.
    std::string module, gauge;
    int x = 0, y = 0, width = 0, height = 0;
    std::string parameters;  // without a comment
    std::string comment;     // "   // ..." with the blanks before it, or ""
    // Used between every field when the line is written again. It is ", " unless the old line used
    // bare commas.
    std::string sep = ", ";
};

GaugeText read_gauge_text(const std::string& line, const GaugeLine& g) {
    GaugeText t;
    auto [head, value] = split_key_line(line);
    t.head = head;
    t.module = g.module;
    t.gauge = g.gauge;
    t.x = g.x;
    t.y = g.y;
    t.width = g.width;
    t.height = g.height;
    // A line with no comma at all keeps the ", " default.
    if (value.find(", ") == std::string::npos && value.find(',') != std::string::npos) t.sep = ",";
    // The parsed parameters, or empty when the line had none.
    std::string params = g.has_parameters ? g.parameters : std::string();
    // A comment: "//" before the parameter text, or within it.
    auto at = value.find("//");
    // The comment is taken from the raw value, not from the parsed fields, so its exact text and
    // the blanks before it are kept.
    if (at != std::string::npos) {
        // Steps back over blanks and tabs so that "x, y   // note" keeps its three spaces before
        // the comment.
        size_t from = at;
        while (from > 0 && (value[from - 1] == ' ' || value[from - 1] == '\t')) --from;
        t.comment = value.substr(from);
        // The parsed parameters may still hold the comment. They are cut at "//" and trimmed so
        // the comment is written only once.
        auto in = params.find("//");
        if (in != std::string::npos) params = trim(params.substr(0, in));
    }
    t.parameters = params;
    return t;
}

std::string write_gauge_text(const GaugeText& t) {
    // The module and gauge are joined by '!', then x and y are written after them with the line's
    // separator.
    std::string v = t.module + "!" + t.gauge + t.sep + std::to_string(t.x) + t.sep + std::to_string(t.y);
    // Fields after y are written only as far as the last one that has a value.
    const bool params = !t.parameters.empty();
    // An empty field keeps a later field in its place. For example, with no width or height,
    // parameters "p" and separator ", ", the value becomes "m!g, 10, 20, , , p". With no
    // parameters and no size it is just "m!g, 10, 20".
    if (t.width > 0 || t.height > 0 || params) v += t.sep + (t.width > 0 ? std::to_string(t.width) : "");
    if (t.height > 0 || params) v += t.sep + (t.height > 0 ? std::to_string(t.height) : "");
    // The comment is added after the value again, with its blanks, so an edited line keeps its
    // note.
    if (params) v += t.sep + t.parameters;
    return t.head + v + t.comment;
}

// The number of a "gaugeNN" key, and the head with another number.
std::optional<int> gauge_number(const std::string& head) {
    // Works from the key only, lower-cased and trimmed, so "Gauge07 = ..." gives 7.
    std::string key = lower(trim(head.substr(0, head.find('='))));
    // A bare "gauge" key and any key not starting with "gauge" have no number.
    if (key.rfind("gauge", 0) != 0 || key.size() == 5) return std::nullopt;
    int n = 0;
    for (size_t i = 5; i < key.size(); ++i) {
        // Stops before n grows large enough to overflow int. A key with more digits than that
        // counts as not numbered, and so does any non-digit after "gauge".
        if (!std::isdigit(static_cast<unsigned char>(key[i])) || n > 100000) return std::nullopt;
        n = n * 10 + (key[i] - '0');
    }
    return n;
}

// The line with its gauge key renumbered: "gauge07=..." as "gauge06=...", the
// key's spelling and the digits' width kept.
std::string renumbered(const std::string& line, int n) {
    // Precondition: the line has '=' and a digit in its key. Callers use it only on keys that
    // gauge_number has read.
    auto eq = line.find('=');
    std::string key = line.substr(0, eq);
    // The last run of digits in the key. Whatever comes after it, such as blanks before '=', is
    // kept.
    size_t end = key.find_last_of("0123456789") + 1, begin = end;
    while (begin > 0 && std::isdigit(static_cast<unsigned char>(key[begin - 1]))) --begin;
    // The digit count is kept as a minimum: "gauge07" renumbered to 6 gives "gauge06", and
    // "gauge9" renumbered to 10 gives "gauge10".
    std::string number = std::to_string(n);
    while (number.size() < end - begin) number = "0" + number;
    return key.substr(0, begin) + number + key.substr(end) + line.substr(eq);
}

// A gauge found by its line id: its window, its parsed line and its 0-based index into the
// document's lines.
struct Located {
    const PanelWindow* window = nullptr;
    const GaugeLine* line = nullptr;
    size_t index = 0;
};

// Ids survive other edits, but a gauge deleted meanwhile, for example from another page, has none.
// The edit is then refused instead of touching another line.
Located locate(const PanelDocument& doc, uint64_t id) {
    Located at;
    at.line = doc.gauge(id, &at.window);
    if (at.line == nullptr)
        refuse("that gauge is no longer in the panel (deleted, perhaps on another page); nothing changed");
    // GaugeLine::line counts from 1, while the line vector counts from 0.
    at.index = size_t(at.line->line - 1);
    return at;
}

// Checks the range before the lookup so the message can tell a number outside the range apart from
// a window the panel lacks.
const PanelWindow& window_of(const PanelDocument& doc, int number) {
    if (number < 0 || number > kMaxEditWindowNumber)
        refuse("window " + std::to_string(number) + " is beyond the window numbers (0 to " +
               std::to_string(kMaxEditWindowNumber) + ")");
    const PanelWindow* w = doc.window(number);
    if (w == nullptr) refuse("the panel has no window " + std::to_string(number));
    return *w;
}

int coordinate(double v, const PanelWindow& w, bool horizontal, const std::string& what) {
    // The limit is the window's own design size on that axis. A window with no size written falls
    // back to kMaxEditCoordinate.
    int limit = horizontal ? w.size_x : w.size_y;
    return whole(v, 0, limit > 0 ? limit : kMaxEditCoordinate, what);
}

// Null when the palette does not list the gauge. Callers must handle that.
const GaugeKind* kind_of(const GaugeLine& g, const EditCatalog& catalog) { return catalog.find(g.module, g.gauge); }

// A gauge the panel may get: one of the palette's, or one the file names already.
GaugeKind known_kind(const PanelDocument& doc, const EditCatalog& catalog, const std::string& module,
                     const std::string& gauge) {
    // The palette comes first because its entry carries the details the palette knows, which are
    // used by later checks such as parameter_problems.
    if (const GaugeKind* k = catalog.find(module, gauge)) return *k;
    // A gauge the palette lacks but the file already uses may be added again. Its kind has only
    // the two names filled in from the file's spelling.
    for (const PanelWindow& w : doc.config().windows)
        for (const GaugeLine& g : w.gauges)
            if (lower(g.module) == lower(module) && lower(g.gauge) == lower(gauge)) {
                GaugeKind k;
                k.module = g.module;
                k.gauge = g.gauge;
                return k;
            }
    // Tells an unknown module apart from an unknown gauge in a known module, so each gets its own
    // message.
    bool module_known = false;
    for (const GaugeKind& k : catalog.gauges) module_known = module_known || lower(k.module) == lower(module);
    if (!module_known) refuse("unknown module '" + module + "'");
    refuse("module " + module + " has no gauge '" + gauge + "'");
}

// After the last gauge line of the window, else after its last key.
size_t gauge_insert_point(const PanelDocument& doc, const PanelWindow& w) {
    // Gauges are placed after both the section's last content line and its last gauge line,
    // whichever is later.
    auto [begin, end] = doc.section_lines(w);
    size_t after = doc.last_content_line(begin, end);
    // GaugeLine::line counts from 1, so subtracting 1 gives the vector index.
    if (!w.gauges.empty()) after = std::max(after, size_t(w.gauges.back().line - 1));
    return after + 1;
}

// One above the highest gauge number in the window, for example 6 when the keys are gauge00 and
// gauge05. Keys without a readable number are skipped, and an empty window starts at 0.
int next_gauge_number(const PanelDocument& doc, const PanelWindow& w) {
    int next = 0;
    for (const GaugeLine& g : w.gauges)
        if (auto n = gauge_number(doc.lines()[size_t(g.line - 1)].text)) next = std::max(next, *n + 1);
    return next;
}

std::string check_parameters(const std::string& text, const GaugeKind& kind, std::vector<std::string>* problems) {
    // The untrimmed text is checked against the byte limit. The trimmed text is what gets written.
    check_line_text(text, kMaxParameterBytes, "the parameter text");
    std::string t = trim(text);
    // Problems are warnings only: they are prefixed with the gauge name and collected, and the
    // edit still goes ahead.
    if (problems != nullptr)
        for (std::string p : parameter_problems(t, kind)) problems->push_back(kind.gauge + ": " + p);
    return t;
}

// ---- the operations -----------------------------------------------------------------------

struct Apply {
    // The work copy from apply_edit. commit replaces it, so later reads in the same operation see
    // the committed text.
    PanelDocument& doc;
    const EditCatalog& catalog;
    // Collects warnings and added ids. apply_edit clears it when the operation is refused.
    EditResult& result;

    // Each Change starts from the document as it is now. Indexes given to it refer to doc.lines()
    // at this moment.
    PanelDocument::Change change() const { return PanelDocument::Change(doc); }
    // changed() reads the new text. When it does not read, the reader's error becomes a refusal,
    // so a bad edit never reaches the caller.
    void commit(PanelDocument::Change c) {
        try {
            doc = doc.changed(std::move(c));
        } catch (const PanelConfigError& e) {
            refuse(std::string("the file would not read: ") + e.what());
        }
    }

    // Replaces the gauge's whole line with its rewritten text.
    void rewrite(PanelDocument::Change& c, const Located& at, GaugeText t) {
        c.replace(at.index, write_gauge_text(t));
    }

    // All the moves go into one change and one commit, so a multi-gauge drag is a single edit that
    // succeeds or fails as a whole.
    void operator()(const edit::MoveGauges& op) {
        if (op.to.empty()) refuse("no gauge to move");
        auto c = change();
        // Each gauge is read from the unchanged doc. If an id appears twice, its last place wins.
        for (const edit::Place& p : op.to) {
            Located at = locate(doc, p.gauge);
            GaugeText t = read_gauge_text(doc.lines()[at.index].text, *at.line);
            // Each coordinate is checked against the window that holds that gauge.
            t.x = coordinate(p.x, *at.window, true, "x");
            t.y = coordinate(p.y, *at.window, false, "y");
            c.replace(at.index, write_gauge_text(t));
        }
        commit(std::move(c));
    }

    // Only the width and height fields change. Position, parameters and comment are written back
    // as they were read.
    void operator()(const edit::ResizeGauge& op) {
        Located at = locate(doc, op.gauge);
        GaugeText t = read_gauge_text(doc.lines()[at.index].text, *at.line);
        int width = whole(op.width, 1, kMaxGaugeSide, "the width");
        // With keep_aspect, the height follows the width at the gauge's current proportions. For
        // example, a new width of 200 on an extent of 100×50 gives a height of 100.
        if (op.keep_aspect) {
            auto [w0, h0] = gauge_extent(*at.line, catalog);
            // A line with no height written keeps none, and so does one whose extent is unknown.
            if (t.height == 0 || w0 <= 0 || h0 <= 0) {
                t.height = 0;  // the host keeps the bitmap's aspect itself
            } else {
                t.height = whole(double(width) * h0 / w0, 1, kMaxGaugeSide, "the height");
            }
        } else {
            // Without keep_aspect the page's height is checked and used as given.
            t.height = whole(op.height, 1, kMaxGaugeSide, "the height");
        }
        t.width = width;
        auto c = change();
        c.replace(at.index, write_gauge_text(t));
        commit(std::move(c));
    }

    void operator()(const edit::SetParameters& op) {
        Located at = locate(doc, op.gauge);
        GaugeText t = read_gauge_text(doc.lines()[at.index].text, *at.line);
        // Refuses gauges that neither the palette nor the file knows, so the parameter check
        // always has a kind to work with.
        GaugeKind kind = known_kind(doc, catalog, t.module, t.gauge);
        // Replaces the whole parameter text. An empty text leaves the line ending after its last
        // field.
        t.parameters = check_parameters(op.text, kind, &result.problems);
        auto c = change();
        c.replace(at.index, write_gauge_text(t));
        commit(std::move(c));
    }

    // New gauge lines, in the order given, after the window's last gauge.
    void add(const std::vector<edit::AddGauge>& gauges) {
        // Every line is built and checked before any is inserted, so one bad gauge refuses the
        // whole batch.
        if (gauges.empty()) refuse("no gauge to add");
        // The same limit applies below per window: the batch's full size is counted against each
        // window it touches.
        if (gauges.size() > kMaxGaugesPerWindow) refuse("too many gauges at once");
        auto c = change();
        // Each window's insert point and next key number are set the first time the window
        // appears. Later gauges for it take the following numbers at the same point.
        std::map<int, std::pair<size_t, int>> next;  // window: line index, number
        // Each new line's text with its insert point, as an index into the unchanged doc.
        std::vector<std::pair<size_t, std::string>> lines;
        for (const edit::AddGauge& a : gauges) {
            const PanelWindow& w = window_of(doc, a.window);
            if (w.gauges.size() + gauges.size() > kMaxGaugesPerWindow)
                refuse("a window holds at most " + std::to_string(kMaxGaugesPerWindow) + " gauges");
            GaugeKind kind = known_kind(doc, catalog, a.module, a.gauge);
            GaugeText t;
            t.module = kind.module;
            t.gauge = kind.gauge;
            t.x = coordinate(a.x, w, true, "x");
            t.y = coordinate(a.y, w, false, "y");
            // A width of 0 takes the kind's width. A height of 0 leaves the height unwritten, so
            // the host derives it.
            t.width = a.width == 0 ? kind.width : whole(a.width, 1, kMaxGaugeSide, "the width");
            t.height = a.height == 0 ? 0 : whole(a.height, 1, kMaxGaugeSide, "the height");
            t.parameters = check_parameters(a.parameters, kind, &result.problems);
            auto it = next.find(w.number);
            if (it == next.end()) it = next.emplace(w.number, std::make_pair(gauge_insert_point(doc, w), next_gauge_number(doc, w))).first;
            // Keys are written as gauge plus at least two digits, such as "gauge07=", continuing
            // after the window's highest number.
            t.head = "gauge" + two_digits(it->second.second++) + "=";
            lines.emplace_back(it->second.first, write_gauge_text(t));
        }
        // From the last place in the file to the first, so the earlier places stay where they are.
        std::vector<size_t> order(lines.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        // Points are sorted from last to first. Stable sorting keeps the given order among lines
        // that share a point.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return lines[a].first > lines[b].first; });
        std::vector<uint64_t> ids(lines.size());
        // Counts the lines already put at a point, so the next one goes after them. For example,
        // points 10, 10 and 5 become inserts at 10, 11 and then 5.
        std::map<size_t, size_t> placed;  // insert point: lines put there already
        for (size_t i : order) {
            // Lines are inserted back to front, so the index of an earlier point is not shifted by
            // later inserts.
            size_t at = lines[i].first + placed[lines[i].first]++;
            ids[i] = c.insert(at, lines[i].second);
        }
        // The ids go in the order the gauges were given, whatever order they were inserted in.
        commit(std::move(c));
        result.added = ids;
    }

    // Both forms of add go through one path, so a single gauge gets the same checks and numbering
    // as a batch.
    void operator()(const edit::AddGauge& op) { add({op}); }
    void operator()(const edit::AddGauges& op) { add(op.gauges); }

    // All ids are resolved before anything changes, so one stale id refuses the whole delete.
    void operator()(const edit::DeleteGauges& op) {
        if (op.gauges.empty()) refuse("no gauge to delete");
        // A set, so an id listed twice is erased only once.
        std::set<size_t> gone;
        std::set<int> windows;
        for (uint64_t id : op.gauges) {
            Located at = locate(doc, id);
            gone.insert(at.index);
            windows.insert(at.window->number);
        }
        auto c = change();
        // The gauge keys of a window numbered 00, 01, ... stay so: the later ones move up.
        for (int number : windows) {
            const PanelWindow& w = *doc.window(number);
            // A key that cannot be read as a number makes n empty, which also counts as out of
            // order.
            bool in_order = true;
            for (size_t i = 0; i < w.gauges.size(); ++i) {
                auto n = gauge_number(doc.lines()[size_t(w.gauges[i].line - 1)].text);
                in_order = in_order && n && *n == int(i);
            }
            if (!in_order) continue;
            int n = 0;
            for (const GaugeLine& g : w.gauges) {
                // For example, deleting gauge01 of gauge00–gauge02 rewrites gauge02 as gauge01.
                size_t index = size_t(g.line - 1);
                if (gone.count(index)) continue;
                // Replacements use the original indexes. That works because the erasures come
                // after them.
                if (gauge_number(doc.lines()[index].text) != n) c.replace(index, renumbered(doc.lines()[index].text, n));
                ++n;
            }
        }
        // Erased from the highest index down, so each remaining index is still right when it is
        // used.
        for (auto it = gone.rbegin(); it != gone.rend(); ++it) c.erase(*it);
        commit(std::move(c));
    }

    // Copies go through add, so they get add's checks, fresh keys at the end of their window and
    // new ids in result.added.
    void operator()(const edit::DuplicateGauges& op) {
        if (op.gauges.empty()) refuse("no gauge to duplicate");
        std::vector<edit::AddGauge> copies;
        for (uint64_t id : op.gauges) {
            Located at = locate(doc, id);
            GaugeText t = read_gauge_text(doc.lines()[at.index].text, *at.line);
            // The copy keeps its kind and parameters. A width of 0 gets the kind's width in add,
            // and a height of 0 stays unwritten.
            edit::AddGauge a{at.window->number, t.module, t.gauge, t.x + op.dx, t.y + op.dy,
                             double(t.width), double(t.height), t.parameters};
            // A NaN or infinite offset would make the clamp below meaningless.
            if (!std::isfinite(a.x) || !std::isfinite(a.y)) refuse("the offset must be a number");
            // The copy stays inside the window: moved back in where the offset would take it out.
            a.x = std::clamp(a.x, 0.0, double(at.window->size_x > 0 ? at.window->size_x : kMaxEditCoordinate));
            a.y = std::clamp(a.y, 0.0, double(at.window->size_y > 0 ? at.window->size_y : kMaxEditCoordinate));
            copies.push_back(std::move(a));
        }
        add(copies);
    }

    void operator()(const edit::Reorder& op) {
        Located at = locate(doc, op.gauge);
        const auto& gauges = at.window->gauges;
        // Finds the gauge's place in drawing order by its line index. The order follows the file.
        size_t i = 0;
        while (i < gauges.size() && size_t(gauges[i].line - 1) != at.index) ++i;
        // There is nothing to swap with at either end of the order.
        if (op.forward ? i + 1 >= gauges.size() : i == 0)
            refuse(op.forward ? "the gauge is drawn last already" : "the gauge is drawn first already");
        // The gauge's neighbour in drawing order. The lines between them, if any, stay where they
        // are.
        size_t other = size_t(gauges[op.forward ? i + 1 : i - 1].line - 1);
        // The lines change places; the keys (gauge00, gauge01) stay in their order.
        auto [head_a, value_a] = split_key_line(doc.lines()[at.index].text);
        // Both sides are read from the unchanged doc, so the replacements below use the old texts.
        auto [head_b, value_b] = split_key_line(doc.lines()[other].text);
        auto c = change();
        // Swaps the line ids so each id goes with its gauge's value, and a selection follows the
        // gauge it names. The swapped text is overwritten next.
        c.swap_text(at.index, other);
        // Each line keeps its own key and receives the other line's value, comment included. Key
        // order stays 00, 01, and the drawing order changes.
        c.replace(at.index, head_a + doc.lines()[other].text.substr(doc.lines()[other].text.find('=') + 1));
        c.replace(other, head_b + doc.lines()[at.index].text.substr(doc.lines()[at.index].text.find('=') + 1));
        commit(std::move(c));
    }

    // A gauge's rectangle in design units, with the extent from gauge_extent.
    struct Box {
        uint64_t id;
        int x, y, w, h;
    };
    // Every gauge must be found and in one window, since aligning or spacing across windows has no
    // common coordinates.
    std::vector<Box> boxes(const std::vector<uint64_t>& ids, size_t at_least) {
        if (ids.size() < at_least) refuse("select at least " + std::to_string(at_least) + " gauges");
        std::vector<Box> out;
        const PanelWindow* first = nullptr;
        for (uint64_t id : ids) {
            Located at = locate(doc, id);
            if (first == nullptr) first = at.window;
            // Windows are compared by address, which holds because all come from the same doc.
            if (at.window != first) refuse("the gauges must be in one window");
            // An extent may be 0 when neither the line nor the palette gives a size.
            auto [w, h] = gauge_extent(*at.line, catalog);
            out.push_back({id, at.line->x, at.line->y, w, h});
        }
        return out;
    }

    void operator()(const edit::Align& op) {
        auto b = boxes(op.gauges, 2);
        // The rectangle around all the selected gauges. Each edge option moves the gauges toward
        // one of its sides or its centre.
        int lo_x = b[0].x, lo_y = b[0].y, hi_x = b[0].x + b[0].w, hi_y = b[0].y + b[0].h;
        for (const Box& k : b) {
            lo_x = std::min(lo_x, k.x);
            lo_y = std::min(lo_y, k.y);
            hi_x = std::max(hi_x, k.x + k.w);
            hi_y = std::max(hi_y, k.y + k.h);
        }
        // The new places go through MoveGauges, so they get its per-window coordinate checks.
        edit::MoveGauges m;
        for (const Box& k : b) {
            double x = k.x, y = k.y;
            // Only one axis changes. For left, every x becomes lo_x.
            switch (op.edge) {
            case edit::Edge::left: x = lo_x; break;
            case edit::Edge::right: x = hi_x - k.w; break;
            case edit::Edge::top: y = lo_y; break;
            case edit::Edge::bottom: y = hi_y - k.h; break;
            // Centres on the rectangle's middle, rounded. For example, boxes at x 0 w 10 and x 20
            // w 20 give a middle of 20, so the new x values are 15 and 10.
            case edit::Edge::centre_x: x = std::round((lo_x + hi_x) / 2.0 - k.w / 2.0); break;
            case edit::Edge::centre_y: y = std::round((lo_y + hi_y) / 2.0 - k.h / 2.0); break;
            }
            m.to.push_back({k.id, x, y});
        }
        (*this)(m);
    }

    // Keeps the first and last gauges on the chosen axis and spaces the others with equal gaps
    // between edges.
    void operator()(const edit::Distribute& op) {
        auto b = boxes(op.gauges, 3);
        auto start = [&](const Box& k) { return op.horizontal ? k.x : k.y; };
        auto size = [&](const Box& k) { return op.horizontal ? k.w : k.h; };
        // Sorted by where each starts. Stable sorting keeps the given order for equal starts.
        std::stable_sort(b.begin(), b.end(), [&](const Box& a, const Box& c) { return start(a) < start(c); });
        // The span is measured from the first start to the last end.
        double total = start(b.back()) + size(b.back()) - start(b.front()), sizes = 0;
        for (const Box& k : b) sizes += size(k);
        // For example, boxes at x 0, 15 and 50, each w 10, give a span of 60 and sizes of 30, so
        // the gap is 15 and the new x values are 0, 25 and 50.
        double gap = (total - sizes) / double(b.size() - 1);
        edit::MoveGauges m;
        double at = start(b.front());
        for (const Box& k : b) {
            // Only the chosen axis moves. Positions are rounded one by one from the unrounded
            // running value, so rounding does not add up.
            m.to.push_back({k.id, op.horizontal ? std::round(at) : double(k.x), op.horizontal ? double(k.y) : std::round(at)});
            at += size(k) + gap;
        }
        (*this)(m);
    }

    // key=value in a window's section: the line that has the key, or a new one after its last key.
    void set_key(PanelDocument::Change& c, const PanelWindow& w, const std::string& key, const std::string& value) {
        // Keys are looked up in the unchanged doc, so several set_key calls in one operation all
        // see the old lines.
        auto [begin, end] = doc.section_lines(w);
        // An existing key keeps its spelling and blanks. Only its value is replaced.
        if (auto line = doc.key_line(begin, end, key)) {
            auto [head, old] = split_key_line(doc.lines()[*line].text);
            std::string comment;
            // A trailing comment is kept, with its blanks, after the new value.
            if (auto at = old.find("//"); at != std::string::npos) {
                size_t from = at;
                while (from > 0 && (old[from - 1] == ' ' || old[from - 1] == '\t')) --from;
                comment = old.substr(from);
            }
            c.replace(*line, head + value + comment);
            return;
        }
        // Before the gauge lines, after the other keys.
        size_t after = begin;
        // Finds the last key line that is not a gauge line. The header is the fallback when the
        // section has no other key.
        for (size_t i = begin + 1; i < end; ++i) {
            std::string k = line_key(doc.lines()[i].text);
            if (!k.empty() && k.rfind("gauge", 0) != 0) after = i;
        }
        // New keys are not inserted yet. finish puts them in later, together with any erasures, so
        // indexes do not shift between calls. The key is written lower case as passed, for example
        // "size_mm=800".
        pending_.emplace_back(after + 1, key + "=" + value);
    }
    // Only marks the line. finish erases it, and nothing is marked when the section lacks the key.
    void drop_key(PanelDocument::Change& c, const PanelWindow& w, const std::string& key) {
        auto [begin, end] = doc.section_lines(w);
        if (auto line = doc.key_line(begin, end, key)) erased_.insert(*line);
        (void)c;
    }
    // The new and removed lines of set_key/drop_key, from the back.
    std::vector<std::pair<size_t, std::string>> pending_;
    // Indexes into the unchanged doc.
    std::set<size_t> erased_;
    // Every operation that uses set_key or drop_key must end here, or its new and removed lines
    // are lost.
    void finish(PanelDocument::Change c) {
        // Works from the highest index down. Each erasure at or after an insert point is done
        // before that insert, so neither shifts the other's index.
        std::vector<std::pair<size_t, int>> ops;  // index, 0 erase / 1+ insert
        // Stable sorting keeps the order of inserts that share a point.
        std::stable_sort(pending_.begin(), pending_.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        // Inserting after the erasures of later lines, from the back, keeps indexes right.
        std::vector<size_t> erase(erased_.rbegin(), erased_.rend());
        size_t e = 0;
        for (const auto& [at, text] : pending_) {
            while (e < erase.size() && erase[e] >= at) c.erase(erase[e++]);
            c.insert(at, text);
        }
        while (e < erase.size()) c.erase(erase[e++]);
        // Commits the change once all inserts and erasures are done.
        commit(std::move(c));
    }

    // Resolves a window number for the window-setting operations, with window_of's checks and
    // messages.
    const PanelWindow& plain_window(int number) {
        const PanelWindow& w = window_of(doc, number);
        return w;
    }

    // Sets size_mm in the window's section, replacing the line if it has one and adding one
    // otherwise.
    void operator()(const edit::WindowSize& op) {
        const PanelWindow& w = plain_window(op.window);
        // The width is required.
        int width = whole(op.width, 1, kMaxEditCoordinate, "the window's width");
        std::string value = std::to_string(width);
        // A height of 0 writes the width alone, such as "size_mm=800". Otherwise both are written,
        // such as "800,600".
        if (op.height != 0) value += "," + std::to_string(whole(op.height, 1, kMaxEditCoordinate, "the window's height"));
        auto c = change();
        // Changes the existing key in place, or adds a key line before the gauges.
        set_key(c, w, "size_mm", value);
        finish(std::move(c));
    }

    // Codes 0 to 8 are checked here, and vcockpit windows are refused because they have no screen
    // place.
    void operator()(const edit::WindowPosition& op) {
        const PanelWindow& w = plain_window(op.window);
        // The code runs 0 to 8 across and down a 3×3 grid, as the message says.
        if (op.code < 0 || op.code > 8) refuse("position takes a code from 0 (top left) to 8 (bottom right)");
        // A [VcockpitNN] section is a texture, so it has no place on the screen.
        if (w.vcockpit) refuse("a virtual-cockpit texture has no place on the screen");
        auto c = change();
        // Sets position and, in the same change, drops window_pos so the code alone places the
        // window.
        set_key(c, w, "position", std::to_string(op.code));
        // window_pos would win over the code: the code alone places the window.
        drop_key(c, w, "window_pos");
        // One commit for both: the set key and the dropped key go in or out together.
        finish(std::move(c));
    }

    // Sets window_pos and window_size, each as two fractions of the screen. vcockpit windows are
    // refused.
    void operator()(const edit::WindowPlace& op) {
        const PanelWindow& w = plain_window(op.window);
        // Same rule as for position: a texture has no screen place.
        if (w.vcockpit) refuse("a virtual-cockpit texture has no place on the screen");
        // Both positions may be 0, while width and height must be above 0. All four must be at
        // most 1.
        double l = fraction(op.left, true, "window_pos left"), t = fraction(op.top, true, "window_pos top");
        double wd = fraction(op.width, false, "window_size width"), h = fraction(op.height, false, "window_size height");
        // Writes three decimals: 0.25 becomes "0.250", and 1 becomes "1.000".
        auto f = [](double v) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.3f", v);
            return std::string(buf);
        };
        auto c = change();
        // Both keys go into one change, with each either replaced in place or added before the
        // gauges.
        set_key(c, w, "window_pos", f(l) + "," + f(t));
        set_key(c, w, "window_size", f(wd) + "," + f(h));
        finish(std::move(c));
    }

    // Writes visible as 1 or 0.
    void operator()(const edit::WindowVisible& op) {
        const PanelWindow& w = plain_window(op.window);
        auto c = change();
        // Replaces the key, or adds it before the gauges.
        set_key(c, w, "visible", op.visible ? "1" : "0");
        finish(std::move(c));
    }

    // The ident may be a window name or a number, and it must be unique among the plain windows.
    void operator()(const edit::WindowIdent& op) {
        const PanelWindow& w = plain_window(op.window);
        // Trimmed first, so the page may send blanks around the name.
        std::string ident = trim(op.ident);
        // Refuses text longer than 64 bytes, line breaks, // and bytes that are not UTF-8.
        check_line_text(ident, 64, "the ident");
        // At most seven digits, so stol cannot overflow. A longer run of digits is treated as a
        // name and refused when it is not one.
        bool number = !ident.empty() && ident.size() <= 7 &&
                      std::all_of(ident.begin(), ident.end(), [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); });
        // A number above the window range is also treated as a name, and then refused.
        if (number && std::stol(ident) > kMaxEditWindowNumber) number = false;
        // Lists every known window name in the message so the user can pick one.
        if (!number && !window_ident_from_name(ident)) {
            std::string names;
            for (const WindowName& n : kWindowNames) names += std::string(names.empty() ? "" : ", ") + n.name;
            refuse("ident takes a window name (" + names + ") or a number from 0 to " + std::to_string(kMaxEditWindowNumber));
        }
        // Only plain windows are compared, and a window may keep its own ident.
        for (const PanelWindow& other : doc.config().windows) {
            // A name is compared by the number it stands for, so a name and that number clash.
            int id = number ? int(std::stol(ident)) : *window_ident_from_name(ident);
            if (&other != &w && !other.vcockpit && other.ident == id)
                refuse("window " + std::to_string(other.number) + " has that ident already");
        }
        // Runs only after every check has passed.
        auto c = change();
        // The ident is written as trimmed, name or number.
        set_key(c, w, "ident", ident);
        finish(std::move(c));
    }

    // The title goes into the window's own title key if the section has one. Otherwise it goes
    // into a [Window Titles] section, which is made when missing.
    void operator()(const edit::WindowTitle& op) {
        const PanelWindow& w = plain_window(op.window);
        // A vcockpit texture has no title, so it is refused before anything else.
        if (w.vcockpit) refuse("a virtual-cockpit texture has no title");
        std::string title = trim(op.title);
        // Refuses text longer than kMaxTitleBytes, line breaks, // and bytes that are not UTF-8.
        check_line_text(title, kMaxTitleBytes, "the title");
        auto c = change();
        auto [begin, end] = doc.section_lines(w);
        // A title key in the section is changed where it stands, keeping any comment after it.
        if (doc.key_line(begin, end, "title")) {
            set_key(c, w, "title", title);
            finish(std::move(c));
            return;
        }
        // Otherwise the title goes into the file's titles section, found by name in any case.
        if (auto titles = doc.named_section("window titles")) {
            std::optional<size_t> line;
            // Matches WindowN keys by number, so "Window3" and "Window03" both count for window 3.
            // If more than one matches, the last wins.
            for (size_t i = titles->first + 1; i < titles->second; ++i) {
                std::string k = line_key(doc.lines()[i].text);
                // The seven-digit cap keeps stol from overflowing on a long run of digits.
                if (k.rfind("window", 0) == 0 && k.size() > 6 &&
                    std::all_of(k.begin() + 6, k.end(), [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); }) &&
                    k.size() - 6 <= 7 && std::stol(k.substr(6)) == w.number)
                    line = i;
            }
            // A found line keeps its key as written. The whole value after '=' is replaced with
            // the title.
            if (line) {
                auto [head, old] = split_key_line(doc.lines()[*line].text);
                // The title replaces the whole old value.
                c.replace(*line, head + title);
            } else {
                // A new line goes after the titles section's last content line, before the blank
                // lines that end it.
                c.insert(doc.last_content_line(titles->first, titles->second) + 1, "Window" + two_digits(w.number) + "=" + title);
            }
        } else {
            // A [Window Titles] section before the first window.
            size_t at = size_t(doc.config().windows.front().line - 1);
            // The new section goes before the first window's header, with a blank line after it.
            // At least one window exists here, since window_of found one.
            c.insert(at, "[Window Titles]");
            // The key is "Window" plus two digits, such as "Window03=...".
            c.insert(at + 1, "Window" + two_digits(w.number) + "=" + title);
            // A blank line parts the new section from the window that follows.
            c.insert(at + 2, "");
        }
        commit(std::move(c));
    }

    // An empty file name removes the section's file key. Any other name must be one of the bitmaps
    // the catalog lists.
    void operator()(const edit::WindowBackground& op) {
        const PanelWindow& w = plain_window(op.window);
        auto c = change();
        // Empty means no bitmap: the key is dropped if present.
        if (op.file.empty()) {
            drop_key(c, w, "file");
        } else {
            // The name must match a listed name exactly, case included. The message shows at most
            // 64 bytes of it.
            if (std::find(catalog.backgrounds.begin(), catalog.backgrounds.end(), op.file) == catalog.backgrounds.end())
                refuse("'" + op.file.substr(0, 64) + "' is not one of the bitmaps in the panel's folder");
            // Writes file=name, replacing the key or adding it before the gauges.
            set_key(c, w, "file", op.file);
        }
        finish(std::move(c));
    }

    // Adds a new [WindowNN] section with size_mm, visible=1 and a title if given. The range, free
    // number and window count are checked first.
    void operator()(const edit::AddWindow& op) {
        if (op.window < 0 || op.window > kMaxEditWindowNumber)
            refuse("window " + std::to_string(op.window) + " is beyond the window numbers (0 to " +
                   std::to_string(kMaxEditWindowNumber) + ")");
        // A number already in use is refused.
        if (doc.window(op.window)) refuse("the panel has a window " + std::to_string(op.window) + " already");
        // The count includes vcockpit sections.
        if (doc.config().windows.size() >= kMaxEditWindows)
            refuse("a panel holds at most " + std::to_string(kMaxEditWindows) + " windows");
        // Both sides are required and must be from 1 to kMaxEditCoordinate.
        int width = whole(op.width, 1, kMaxEditCoordinate, "the window's width");
        int height = whole(op.height, 1, kMaxEditCoordinate, "the window's height");
        std::string title = trim(op.title);
        check_line_text(title, kMaxTitleBytes, "the title");
        auto c = change();
        // After the last [WindowNN] section, before the textures and the other sections.
        size_t at = doc.lines().size();
        const PanelWindow* last = nullptr;
        for (const PanelWindow& w : doc.config().windows)
            if (!w.vcockpit) last = &w;
        // Goes after the last plain window's last content line. With no plain window it goes at
        // the end of the file.
        if (last != nullptr) {
            auto [begin, end] = doc.section_lines(*last);
            // Blank lines and comments after the last key stay after the new section.
            at = doc.last_content_line(begin, end) + 1;
        }
        // The leading blank line parts the new section from the one before.
        std::vector<std::string> section = {"", "[Window" + two_digits(op.window) + "]",
                                            "size_mm=" + std::to_string(width) + "," + std::to_string(height),
                                            "visible=1"};
        // A title is written only when one was given.
        if (!title.empty()) section.push_back("title=" + title);
        // Consecutive indexes keep the lines in order.
        for (size_t i = 0; i < section.size(); ++i) c.insert(at + i, section[i]);
        commit(std::move(c));
    }

    // Removes a window's section, its trailing blank lines and its entry in [Window Titles], with
    // every index taken before any erase.
    void operator()(const edit::RemoveWindow& op) {
        const PanelWindow& w = window_of(doc, op.window);
        // Counts plain windows, leaving out vcockpit sections.
        size_t plain = 0;
        for (const PanelWindow& other : doc.config().windows) plain += other.vcockpit ? 0 : 1;
        // The last plain window cannot be removed. A vcockpit section may always go.
        if (!w.vcockpit && plain <= 1) refuse("the panel's last window stays");
        // The range runs from the section's header to the line before the next header.
        auto [begin, end] = doc.section_lines(w);
        // Comments after the section's last content line, before the blank lines, stay with the
        // next section.
        size_t last = doc.last_content_line(begin, end);
        // The section, and the blank lines that parted it from the next.
        size_t stop = last + 1;
        while (stop < end && trim(doc.lines()[stop].text).empty()) ++stop;
        // All erasures go into one change.
        auto c = change();
        // Indexes from the unchanged doc: the section's lines and the window's title line.
        std::vector<size_t> erase;
        // Every line from the header through the trailing blanks is erased.
        for (size_t i = begin; i < stop; ++i) erase.push_back(i);
        // The title line is matched by the exact key "windowNN", lower case, two digits.
        if (auto titles = doc.named_section("window titles"); titles && !w.vcockpit)
            for (size_t i = titles->first + 1; i < titles->second; ++i)
                if (line_key(doc.lines()[i].text) == "window" + two_digits(w.number)) erase.push_back(i);
        // Erased from the highest index down, so no erasure shifts another.
        std::sort(erase.rbegin(), erase.rend());
        for (size_t i : erase) c.erase(i);
        commit(std::move(c));
    }
};

// True when, after blanks and one optional sign, a digit follows. So "-3" and " 12" pass, while
// "x" and "-" fail.
bool value_starts_number(const char* v) {
    while (*v == ' ' || *v == '\t') ++v;
    // One sign at most: "+-1" fails.
    if (*v == '-' || *v == '+') ++v;
    // Only the first character counts: "4x" passes.
    return std::isdigit(static_cast<unsigned char>(*v)) != 0;
}

// A prefix match in the names' own case, with no blanks skipped. So "Main..." passes only when a
// listed name is spelled that way at the very start.
bool value_starts_window_name(const char* v) {
    // A match against any name in kWindowNames is enough.
    for (const WindowName& n : kWindowNames)
        if (std::string(v).rfind(n.name, 0) == 0) return true;
    return false;
}

}  // namespace

// Compares both names case-insensitively and returns the first match. Null means the palette has
// no such gauge.
const GaugeKind* EditCatalog::find(const std::string& module, const std::string& gauge) const {
    // The pointer points into gauges, so it is valid only while the catalog is neither changed nor
    // destroyed.
    for (const GaugeKind& k : gauges)
        if (lower(k.module) == lower(module) && lower(k.gauge) == lower(gauge)) return &k;
    return nullptr;
}

// The options this code knows for a gauge: one list shared by the toggle gauges, one for
// Registration, and empty for any other.
std::vector<GaugeOption> known_gauge_options(const std::string& gauge, bool* known) {
    // Matched by exact name, case included.
    static const char* const toggles[] = {"Invisible_Toggle", "Close_Subpanel", "Radios_Toggle", "Landing_View_Toggle",
                                          "GPS_Toggle",       "Throttle_Toggle", "Compass_Toggle", "Fuel_Toggle"};
    *known = true;
    // The toggles take window options o, c and t, which may repeat, plus a, p, b and the tooltip
    // option h.
    for (const char* t : toggles)
        if (gauge == t)
            return {{'o', OptionValue::window, true}, {'c', OptionValue::window, true}, {'t', OptionValue::window, true},
                    {'a', OptionValue::window}, {'p', OptionValue::integer}, {'b', OptionValue::integer},
                    {'h', OptionValue::help}};
    // Registration takes t (the rest of the text), f (text), and r, g and b, which
    // parameter_problems holds to 255.
    if (gauge == "Registration")
        return {{'t', OptionValue::rest_of_text}, {'f', OptionValue::text}, {'r', OptionValue::integer},
                {'g', OptionValue::integer}, {'b', OptionValue::integer}};
    // Any other gauge gets an empty list.
    return {};
}

// Returns warnings only, never refusals: each points at an option the gauge would misread or
// ignore.
std::vector<std::string> parameter_problems(const std::string& text, const GaugeKind& kind) {
    std::vector<std::string> out;
    // Gauges whose options are not known, and empty text, get no warnings.
    if (!kind.options_known || text.empty()) return out;
    // A gauge known to read no options gets one warning for any text at all.
    if (kind.options.empty()) {
        out.push_back("reads no parameter text; '" + text + "' does nothing");
        return out;
    }
    // Looks an option up by its letter, or returns null when the gauge has none.
    auto option = [&](char c) -> const GaugeOption* {
        for (const GaugeOption& o : kind.options)
            if (o.letter == c) return &o;
        return nullptr;
    };
    // A text that is the registration itself ("tD-EABC") is read whole.
    if (const GaugeOption* t = option(text[0]); t != nullptr && t->value == OptionValue::rest_of_text) return out;
    // A text option (a font name) takes the rest of the text: the gauge reads the others before it.
    std::string before_text = text;
    // Every option other than a text option is checked only in the part before a text option's
    // letter, because that value runs to the end.
    for (const GaugeOption& o : kind.options)
        if (o.value == OptionValue::text)
            if (const char* f = find_option(text.c_str(), o.letter)) before_text = text.substr(0, size_t(f - text.c_str()));
    // Every option the gauge reads, where the gauge finds it.
    for (const GaugeOption& o : kind.options) {
        // A text option is itself searched in the whole text.
        const char* s = o.value == OptionValue::text ? text.c_str() : before_text.c_str();
        // Options marked every are found again after each hit. Other options are checked only at
        // their first place.
        for (const char* p = find_option(s, o.letter); p != nullptr; p = o.every ? find_option(p + 1, o.letter) : nullptr) {
            // The value starts right after the letter.
            const char* v = p + 1;
            // The message shows the letter and at most 24 bytes of the value, so a long text
            // cannot flood it.
            std::string shown = std::string(1, o.letter) + std::string(v).substr(0, 24);
            // Each value kind has its own check, and text values have none.
            switch (o.value) {
            case OptionValue::window:
                // A value counts as a window when it starts with a known name or a number.
                if (!value_starts_window_name(v) && !value_starts_number(v))
                    out.push_back("option '" + shown + "': no window name or number after '" + o.letter +
                                  "' (the gauge reads it as window 0, the main panel)");
                break;
            // Integers must start with a digit after blanks and a sign.
            case OptionValue::integer:
                // For Registration, r, g and b are colour parts, so a number above 255 is flagged.
                if (!value_starts_number(v))
                    out.push_back("option '" + shown + "': no number after '" + o.letter + "' (the gauge reads 0)");
                else if (kind.gauge == "Registration" && option_integer(v) > 255)
                    out.push_back("option '" + shown + "': a colour component is at most 255");
                break;
            // The tooltip option needs a name or number that help_id_from_text accepts.
            case OptionValue::help:
                // help_id_from_text returns 0 when neither fits.
                if (help_id_from_text(v) == 0)
                    out.push_back("option '" + shown + "': not a tooltip name or a help number of at least 40960");
                break;
            case OptionValue::text:
            case OptionValue::rest_of_text:
                break;
            }
        }
    }
    // Options the gauge does not read: a lower-case letter where an option may begin.
    bool in_text_value = false;
    // The scan stops once a text option begins, since everything after it is that option's value.
    for (size_t i = 0; i < text.size() && !in_text_value; ++i) {
        char c = text[i];
        // '/', '#' and '\'' end the scan, as the comments below say.
        if (c == '/' || c == '#' || c == '\'') break;  // a comment to the end
        // An option can start only at the beginning of the text or after a blank, comma or tab. So
        // "o1z" has no option z, while "o1 z" does.
        const bool starts = i == 0 || text[i - 1] == ' ' || text[i - 1] == ',' || text[i - 1] == '\t';
        // Only lower-case letters count as options. Upper-case letters and digits are skipped.
        if (!starts || !std::islower(static_cast<unsigned char>(c))) continue;
        // Each starting lower-case letter is looked up in the gauge's options.
        const GaugeOption* o = option(c);
        // The message lists the letters the gauge reads. For example, a toggle gauge given "o1 z"
        // warns that z is unknown.
        if (o == nullptr)
            out.push_back("unknown option '" + std::string(1, c) + "' (" + kind.gauge + " reads " + [&] {
                std::string letters;
                for (const GaugeOption& k : kind.options) letters += std::string(letters.empty() ? "" : ", ") + k.letter;
                return letters;
            }() + ")");
        else if (o->value == OptionValue::text)
            in_text_value = true;
    }
    return out;
}

// A gauge's size in design units: width and height as written, else from the palette. Either may
// be 0 when neither gives it.
std::pair<int, int> gauge_extent(const GaugeLine& g, const EditCatalog& catalog) {
    const GaugeKind* k = kind_of(g, catalog);
    // A width written on the line wins over the palette's width.
    int w = g.width > 0 ? g.width : (k ? k->width : 0);
    // Starts from the height written on the line.
    int h = g.height;
    // A missing height follows the palette's aspect. For example, width 150 on a 100×40 kind gives
    // 60.
    if (h <= 0 && k && k->width > 0 && k->height > 0) h = int(std::lround(double(w) * k->height / k->width));
    return {w, h};
}

// Runs one operation against a copy of doc, and replaces doc only when it succeeds.
EditResult apply_edit(PanelDocument& doc, const EditOp& op, const EditCatalog& catalog) {
    EditResult result;
    // All work is done on this copy, so a refusal leaves doc untouched.
    PanelDocument work = doc;
    try {
        // Each alternative of EditOp goes to its matching operator() in Apply.
        std::visit(Apply{work, catalog, result}, op);
    } catch (const Refused& r) {
        // Warnings and ids gathered before the refusal are dropped, leaving only the error.
        result = EditResult{};
        result.error = r.why;
        return result;
    }
    // Only here does doc change.
    doc = std::move(work);
    result.ok = true;
    return result;
}

// ---- the editor -----------------------------------------------------------------------------

PanelEditor::PanelEditor(PanelFile file, EditCatalog catalog)
    : file_(std::move(file)), catalog_(std::move(catalog)), document_(file_.document()) {}

// Records a new current document, pushing the old one to undo. A new step always empties redo.
void PanelEditor::step(PanelDocument next, std::optional<uint64_t> gesture) {
    // A drag's later steps replace its first one's result: one step to undo.
    const bool same_gesture = gesture && gesture_ == gesture && !undo_.empty() && redo_.empty();
    // Stored even when the step is not merged, so the gesture's next step can merge into this one.
    gesture_ = gesture;
    // Steps of one gesture after the first share its single undo entry, so one undo goes back to
    // before the whole drag.
    if (!same_gesture) {
        // The document before the step becomes the newest undo entry.
        undo_.push_back(std::move(document_));
        // The oldest entry is dropped to keep at most kUndoDepth entries.
        if (undo_.size() > kUndoDepth) undo_.pop_front();
    }
    // Any new step ends the redo branch.
    redo_.clear();
    document_ = std::move(next);
    // Counts every change of the current document, including undo, redo, reload and save as.
    ++version_;
}

// Edits a copy of the current document. Only a successful edit is recorded, and a refused one
// leaves the history unchanged.
EditResult PanelEditor::apply(const EditOp& op, std::optional<uint64_t> gesture) {
    // Copied so that apply_edit works on the copy.
    PanelDocument next = document_;
    EditResult r = apply_edit(next, op, catalog_);
    // A failed result carries only its message, and nothing is recorded.
    if (r.ok) step(std::move(next), gesture);
    return r;
}

// Goes back one step, keeping the current document on redo. Returns false when there is nothing to
// undo.
bool PanelEditor::undo() { return travel(undo_, redo_); }

// Goes forward one step, keeping the current document on undo.
bool PanelEditor::redo() { return travel(redo_, undo_); }

// Moves one document from one stack to the other through the current slot.
bool PanelEditor::travel(std::deque<PanelDocument>& from, std::deque<PanelDocument>& to) {
    // Cleared first, even when nothing moves, so a gesture's next step after undo or redo starts
    // its own entry.
    gesture_.reset();
    // An empty stack leaves everything as it was.
    if (from.empty()) return false;
    // The current document goes onto the other stack, so the move can be reversed.
    to.push_back(std::move(document_));
    document_ = std::move(from.back());
    from.pop_back();
    ++version_;
    return true;
}

// Saves the current document. PanelFile refuses when the file changed on disk.
SaveOutcome PanelEditor::save() { return file_.save(document_); }

// Writes the current document under a new name. PanelFile then treats the new file as the panel
// file.
SaveOutcome PanelEditor::save_as(const std::string& name) {
    SaveOutcome out = file_.save_as(document_, name);
    // Only a successful save changes anything here.
    if (out.kind == SaveOutcome::Kind::saved) {
        // No history step is made and the undo entries keep the old path. Only the current
        // document takes the new one.
        document_ = file_.document();  // the same lines, named as the new file
        ++version_;
    }
    return out;
}

// Reads the file again from disk. Returns the reader's message, or an empty string when it read.
std::string PanelEditor::reload() {
    try {
        // PanelFile throws when the file no longer reads, and the current document stays as it
        // was.
        PanelDocument fresh = file_.reload();
        // Recorded as a step, so the reload can be undone back to the edited document.
        step(std::move(fresh));
        return {};
    } catch (const PanelConfigError& e) {
        // The reader's message, naming the path and the line.
        return e.what();
    }
}

}  // namespace host
