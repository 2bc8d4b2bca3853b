/*
 * Turns panel.cfg text into a PanelConfig in a single pass over its lines. A section header sets
 * the current section. A [WindowNN] or [VcockpitNN] header appends a PanelWindow and sends the
 * key=value lines that follow to read_window_key. [Aircraft] atc_id and [Window Titles] entries
 * are gathered on the side, and other sections are passed over. After the pass, gathered titles
 * fill windows that have none, and check_windows adds warnings. Malformed input throws
 * PanelConfigError as "path:line: message"; input that is accepted but doubtful only adds to
 * config.warnings.
 */
#include "host/files/panel_config.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#include "host/files/input_file.h"
#include "host/files/plain_text.h"
#include "services/window_names.h"

namespace host {

namespace {

// Never returns: every parse error leaves through this throw, so callers need no return after it,
// as parse_flag shows.
[[noreturn]] void fail(const std::string& path, int line, const std::string& message) {
    throw PanelConfigError(path + ":" + std::to_string(line) + ": " + message);
}

// Trims, then reads base 10 with strtol and demands that all the text be used: "12" and "+12" give
// 12, while "12px" and "0x10" give nothing (strtol stops at the x); empty text gives nothing.
std::optional<int> parse_int(const std::string& text) {
    std::string s = trim(text);
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    // ERANGE catches values past long, and the ±1000000 bound keeps every accepted value well
    // inside int, so the cast below cannot overflow.
    if (*end != '\0' || errno == ERANGE || v < -1000000 || v > 1000000) return std::nullopt;
    return int(v);
}

// Cuts at most max_parts - 1 times, so the last part keeps the rest with its separators:
// split("a,b,c,d", ',', 3) gives "a", "b", "c,d". There is always at least one part, even for
// empty text, which makes parts[0] always readable.
std::vector<std::string> split(const std::string& s, char sep, size_t max_parts) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (parts.size() + 1 < max_parts) {
        size_t p = s.find(sep, start);
        if (p == std::string::npos) break;
        parts.push_back(s.substr(start, p - start));
        start = p + 1;
    }
    parts.push_back(s.substr(start));
    return parts;
}

// A gauge line's value: Module!Gauge, x, y[, w[, h[, parameters]]]. The parameter
// text is everything after the fifth comma, commas included.
GaugeLine parse_gauge_line(const std::string& value, const std::string& path, int line) {
    GaugeLine g;
    g.line = line;
    // Six parts at most, so commas inside the parameter text stay together in parts[5].
    std::vector<std::string> parts = split(value, ',', 6);
    std::string name = trim(parts[0]);
    // Both sides of the '!' must be non-empty: "!G", "M!" and "MG" are all refused.
    auto bang = name.find('!');
    if (bang == std::string::npos || bang == 0 || bang + 1 == name.size())
        fail(path, line, "expected Module!Gauge, got '" + name + "'");
    g.module = name.substr(0, bang);
    g.gauge = name.substr(bang + 1);
    // Width, height and parameters may be left out; x and y may not.
    if (parts.size() < 3) fail(path, line, "gauge line needs at least a position x, y");
    auto x = parse_int(parts[1]), y = parse_int(parts[2]);
    if (!x || !y) fail(path, line, "gauge position must be two integers");
    g.x = *x;
    g.y = *y;
    // An empty width field, as in "M!G, 1, 2, , 40", leaves width 0 and still lets the height be
    // read.
    if (parts.size() > 3 && !trim(parts[3]).empty()) {
        auto w = parse_int(parts[3]);
        if (!w || *w <= 0) fail(path, line, "gauge width must be a positive integer");
        g.width = *w;
    }
    if (parts.size() > 4 && !trim(parts[4]).empty()) {
        auto h = parse_int(parts[4]);
        if (!h || *h <= 0) fail(path, line, "gauge height must be a positive integer");
        g.height = *h;
    }
    // A sixth part counts even when blank: "M!G,0,0,10,10," sets has_parameters with empty
    // parameters.
    if (parts.size() > 5) {
        g.parameters = trim(parts[5]);
        g.has_parameters = true;
    }
    return g;
}

// A value without its trailing "// comment".
std::string without_comment(const std::string& value) {
    // Cuts at the first "//" anywhere, even inside quotes; text without one comes back untrimmed,
    // because callers pass values that are already trimmed.
    auto at = value.find("//");
    return at == std::string::npos ? value : trim(value.substr(0, at));
}

// A gauge line's comment stands after its numbers; within the parameter text
// (after the fifth comma) "//" belongs to the text, whose option language reads it.
std::string gauge_value_without_comment(const std::string& value) {
    auto at = value.find("//");
    if (at == std::string::npos) return value;
    // Five commas before the "//" put it inside the parameter text: "M!G,0,0,10,10,a//b" is kept
    // whole, while "M!G,0,0 // x" becomes "M!G,0,0".
    if (std::count(value.begin(), value.begin() + std::ptrdiff_t(at), ',') >= 5) return value;
    return trim(value.substr(0, at));
}

// A decimal number with nothing after it, finite and within [lo, hi].
std::optional<double> parse_number(const std::string& text, double lo, double hi) {
    std::string s = trim(text);
    if (s.empty()) return std::nullopt;
    // Decimal only: no hex, no "nan", no "inf" spelled out.
    for (char c : s)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' ||
              c == 'e' || c == 'E'))
            return std::nullopt;
    // The character filter runs first because strtod alone would accept hex, "nan" and "inf".
    // strtod still refuses shapes the filter lets through, such as "1-2", by stopping end short of
    // the text's end.
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    // Both bounds are inclusive: alpha_blend accepts exactly 0.0 and exactly 1.0.
    if (*end != '\0' || errno == ERANGE || !std::isfinite(v) || v < lo || v > hi) return std::nullopt;
    return v;
}

