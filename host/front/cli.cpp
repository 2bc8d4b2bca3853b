// panel-host: the stand-in host on the command line.
//
//   panel-host list MODULE
//   panel-host frame   --panel FILE [--set TOKEN=VALUE ...] [--set ATC_ID=TEXT] [--frames N]
//   panel-host click   --panel FILE --gauge NAME --at X,Y [--right] [--set ...]
//   panel-host click   --panel FILE --gauge NAME --at X,Y --drag-to X,Y [--drag-to X,Y ...] [--set ...]
//   panel-host tooltip --panel FILE --gauge NAME --at X,Y [--set ...]
//   panel-host render  --panel FILE [--window N | --texture NAME | --gauge NAME] [--set ...] [--frames N] [--night] -o OUT.png
//   panel-host render  --gauge Module!Gauge [--set ...] [--frames N] [--night] -o OUT.png
//   panel-host handbook [MODULE ...] -o FILE.html
//   panel-host run     --panel FILE [--set ...] [SCRIPT]
//   panel-host serve   --panel FILE [--port N] [--listen ADDRESS] [--flight FILE] [--paused]
//
// Common options: --modules DIR (where modules named in the panel are found; the
// panel's own directory and the build's module directory are searched too),
// --fail CALL[:N] (the stand-in platform's CALL fails, after N calls that succeed).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/front/cli_options.h"
#include "host/sim/stand_in_host.h"
#include "host/files/input_file.h"
#include "host/front/json.h"
#include "host/front/json_views.h"
#include "host/front/run_session.h"
#if defined(HOST_HAS_FLIGHTGEAR)
#include "host/sim/flightgear_world.h"
#endif
#if defined(HOST_HAS_STAND_IN)
#include "platform/stand_in.h"
#endif
#if defined(HOST_HAS_RENDER)
#include "host/front/handbook.h"
#include "host/render/render.h"
#endif
#if defined(HOST_HAS_SERVE)
#include "host/front/serve.h"
#endif

#ifndef DEFAULT_MODULE_DIR
#define DEFAULT_MODULE_DIR "."
#endif

