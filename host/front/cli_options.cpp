/*
 * Turns the words of a command line into a CliOptions record and then checks that record against a
 * per-command table. parse_cli_options reads each word from index 0 onward. It stores values in
 * fields, appends repeatable options to vectors, keeps any other word in positional, and records
 * every dash word in given. command_usage finds a command's entry in a static table.
 * check_command_options then refuses any recorded option or surplus positional word that the entry
 * lacks, so parsing has to come first. check_module_dirs validates the --modules folders on its
 * own.
 */
#include "host/front/cli_options.h"

#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <system_error>

#include "host/core/module.h"

namespace host {

namespace {

// Negative input is allowed only when lo is below zero, and the result is checked against lo..hi.
// For example, with the port range 0..65535, "70000" throws a message naming that range, while
// "0x1F90" passes if parse_whole_number accepts hex as the message says. The cast to int is exact
// because every hi passed here fits in an int.
int parse_int(const std::string& text, const std::string& option, long lo, long hi) {
    auto v = parse_whole_number(text, lo < 0);
    if (!v || *v < lo || *v > hi)
        throw CliError(option + " takes a whole number from " + std::to_string(lo) + " to " +
                       std::to_string(hi) + " (decimal, or 0x hex), not '" + text + "'");
    return int(*v);
}

// Splits at the first comma, and each side must lie within ±100000. For example, "10,-5" gives
// (10,-5).
std::pair<int, int> parse_point(const std::string& text, const std::string& option) {
    auto comma = text.find(',');
    if (comma == std::string::npos) throw CliError(option + " takes X,Y, not '" + text + "'");
    return std::make_pair(parse_int(text.substr(0, comma), option, -100000, 100000),
                          parse_int(text.substr(comma + 1), option, -100000, 100000));
}

// WxH: the virtual screen's size in pixels.
std::pair<int, int> parse_screen(const std::string& text, const std::string& option) {
    // Either 'x' or 'X' splits the text, so "800X600" gives (800,600), and each side must be
    // 1..4096.
    auto x = text.find_first_of("xX");
    if (x == std::string::npos) throw CliError(option + " takes WIDTHxHEIGHT in pixels, not '" + text + "'");
    return std::make_pair(parse_int(text.substr(0, x), option, 1, 4096), parse_int(text.substr(x + 1), option, 1, 4096));
}

}  // namespace

CliOptions parse_cli_options(int argc, char** argv) {
    CliOptions o;
    for (int i = 0; i < argc; ++i) {
        std::string a = argv[i];
        // Only option words are recorded here, because value() advances i past an option's value.
        // A lone "-" is not recorded and falls through to positional. A single-dash word like "-x"
        // is recorded and also kept as a positional, so check_command_options refuses it.
        if (a.rfind("-", 0) == 0 && a.size() > 1) o.given.push_back(a);
        // Takes the next word whatever it looks like, so "--at -5,3" works. If the option is the
        // last word, it throws instead of reading past argv.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw CliError(a + " needs a value");
            return argv[++i];
        };
        if (a == "--panel") {
            o.panel = value();
        } else if (a == "--modules") {
            o.module_dirs.push_back(value());
        } else if (a == "--set") {
            std::string error;
            auto assignment = parse_assignment(value(), &error);
            if (!assignment) throw CliError("--set: " + error);
            o.assignments.push_back(*assignment);
        } else if (a == "--frames") {
            o.frames = parse_int(value(), a, 0, 1000000);
        } else if (a == "--gauge") {
            o.gauge = value();
        } else if (a == "--at") {
            o.at = parse_point(value(), a);
        } else if (a == "--drag-to") {
            o.drag_to.push_back(parse_point(value(), a));
        } else if (a == "--right") {
            o.right = true;
        } else if (a == "--port") {
            o.port = parse_int(value(), a, 0, 65535);
        } else if (a == "--listen") {
            o.listen = value();
        } else if (a == "--flight") {
            o.flight = value();
        } else if (a == "--flightgear") {
            // An optional HOST:PORT: the next word when it is an address (a script's
            // file name after it stays the script).
            o.flightgear = std::string();
            // The address is optional. If the next word is not an address, flightgear stays as an
            // empty string, meaning the default, and that word is read as usual on the next pass.
            if (i + 1 < argc) {
                std::string next = argv[i + 1];
                bool address = !next.empty() && next[0] != '-' &&
                               (next == "localhost" || next.find(':') != std::string::npos ||
                                next.find_first_not_of("0123456789.") == std::string::npos);
                // A word with a slash is a file path, even with a colon in it, so "scripts/a:b"
                // stays the script.
                if (address && next.find('/') == std::string::npos) o.flightgear = argv[++i];
            }
        } else if (a == "--token-file") {
            o.token_file = value();
        } else if (a == "--rate") {
            o.rate = parse_int(value(), a, 1, 120);
        } else if (a == "--scale") {
            // Quarters from a quarter to four: what a screen's pixel ratio asks for.
            std::string v = value();
            int quarters = 0;
            // Matching is by exact text, so "1.0" or "0.50" is refused. For example, "1.5" maps to
            // 6 quarters, and 6 / 4.0 gives a scale of 1.5.
            if (v == "0.25") quarters = 1; else if (v == "0.5") quarters = 2; else if (v == "0.75") quarters = 3;
            else if (v == "1") quarters = 4; else if (v == "1.5") quarters = 6; else if (v == "2") quarters = 8;
            else if (v == "3") quarters = 12; else if (v == "4") quarters = 16;
            if (quarters == 0) throw CliError("--scale is one of 0.25, 0.5, 0.75, 1, 1.5, 2, 3, 4, not '" + v + "'");
            o.scale = quarters / 4.0;
        } else if (a == "--paused") {
            o.paused = true;
        } else if (a == "--edit") {
            o.edit = true;
        } else if (a == "--json") {
            o.json = true;
        } else if (a == "--night") {
            o.night = true;
        } else if (a == "--window") {
            o.window = parse_int(value(), a, 0, 1000000);
        } else if (a == "--screen") {
            o.screen = parse_screen(value(), a);
        } else if (a == "--texture") {
            o.texture = value();
        } else if (a == "--fail") {
            std::string v = value();
            // Without a colon, substr(0, npos) takes the whole word as the call and after stays 0.
            // For example, "open:3" gives the call "open" with after = 3.
            auto colon = v.find(':');
            FailOption f;
            f.call = v.substr(0, colon);
            if (colon != std::string::npos)
                f.after = uint32_t(parse_int(v.substr(colon + 1), "--fail CALL:N", 0, 1000000000));
            o.failures.push_back(f);
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "-o" || a == "--output") {
            o.output = value();
        } else if (a.rfind("--", 0) == 0) {
            throw CliError("unknown option " + a);
        } else {
            o.positional.push_back(a);
        }
    }
    // Options that are not cross-checked here are handled as follows: a repeated scalar option
    // keeps its last value, and a repeated vector option keeps every value in order.
    return o;
}