std::pair<int, int> parse_pair(const std::string& value, const std::string& path, int line,
                               const std::string& key, int lo, int hi, const std::string& what) {
    // Exactly two fields, each a whole number within [lo, hi] inclusive; any other count, a single
    // field included, fails with the caller's wording from `what`.
    auto parts = split(value, ',', 3);
    auto a = parts.size() == 2 ? parse_int(parts[0]) : std::nullopt;
    auto b = parts.size() == 2 ? parse_int(parts[1]) : std::nullopt;
    if (!a || !b || *a < lo || *a > hi || *b < lo || *b > hi) fail(path, line, key + " takes " + what);
    return {*a, *b};
}

std::pair<double, double> parse_fractions(const std::string& value, const std::string& path, int line,
                                          const std::string& key, bool zero_allowed) {
    auto parts = split(value, ',', 3);
    auto a = parts.size() == 2 ? parse_number(parts[0], 0.0, 1.0) : std::nullopt;
    auto b = parts.size() == 2 ? parse_number(parts[1], 0.0, 1.0) : std::nullopt;
    // Each fraction lies in [0, 1]. When zero is not allowed, 0.0 on either side is refused too,
    // so window_size cannot be 0 wide or 0 high.
    if (!a || !b || (!zero_allowed && (*a == 0.0 || *b == 0.0)))
        fail(path, line,
             key + " takes two fractions of the screen, " +
                 (zero_allowed ? "from 0.0 to 1.0" : "above 0.0 and at most 1.0") + " (got '" + value + "')");
    return {*a, *b};
}

bool parse_flag(const std::string& value, const std::string& path, int line, const std::string& key) {
    // Only the exact text "0" or "1" is accepted: "true", "yes" and "01" all fail.
    if (value == "0") return false;
    if (value == "1") return true;
    fail(path, line, key + " takes 0 or 1, not '" + value + "'");
}

constexpr int kMaxWindowNumber = 1000000;

// A [WindowNN] or [VcockpitNN] header's number; nothing for other sections.
std::optional<int> section_number(const std::string& section, const std::string& prefix,
                                  const std::string& raw, const std::string& path, int line) {
    // The caller has already lowercased the section name, so [WINDOW00] and [Window00] both match
    // the prefix "window".
    if (section.rfind(prefix, 0) != 0) return std::nullopt;
    std::string rest = section.substr(prefix.size());
    if (!rest.empty() && rest[0] == ' ') return std::nullopt;  // [Window Titles]
    // parse_int allows leading zeros, so [Window07] gives 7. [Window] or [WindowMain] throws
    // instead of being passed over.
    auto n = parse_int(rest);
    if (!n || *n < 0 || *n > kMaxWindowNumber) fail(path, line, "bad window section '" + raw + "'");
    return n;
}