namespace {

const char* const kUsage =
    "usage: panel-host COMMAND ...\n"
    "  list MODULE [--json]            gauge<TAB>default width (mm), one per line, in list order\n"
    "  frame   --panel FILE [--set TOKEN=VALUE ...] [--frames N]\n"
    "  click   --panel FILE --gauge NAME[#I] --at X,Y [--right] [--drag-to X,Y ...]\n"
    "  tooltip --panel FILE --gauge NAME[#I] --at X,Y\n"
    "  render  --panel FILE [--window N | --texture NAME | --gauge NAME[#I]] [--night] [--scale S] -o OUT.png\n"
    "  render  --gauge Module!Gauge [--set ...] [--night] -o OUT.png\n"
    "  handbook [MODULE ...] -o FILE.html   every gauge of the modules (Korvane, Sollwick) as one page\n"
    "  serve   --panel FILE [--port N] [--listen ADDRESS [--token-file FILE]] [--flight FILE] [--paused] [--rate HZ] [--edit]\n"
    "          the panel as a live page on http://127.0.0.1:N/ (8080)\n"
    "  run     --panel FILE [--set ...] [SCRIPT]   commands from SCRIPT or standard input:\n"
    "%s"
    "panel-host COMMAND --help prints that command's usage; an option it does not take is refused.\n"
    "Common: --modules DIR, --set TOKEN=VALUE (integer tokens take 0x hex; ATC_ID=TEXT),\n"
    "--screen WxH (the screen the windows are placed on; the main window's size),\n"
    "--frames N (1). NAME#I is the I-th instance of the gauge, from 1, in panel order.\n"
    "Points X,Y are gauge pixels at the gauge's native size, from its top-left corner.\n"
    "JSON: elements count from 1 in draw order; a needle's \"angle\" is degrees clockwise\n"
    "from the direction its bitmap is drawn in, \"value\" what its callback returned (or\n"
    "the source); icons give \"image\" (-1 none); moving images \"fraction_x/y\" 0..1;\n"
    "sprites \"rotation\" as returned; events are \"0x\" hex ids with decimal values;\n"
    "tokens are decimal keys; numbers that are not finite are null.\n";

void print_usage(std::FILE* to) { std::fprintf(to, kUsage, host::kRunCommandsHelp); }

// panel-host COMMAND --help: that command's usage alone.
void print_command_usage(const host::CommandUsage& usage, std::FILE* to) {
    std::fputs("usage: panel-host ", to);
    std::fputs(usage.usage, to);
    if (std::strcmp(usage.command, "run") == 0) std::fputs(host::kRunCommandsHelp, to);
    if (std::strcmp(usage.command, "list") != 0 && std::strcmp(usage.command, "handbook") != 0)
        std::fputs("Common: --modules DIR, --set TOKEN=VALUE, --frames N (1), --fail CALL[:N].\n", to);
}

using host::CliError;
using host::CliOptions;
using host::Json;
using host::problems_json;

void add_default_module_dirs(host::Host& h, const CliOptions& o) {
    host::check_module_dirs(o.module_dirs);
    for (const std::string& d : o.module_dirs) h.add_module_dir(d);
    if (!o.panel.empty()) {
        auto slash = o.panel.find_last_of("/\\");
        h.add_module_dir(slash == std::string::npos ? "." : o.panel.substr(0, slash));
    }
    h.add_module_dir(DEFAULT_MODULE_DIR);
}

void warn(const std::string& text) { std::cerr << "panel-host: warning: " << host::printable(text) << '\n'; }

// --set: tokens, and ATC_ID (over the panel's [Aircraft] atc_id).
void apply_assignments(host::Host& h, const CliOptions& o) {
    for (const auto& a : o.assignments) {
        if (a.atc_id)
            h.set_atc_id(a.value);
        else if (auto err = h.vars().set_from_text(a.token, a.value))
            throw CliError(*err);
    }
}

// After the frames: a token set on the command line that nothing read is most
// likely a typing error.
void warn_unread_tokens(host::Host& h, const CliOptions& o) {
    if (o.frames == 0) return;
    for (const auto& a : o.assignments)
        if (!a.atc_id && !h.token_is_read(a.token))
            warn("--set " + std::to_string(a.token) + "=" + a.value +
                 ": no gauge and no host model has read token " + std::to_string(a.token));
}

// --fail CALL[:N]: the stand-in platform's call fails from the N+1st on.
void apply_failures(const CliOptions& o) {
    for (const host::FailOption& f : o.failures) {
#if defined(HOST_HAS_STAND_IN)
        std::string known;
        bool found = false;
        for (uint32_t c = 0; c < STAND_IN_CALL_KINDS; ++c) {
            const char* name = stand_in_call_name(STAND_IN_CALL(c));
            known += std::string(c == 0 ? "" : ", ") + name;
            if (f.call == name) {
                stand_in_fail(STAND_IN_CALL(c), f.after, UINT32_MAX, DSERR_NODRIVER);
                found = true;
            }
        }
        if (!found) throw CliError("--fail: unknown call '" + f.call + "' (one of " + known + ")");
#else
        throw CliError("--fail: this host calls the real platform (" + f.call + " cannot fail on demand)");
#endif
    }
}

// Loads the panel, applies --set, installs every gauge and runs the frames.
void start_panel(host::Host& h, const CliOptions& o) {
    if (o.panel.empty()) throw CliError("--panel FILE is required");
    add_default_module_dirs(h, o);
    auto config = host::read_panel_config(o.panel);
    if (o.screen) h.set_screen(o.screen->first, o.screen->second);
    h.load_panel(config);
    apply_assignments(h, o);
    h.install_all();
    for (int i = 0; i < o.frames; ++i) h.frame();
    warn_unread_tokens(h, o);
}

// The host in the stand-in world, or with --flightgear in FlightGear's: `paced`
// makes each gauge update wait for its time (a script's frames are then real
// time, as FlightGear's flight is).
std::unique_ptr<host::Host> make_host(const CliOptions& o, bool paced) {
    if (!o.flightgear) return std::make_unique<host::Host>();
#if defined(HOST_HAS_FLIGHTGEAR)
    host::FlightGearOptions fg;
    try {
        fg = host::parse_flightgear_address(*o.flightgear);
    } catch (const std::invalid_argument& e) {
        throw CliError(std::string("--flightgear: ") + e.what());
    }
    fg.paced = paced;
    try {
        return std::make_unique<host::Host>([&](host::Variables& vars) {
            return std::make_unique<host::FlightGearWorld>(vars, fg, std::cerr);
        });
    } catch (const host::FlightGearError& e) {
        throw CliError(e.what());
    }
#else
    (void)paced;
    throw CliError("--flightgear: this panel-host was built without FlightGear (Boost is missing)");
#endif
}

host::GaugeInstance& chosen_gauge(host::Host& h, const CliOptions& o) {
    if (o.gauge.empty()) throw CliError("--gauge NAME is required");
    if (!o.at) throw CliError("--at X,Y is required");
    std::string error;
    host::GaugeInstance* g = host::find_gauge_ref(h, o.gauge, &error);
    if (g == nullptr) throw CliError(error);
    return *g;
}

int cmd_list(const CliOptions& o) {
    if (o.positional.size() != 1) throw CliError("list takes one MODULE (a name or a file)");
    host::Host h;
    add_default_module_dirs(h, o);
    std::string error;
    host::LoadedModule* m = h.load_module_file(o.positional[0], &error);
    if (m == nullptr) throw CliError(error);
    // One gauge per line, name and default width (mm) separated by a tab (names may
    // hold blanks), or a JSON array with --json.
    Json list = Json::array();
    for (GAUGEHDR* g : m->gauges()) {
        std::string name = g->gauge_name ? g->gauge_name : "";
        if (!o.json) {
            std::cout << host::printable(name) << '\t' << g->size_x_mm << '\n';
            continue;
        }
        Json j = Json::object();
        j["gauge"] = Json(name);
        j["width_mm"] = Json(double(g->size_x_mm));
        list.push_back(j);
    }
    if (o.json) std::cout << host::json_text(list) << '\n';
    return 0;
}

int cmd_frame(const CliOptions& o) {
    host::Host h;
    start_panel(h, o);
    Json out = Json::object();
    Json gauges = Json::array();
    for (const auto& g : h.instances()) gauges.push_back(host::gauge_json(h, *g));
    out["gauges"] = gauges;
    out["modules"] = host::modules_json(h);
    out["problems"] = problems_json(h.problems());
    std::cout << host::json_text(out) << '\n';
    return 0;
}

int cmd_click(const CliOptions& o) {
    host::Host h;
    start_panel(h, o);
    host::GaugeInstance& g = chosen_gauge(h, o);
    auto vars_before = h.vars().all();
    auto elements_before = g.elements;
    const host::Cockpit cockpit_before = h.model().cockpit();
    std::vector<std::vector<host::ElementState>> others_before;
    for (const auto& each : h.instances()) others_before.push_back(each->elements);
    uint32_t flags = o.right ? MOUSE_RIGHTSINGLE : MOUSE_LEFTSINGLE;
    host::ClickResult r;
    if (!o.drag_to.empty()) {
        // A left-button press at --at, then the drag through each --drag-to point.
        if (o.right) throw CliError("--drag-to drags with the left button; leave out --right");
        std::vector<PIXPOINT> path;
        for (const auto& [x, y] : o.drag_to) path.push_back({x, y});
        r = h.drag(g, o.at->first, o.at->second, path);
    } else {
        r = h.click(g, o.at->first, o.at->second, flags);
    }
    // The next update shows the click's effect; the clock stays where it was.
    for (const auto& each : h.instances()) h.update(*each);

    Json out = Json::object();
    out["gauge"] = Json(g.name());
    out["hit"] = Json(r.hit);
    out["events"] = host::events_json(r.events);
    out["variables"] = host::changed_variables(vars_before, h.vars());
    out["cockpit"] = host::cockpit_changes(cockpit_before, h.model().cockpit());
    Json elements = Json::array();
    for (size_t i = 0; i < g.elements.size(); ++i) {
        Json now = host::element_json(g.elements[i], i);
        if (host::json_text(host::element_json(elements_before[i], i)) != host::json_text(now)) elements.push_back(now);
    }
    out["elements"] = elements;
    // The other gauges that the click changed, such as an indicator following a
    // radio through the host's variables.
    Json others = Json::array();
    for (size_t k = 0; k < h.instances().size(); ++k) {
        const host::GaugeInstance& other = *h.instances()[k];
        if (&other == &g) continue;
        Json changed_elements = Json::array();
        for (size_t i = 0; i < other.elements.size(); ++i) {
            Json now = host::element_json(other.elements[i], i);
            if (host::json_text(host::element_json(others_before[k][i], i)) != host::json_text(now)) changed_elements.push_back(now);
        }
        if (changed_elements.empty()) continue;
        Json entry = Json::object();
        entry["gauge"] = Json(other.name());
        entry["elements"] = changed_elements;
        others.push_back(entry);
    }
    out["other_gauges"] = others;
    // The tooltip at the clicked point, as the pilot reads it after the click.
    auto tip = h.tooltip(g, o.at->first, o.at->second);
    out["tooltip"] = Json(tip.value_or(""));
    out["problems"] = host::problems_json(h.problems());
    out["instance"] = Json(double(h.instance_index(g) + 1));
    std::cout << host::json_text(out) << '\n';
    return 0;
}

int cmd_tooltip(const CliOptions& o) {
    host::Host h;
    start_panel(h, o);
    host::GaugeInstance& g = chosen_gauge(h, o);
    auto text = h.tooltip(g, o.at->first, o.at->second);
    if (!text) {
        std::cout << '\n';
        return 0;
    }
    std::cout << host::printable(*text) << '\n';
    return 0;
}

// Commands from SCRIPT (or standard input) on one loaded panel, one JSON answer
// line each; the exit status is 1 when a command failed.
int cmd_run(const CliOptions& o) {
    if (o.positional.size() > 1) throw CliError("run takes at most one SCRIPT");
    std::unique_ptr<host::Host> owned = make_host(o, true);
    host::Host& h = *owned;
    start_panel(h, o);
    host::RunSession session(h);
    if (o.positional.empty()) return host::run_script(session, std::cin, std::cout);
    // Read as every other input file: a regular file within its limit.
    std::string error;
    auto text = host::read_input_text(o.positional[0], host::InputKind::run_script, &error);
    if (!text) throw CliError("cannot read the script " + error);
    std::istringstream script(std::move(*text));
    return host::run_script(session, script, std::cout);
}

#if defined(HOST_HAS_SERVE)
// The panel as a live page: panel-host serve --panel FILE [--port N] [--listen ADDRESS] [--flight FILE] [--paused]
int cmd_serve(const CliOptions& o) {
    host::ServeOptions serve;
    if (o.port) serve.port = *o.port;
    if (!o.listen.empty()) serve.listen = o.listen;
    serve.flight = o.flight;
    serve.paused = o.paused;
    serve.edit = o.edit;
    serve.token_file = o.token_file;
    if (o.rate) serve.rate = *o.rate;
    if (o.flightgear && !o.flight.empty()) throw CliError("--flight and --flightgear: the gauges follow one of them");
    std::unique_ptr<host::Host> owned = make_host(o, false);
    host::Host& h = *owned;
    start_panel(h, o);
    // What loading found (an absent module, a missing bitmap), as render says it.
    for (const std::string& p : h.problems()) std::cerr << "panel-host: problem: " << host::printable(p) << '\n';
    return host::serve_panel(h, serve, std::cout, std::cerr);
}
#endif

#if defined(HOST_HAS_RENDER)
// Draws the panel (every visible window, or --window N), or with --gauge
// Module!Gauge one gauge at its native size, after the frames, into -o OUT.png.
// Problems found while drawing go to standard error; the picture is written all the same.
int cmd_render(const CliOptions& o) {
    if (o.output.empty()) throw CliError("-o OUT.png is required");
    host::Host h;
    host::Renderer renderer(h);
    renderer.set_night(o.night);
    if (o.scale) renderer.set_scale(*o.scale);
    host::Surface own;
    cairo_surface_t* picture = nullptr;
    if (!o.panel.empty()) {
        start_panel(h, o);
        if (!o.gauge.empty()) {
            std::string name = o.gauge.substr(o.gauge.find('!') + 1);
            std::string error;
            host::GaugeInstance* g = host::find_gauge_ref(h, name, &error);
            if (g == nullptr) throw CliError(error);
            picture = renderer.gauge_picture(*g);
        } else if (!o.texture.empty()) {
            // A texture of the virtual cockpit, named with or without its "$".
            auto bare = [](const std::string& t) { return t.empty() || t[0] != '$' ? t : t.substr(1); };
            std::optional<int> number;
            std::string known;
            for (const host::PanelWindow& w : h.panel().windows) {
                if (!w.vcockpit) continue;
                known += (known.empty() ? "" : ", ") + w.texture;
                if (bare(w.texture) == bare(o.texture)) number = w.number;
            }
            if (!number)
                throw CliError("the panel has no texture '" + o.texture + "'" +
                               (known.empty() ? std::string(" (it has no [VcockpitNN] section)") : " (it has " + known + ")"));
            if (auto refused = renderer.over_budget(number)) throw host::PanelConfigError(*refused);
            own = renderer.panel_picture(number);
            picture = own.get();
        } else {
            if (o.window) {
                bool known = false;
                for (const host::PanelWindow& w : h.panel().windows) known |= w.number == *o.window;
                if (!known) throw CliError("the panel has no window " + std::to_string(*o.window));
            } else if (h.panel().main_window() == nullptr) {
                throw CliError(h.panel().windows.empty() ? "the panel has no windows"
                                                         : "the panel has no windows, only textures (--texture NAME)");
            }
            if (auto refused = renderer.over_budget(o.window)) throw host::PanelConfigError(*refused);
            own = renderer.panel_picture(o.window);
            picture = own.get();
        }
    } else {
        auto bang = o.gauge.find('!');
        if (o.gauge.empty() || bang == std::string::npos || bang == 0 || bang + 1 == o.gauge.size())
            throw CliError("render needs --panel FILE or --gauge Module!Gauge");
        add_default_module_dirs(h, o);
        apply_assignments(h, o);
        std::string error;
        // The module is the user's own choice here: a path to its file is allowed.
        host::LoadedModule* m = h.load_module_file(o.gauge.substr(0, bang), &error);
        host::GaugeInstance* g =
            m ? h.add_gauge(m->name(), o.gauge.substr(bang + 1), host::GaugeLine{}, 0, &error) : nullptr;
        if (g == nullptr) throw CliError(error);
        h.install_all();
        for (int i = 0; i < o.frames; ++i) h.frame();
        warn_unread_tokens(h, o);
        picture = renderer.gauge_picture(*g);
    }
    for (const std::string& p : h.problems()) std::cerr << "panel-host: problem: " << host::printable(p) << '\n';
    // Which files the gauges came from, so that a designer sees which build was drawn.
    for (const auto& m : h.modules()) std::cout << "module " << host::printable(m->name()) << ": " << host::printable(m->path()) << '\n';
    std::string error;
    if (!host::write_png(picture, o.output, &error)) throw CliError(error);
    return 0;
}
#endif

}  // namespace