namespace {

// Options every command that loads something takes.
const char* const kPanelOptions[] = {"--panel", "--modules", "--set", "--frames", "--fail", "--screen"};

// Puts the loading options shared by all panel commands in front of a command's own options.
std::vector<std::string> with_panel(std::initializer_list<const char*> more) {
    std::vector<std::string> all(std::begin(kPanelOptions), std::end(kPanelOptions));
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

// The table is built once, on the first call. Each entry's last number is the most positional
// words the command accepts, for example 64 module names for handbook.
const std::vector<CommandUsage>& command_table() {
    static const std::vector<CommandUsage> table = {
        {"list", "list MODULE [--json] [--modules DIR]\n"
                 "  gauge<TAB>default width (mm), one per line, in list order\n",
         {"--json", "--modules", "--fail"}, 1},
        {"frame", "frame --panel FILE [--set TOKEN=VALUE ...] [--frames N]\n"
                  "  every element of every gauge as JSON after the frames\n",
         with_panel({}), 0},
        {"click", "click --panel FILE --gauge NAME[#I] --at X,Y [--right] [--drag-to X,Y ...] [--set ...]\n"
                  "  a click (or a press and a drag) and everything it changed\n",
         with_panel({"--gauge", "--at", "--right", "--drag-to"}), 0},
        {"tooltip", "tooltip --panel FILE --gauge NAME[#I] --at X,Y [--set ...]\n",
         with_panel({"--gauge", "--at"}), 0},
        {"render", "render --panel FILE [--window N | --texture NAME | --gauge NAME[#I]] [--set ...] [--frames N] [--night]\n"
                   "       [--scale S] [--screen WxH] -o OUT.png\n"
                   "       panel-host render --gauge Module!Gauge [--set ...] [--frames N] [--night] -o OUT.png\n",
         with_panel({"--gauge", "--window", "--texture", "--night", "--scale", "-o", "--output"}), 0},
        {"handbook", "handbook [MODULE ...] [--modules DIR] -o FILE.html\n"
                     "  every gauge of the modules (Korvane and Sollwick when none is named) as one page for\n"
                     "  panel designers: pictures, recommended and default size, a ready panel line, the\n"
                     "  variables read, the clickable areas with their tooltips and events\n",
         {"--modules", "-o", "--output", "--fail"}, 64},
        {"run", "run --panel FILE [--set ...] [--flightgear [HOST:PORT]] [SCRIPT]\n"
                "  commands from SCRIPT or standard input, one JSON answer line each:\n",
         with_panel({"--flightgear"}), 1},
        {"serve", "serve --panel FILE [--port N] [--listen ADDRESS [--token-file FILE]] [--flight FILE] [--paused]\n"
                  "      [--rate HZ] [--flightgear [HOST:PORT]] [--edit]\n"
                  "  the panel as a live page on http://127.0.0.1:N/ (8080); with --edit, its pages edit the\n"
                  "  panel and save its file\n"
                  "  --flightgear: FlightGear's flight drives the gauges (datagrams to PORT, 5700; its\n"
                  "  HTTP server on PORT+1 takes the key events)\n",
         with_panel({"--port", "--listen", "--token-file", "--flight", "--paused", "--rate", "--flightgear", "--edit"}), 0},
    };
    return table;
}

}  // namespace

// Looks up the name by exact match in the table. The returned pointer refers to the static table,
// so it stays valid.
const CommandUsage* command_usage(const std::string& command) {
    for (const CommandUsage& c : command_table())
        if (command == c.command) return &c;
    return nullptr;
}

void check_command_options(const CommandUsage& usage, const CliOptions& o) {
    for (const std::string& option : o.given) {
        // Help is accepted by every command, so "frame -h" reaches the usage text instead of an
        // error.
        if (option == "--help" || option == "-h") continue;
        bool taken = false;
        for (const std::string& t : usage.options) taken |= option == t;
        if (!taken) {
            std::string list;
            // The message lists all the options this command accepts, joined with commas.
            for (const std::string& t : usage.options) list += (list.empty() ? "" : ", ") + t;
            throw CliError(std::string(usage.command) + " does not take " + option + " (it takes " + list + ")");
        }
    }
    // Only the first surplus word is reported, at index words. For example, "frame x" has words =
    // 0 and reports 'x' with ": it takes options only".
    if (o.positional.size() > usage.words) {
        const std::string& extra = o.positional[usage.words];
        throw CliError(std::string(usage.command) + " does not take '" + extra + "'" +
                       (usage.words == 0 ? ": it takes options only" : ""));
    }
}

void check_module_dirs(const std::vector<std::string>& dirs) {
    namespace fs = std::filesystem;
    for (const std::string& dir : dirs) {
        std::error_code ec;
        // The error_code overload makes an unreadable or missing path return false, so it becomes
        // a CliError instead of a filesystem exception.
        if (!fs::is_directory(dir, ec)) throw CliError("--modules " + dir + ": no such folder");
        // The platform's own module suffix is derived from the extension that module_file_name
        // gives for any name.
        const std::string own_suffix = fs::path(module_file_name("x")).extension().string();
        bool gau = false, own = false;
        fs::directory_iterator it(dir, ec), end;
        // The scan ends quietly at the first iteration error or after 10000 entries, so a huge
        // folder is only partly inspected.
        for (int seen = 0; !ec && it != end && seen < 10000; it.increment(ec), ++seen) {
            const std::string ext = it->path().extension().string();
            gau |= ext == ".gau";
            own |= ext == own_suffix;
        }
        // Throws only when a .gau file was seen, no file had this platform's suffix, and that
        // suffix is not ".gau" itself. An empty folder passes.
        if (gau && !own && own_suffix != ".gau")
            throw CliError("--modules " + dir + " holds only .gau files, the shipped Windows i386 modules, which "
                           "this host does not load: it loads the modules built for this machine (" +
                           module_file_name("Korvane") + ", " + module_file_name("Sollwick") +
                           "; `make panel` puts them in build-release/modules, `make native` in build/modules). "
                           "The shipped .gau files run in the i386 runner, which loads them under qemu: "
                           "`make dist i386`, then `ctest --test-dir build -R i386_`");
    }
}

}  // namespace host