// One key of a [WindowNN] or [VcockpitNN] section.
void read_window_key(PanelConfig& config, PanelWindow& w, const std::string& key, const std::string& raw_value,
                     const std::string& path, int line) {
    // Any key starting with "gauge" needs a whole-number suffix (gauge00, gauge12); bare "gauge"
    // or "gaugeX" throws. Gauge values keep "//" inside their parameter text, so they use their
    // own comment stripping.
    if (key.rfind("gauge", 0) == 0) {
        if (!parse_int(key.substr(5))) fail(path, line, "bad gauge key '" + key + "'");
        w.gauges.push_back(parse_gauge_line(gauge_value_without_comment(raw_value), path, line));
        return;
    }
    // Every other key loses its trailing comment before it is read.
    const std::string value = without_comment(raw_value);
    auto warn = [&](const std::string& message) {
        config.warnings.push_back(path + ":" + std::to_string(line) + ": " + message);
    };
    if (key == "size_mm") {
        auto parts = split(value, ',', 3);
        // A single width sets size_y to 0, which check_windows treats as a window with no lower
        // edge.
        if (parts.size() == 1) {
            auto wd = parse_int(parts[0]);
            if (!wd || *wd <= 0) fail(path, line, "size_mm takes W or W,H, positive whole numbers");
            w.size_x = *wd;
            w.size_y = 0;
        } else {
            // Two or more fields go to parse_pair, which refuses anything but exactly two.
            auto [a, b] = parse_pair(value, path, line, key, 1, 1000000, "W or W,H, positive whole numbers");
            w.size_x = a;
            w.size_y = b;
        }
    } else if (key == "pixel_size") {
        auto [a, b] = parse_pair(value, path, line, key, 1, kMaxTextureSide,
                                 "two whole numbers from 1 to " + std::to_string(kMaxTextureSide));
        w.pixel_x = a;
        w.pixel_y = b;
    } else if (key == "position") {
        auto parts = split(value, ',', 3);
        if (parts.size() == 1) {
            // A single field is a code from 0 to 8; two fields are a corner position, which may be
            // negative.
            auto code = parse_int(parts[0]);
            if (!code || *code < 0 || *code > 8)
                fail(path, line, "position takes a code from 0 to 8 (0 top left ... 8 bottom right), not '" +
                                     value + "'");
            w.position_code = *code;
        } else {
            // The stand-in's own form: the top-left corner in screen pixels.
            auto [x, y] = parse_pair(value, path, line, key, -1000000, 1000000,
                                     "a code from 0 to 8, or X,Y in screen pixels");
            w.position_x = x;
            w.position_y = y;
        }
    } else if (key == "window_pos") {
        w.window_pos = parse_fractions(value, path, line, key, true);
    } else if (key == "window_size") {
        w.window_size = parse_fractions(value, path, line, key, false);
    } else if (key == "window_size_ratio") {
        auto r = parse_number(value, 0.0, 16.0);
        // Zero passes parse_number's range but is refused here, because the ratio must be above 0.
        if (!r || *r <= 0.0)
            fail(path, line, "window_size_ratio takes a number above 0 and at most 16, not '" + value + "'");
        w.size_ratio = *r;
    } else if (key == "ident") {
        // A number is tried first, so ident=5 is never looked up as a name. A negative number
        // throws. An unknown name only warns and leaves ident as it was: -1, unless set earlier in
        // the section.
        if (auto id = parse_int(value)) {
            if (*id < 0) fail(path, line, "ident takes a number from 0 to 1000000 or a window name");
            w.ident = *id;
        } else if (auto named = window_ident_from_name(value)) {
            w.ident = *named;
        } else {
            std::string names;
            for (const WindowName& n : kWindowNames) names += std::string(names.empty() ? "" : ", ") + n.name;
            warn("ident '" + value + "' is neither a number nor a window name the host knows (" + names +
                 "); the window's buttons cannot name it");
        }
    } else if (key == "visible") {
        w.visible = parse_flag(value, path, line, key);
    } else if (key == "background_color") {
        // Splitting into up to four parts makes "1,2,3,4" fail as a wrong count of components
        // rather than as a bad component "3,4".
        auto parts = split(value, ',', 4);
        if (parts.size() != 3) fail(path, line, "background_color takes r, g, b");
        unsigned rgb = 0;
        for (const std::string& p : parts) {
            auto c = parse_int(p);
            if (!c || *c < 0 || *c > 255) fail(path, line, "colour components are 0 to 255");
            // Components pack red first, eight bits each: "255, 128, 0" gives 0xFF8000.
            rgb = (rgb << 8) | unsigned(*c);
        }
        w.background_color = rgb;
    } else if (key == "file") {
        w.background_file = value;
    } else if (key.rfind("file_", 0) == 0) {
        // The width comes from the key, as in file_1024. A suffix that is not a number from 1 to
        // 100000 only warns, and the line is dropped.
        auto width = parse_int(key.substr(5));
        if (!width || *width < 1 || *width > 100000) {
            warn("'" + key + "' is not a file for a screen width (file_1024, file_1280, file_1600); left out");
            return;
        }
        // One background per width: a later file_1024 replaces an earlier one.
        w.background_variants[*width] = value;
    } else if (key == "zorder") {
        auto z = parse_int(value);
        if (!z) fail(path, line, "zorder takes a whole number, not '" + value + "'");
        w.zorder = *z;
    } else if (key == "sizeable") {
        w.sizeable = parse_flag(value, path, line, key);
    } else if (key == "nomenu") {
        w.nomenu = parse_flag(value, path, line, key);
    } else if (key == "child_3d") {
        w.child_3d = parse_flag(value, path, line, key);
    } else if (key == "no_luminous") {
        w.no_luminous = parse_flag(value, path, line, key);
    } else if (key == "render_3d_window") {
        w.render_3d_window = parse_flag(value, path, line, key);
    } else if (key == "alpha_blend") {
        auto a = parse_number(value, 0.0, 1.0);
        if (!a) fail(path, line, "alpha_blend takes a number from 0.0 to 1.0, not '" + value + "'");
        w.alpha_blend = *a;
    } else if (key == "type") {
        w.type = value;
    } else if (key == "texture") {
        w.texture = value;
    } else if (key == "title") {
        w.title = value;
    }
    // Other keys (the simulator has more) are left as the simulator leaves what it does not know.
}