int main(int argc, char** argv) {
#if defined(HOST_HAS_STAND_IN)
    // The simulator's main window, which the click sounds look for by class.
    stand_in_add_window("FS98MAIN");
#endif
    static const std::map<std::string, int (*)(const CliOptions&)> commands = {
        {"list", cmd_list},
        {"frame", cmd_frame},
        {"click", cmd_click},
        {"tooltip", cmd_tooltip},
        {"run", cmd_run},
#if defined(HOST_HAS_SERVE)
        {"serve", cmd_serve},
#endif
#if defined(HOST_HAS_RENDER)
        {"render", cmd_render},
        {"handbook", [](const CliOptions& o) { return host::handbook_command(o, DEFAULT_MODULE_DIR); }},
#endif
    };
    if (argc < 2) {
        std::fputs("panel-host: ", stderr);
        print_usage(stderr);
        return 2;
    }
    if (std::strcmp(argv[1], "help") == 0 || std::strcmp(argv[1], "--help") == 0) {
        print_usage(stdout);
        return 0;
    }
    try {
        auto it = commands.find(argv[1]);
        if (it == commands.end()) throw CliError(std::string("unknown command '") + argv[1] + "'");
        CliOptions o = host::parse_cli_options(argc - 2, argv + 2);
        const host::CommandUsage* usage = host::command_usage(argv[1]);
        if (usage != nullptr && o.help) {
            print_command_usage(*usage, stdout);
            return 0;
        }
        if (usage != nullptr) host::check_command_options(*usage, o);
        apply_failures(o);
        return it->second(o);
    } catch (const CliError& e) {
        std::cerr << "panel-host: " << host::printable(e.what()) << '\n';
        return 2;
    } catch (const host::PanelConfigError& e) {
        std::cerr << "panel-host: " << host::printable(e.what()) << '\n';
        return 1;
    } catch (const std::bad_alloc&) {
        std::cerr << "panel-host: out of memory\n";
        return 3;
    } catch (const std::exception& e) {
        // Nothing should arrive here; if something does, it is said, not an abort.
        std::cerr << "panel-host: internal error: " << host::printable(e.what()) << '\n';
        return 3;
    }
}