// Drops one pair of double quotes only when the text both starts and ends with one: "\"N123\""
// gives N123. A lone quote mark stays as it is.
std::string strip_quotes(std::string s) {
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
    return s;
}

}  // namespace

std::optional<int> window_ident_from_name(const std::string& name) {
    // Exact, case-sensitive match against kWindowNames; the first entry with that name wins.
    for (const WindowName& n : kWindowNames)
        if (name == n.name) return n.id;
    return std::nullopt;
}

const std::string& PanelWindow::background_for(int screen_width) const {
    // Walks the width variants from the largest down. It returns the first whose width is at most
    // the screen's and whose file name is not empty. With file_1024=a and file_1600=b, a 1280
    // screen gets a, a 1600 screen gets b, and an 800 screen falls back to background_file.
    for (auto it = background_variants.rbegin(); it != background_variants.rend(); ++it)
        if (it->first <= screen_width && !it->second.empty()) return it->second;
    return background_file;
}

std::string PanelWindow::label() const {
    // A virtual cockpit's number carries kVcockpitNumberBase, which is taken off again to show NN;
    // when the texture name is set, it is shown instead.
    if (vcockpit) return "texture " + (texture.empty() ? "of [Vcockpit" + std::to_string(number - kVcockpitNumberBase) + "]" : texture);
    return "window " + std::to_string(number) + (title.empty() ? "" : " (" + title + ")");
}

const PanelWindow* PanelConfig::main_window() const {
    // Prefers the first ordinary window with ident 0, then the first ordinary window of any ident.
    // Returns nullptr when every window is a virtual cockpit or there are no windows.
    const PanelWindow* first = nullptr;
    for (const PanelWindow& w : windows) {
        if (w.vcockpit) continue;
        if (w.ident == 0) return &w;
        if (first == nullptr) first = &w;
    }
    return first;
}

namespace {

// What the simulator reads without complaint but a designer did not mean: two
// windows with one ident (the window buttons cannot tell them apart) and a gauge
// that lies wholly outside its window (it is never seen).
void check_windows(PanelConfig& config, const std::string& path) {
    auto warn = [&](int line, const std::string& message) {
        config.warnings.push_back(path + ":" + std::to_string(line) + ": " + message);
    };
    std::map<int, const PanelWindow*> by_ident;
    for (const PanelWindow& w : config.windows) {
        // Virtual cockpits and windows without an ident (below 0) take no part in the duplicate
        // check.
        if (w.vcockpit || w.ident < 0) continue;
        // emplace keeps the first window for each ident, so every later window with that ident is
        // reported against the first.
        auto [first, fresh] = by_ident.emplace(w.ident, &w);
        if (!fresh)
            warn(w.line, w.label() + " has ident " + std::to_string(w.ident) + ", as " + first->second->label() +
                             " does: the window buttons open and close both as one");
    }
    for (const PanelWindow& w : config.windows) {
        // A window without size_mm has no edges to test its gauges against.
        if (w.size_x <= 0) continue;
        for (const GaugeLine& g : w.gauges) {
            // Right and below need only the window's size, and below only when size_y is set. Left
            // and above need the gauge's own width or height. With size_mm 400,300, a gauge at
            // 400,10 lies to the right; one at -50,0 with width 50 ends at 0 and lies to the left.
            const bool right = g.x >= w.size_x, below = w.size_y > 0 && g.y >= w.size_y;
            const bool left = g.width > 0 && g.x + g.width <= 0, above = g.height > 0 && g.y + g.height <= 0;
            if (!(right || below || left || above)) continue;
            warn(g.line, g.module + "!" + g.gauge + " at " + std::to_string(g.x) + "," + std::to_string(g.y) +
                             " lies wholly outside " + w.label() + " (size_mm " + std::to_string(w.size_x) +
                             (w.size_y > 0 ? "," + std::to_string(w.size_y) : std::string()) +
                             "): it is never seen");
        }
    }
}

}  // namespace

PanelConfig parse_panel_config(const std::string& text, const std::string& path) {
    PanelConfig config;
    config.path = path;
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    std::optional<size_t> window;  // index into config.windows: pointers move as it grows
    enum class Section { none, window, titles, aircraft, other } section = Section::none;
    std::set<int> numbers;  // of the windows so far
    // [Window Titles] entries by window number. They are applied once all windows are known,
    // because that section may come before or after the windows.
    std::map<int, std::string> titles;
    while (std::getline(in, raw)) {
        ++line;
        // A CR left by a CRLF line end is dropped, so values and headers do not end in it.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::string s = trim(raw);
        // Blank lines and lines starting with ';' or "//" are skipped in every section.
        if (s.empty() || s[0] == ';' || s.rfind("//", 0) == 0) continue;
        if (s[0] == '[') {
            // A header must end in ']', so a comment after a header also makes the line fail.
            if (s.back() != ']') fail(path, line, "unclosed section header");
            std::string name = lower(trim(s.substr(1, s.size() - 2)));
            // Clearing the window first keeps keys after any later header out of the previous
            // window.
            window.reset();
            section = Section::other;
            if (name == "aircraft") section = Section::aircraft;
            if (name == "window titles") section = Section::titles;
            auto n = section_number(name, "window", s, path, line);
            // A name matching "window" is never also tried as "vcockpit".
            auto vc = n ? std::nullopt : section_number(name, "vcockpit", s, path, line);
            if (n || vc) {
                // Virtual cockpit numbers are offset by kVcockpitNumberBase, so windows and
                // virtual cockpits share one duplicate check: [Window01] and [Vcockpit01] may both
                // appear, but a second [Window01] throws.
                int number = n ? *n : kVcockpitNumberBase + *vc;
                if (!numbers.insert(number).second)
                    fail(path, line, (n ? "window " : "vcockpit ") + std::to_string(n ? *n : *vc) + " defined twice");
                config.windows.push_back(PanelWindow{});
                window = config.windows.size() - 1;
                PanelWindow& w = config.windows.back();
                w.number = number;
                w.line = line;
                w.vcockpit = vc.has_value();
                section = Section::window;
            }
            continue;
        }
        auto eq = s.find('=');
        // Every other line must be key=value, even inside sections whose keys are otherwise
        // ignored.
        if (eq == std::string::npos) fail(path, line, "expected key=value");
        // Keys are lowercased for matching. Values keep their case and comments, and each key
        // strips what it needs.
        std::string key = lower(trim(s.substr(0, eq)));
        std::string value = trim(s.substr(eq + 1));
        switch (section) {
        case Section::aircraft:
            // A later atc_id in [Aircraft] replaces an earlier one.
            if (key == "atc_id") config.atc_id = strip_quotes(without_comment(value));
            break;
        case Section::titles:
            // Only keys "window" followed by a number count, so "window03" is window 3; other keys
            // are passed over without a message.
            if (key.rfind("window", 0) == 0)
                if (auto n = parse_int(key.substr(6))) titles[*n] = without_comment(value);
            break;
        case Section::window:
            read_window_key(config, config.windows[*window], key, value, path, line);
            break;
        case Section::none:
        case Section::other:
            break;  // [Views], [Default View], [Color], ...: accepted, not used
        }
    }
    for (PanelWindow& w : config.windows) {
        // A title= key in the window's own section wins over [Window Titles]; virtual cockpits
        // take no titles from there.
        if (w.vcockpit || !w.title.empty()) continue;
        if (auto t = titles.find(w.number); t != titles.end()) w.title = t->second;
    }
    // The checks run after titles are applied, so their messages name windows by title.
    check_windows(config, path);
    return config;
}

std::optional<std::string> aircraft_cfg_atc_id(const std::string& text) {
    // Reads only the first atc_id of the [fltsim.0] section and never throws. A header without ']'
    // ends that section, and lines without '=' are passed over. Nothing comes back when the
    // section or the key is absent.
    std::istringstream in(text);
    std::string raw;
    bool in_fltsim0 = false;
    while (std::getline(in, raw)) {
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::string s = trim(raw);
        if (s.empty() || s[0] == ';' || s.rfind("//", 0) == 0) continue;
        if (s[0] == '[') {
            in_fltsim0 = s.back() == ']' && lower(trim(s.substr(1, s.size() - 2))) == "fltsim.0";
            continue;
        }
        auto eq = s.find('=');
        if (!in_fltsim0 || eq == std::string::npos) continue;
        if (lower(trim(s.substr(0, eq))) == "atc_id") return strip_quotes(without_comment(trim(s.substr(eq + 1))));
    }
    return std::nullopt;
}

std::string aircraft_cfg_path(const std::string& panel_path) {
    // Goes up from the panel file's folder, accepting '/' or '\' as a separator:
    // "plane/panel/panel.cfg" gives "plane/panel/../aircraft.cfg", and a bare "panel.cfg" gives
    // "./../aircraft.cfg".
    auto slash = panel_path.find_last_of("/\\");
    std::string dir = slash == std::string::npos ? std::string(".") : panel_path.substr(0, slash);
    if (dir.empty()) dir = "/";
    return dir + "/../aircraft.cfg";
}

PanelConfig read_panel_config(const std::string& path) {
    std::string error;
    auto text = read_input_text(path, InputKind::panel, &error);
    // An unreadable panel file throws, with the error text from read_input_text.
    if (!text) throw PanelConfigError("cannot read panel configuration " + error);
    PanelConfig config = parse_panel_config(*text, path);
    // The aircraft's identifier, as the simulator finds it; the panel's own
    // [Aircraft] section, the stand-in's, goes first.
    const std::string aircraft = aircraft_cfg_path(path);
    // aircraft.cfg is read only when the panel gives no atc_id and the file exists. A read failure
    // becomes a warning, not an error. A file without the key leaves atc_id empty.
    if (!config.atc_id && input_exists(aircraft)) {
        std::string why;
        if (auto cfg = read_input_text(aircraft, InputKind::panel, &why))
            config.atc_id = aircraft_cfg_atc_id(*cfg);
        else
            config.warnings.push_back("aircraft identifier not read: " + why);
    }
    return config;
}

}  // namespace host
