// Command-line options of panel-host.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "host/core/variables.h"

namespace host {

class CliError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// --fail CALL[:N]: the stand-in platform's CALL fails, every time or after N
// calls that succeed.
struct FailOption {
    std::string call;
    uint32_t after = 0;
};

struct CliOptions {
    std::string panel;
    std::vector<std::string> module_dirs;
    std::vector<Assignment> assignments;
    int frames = 1;
    std::string gauge;
    std::optional<std::pair<int, int>> at;
    bool right = false;
    std::vector<std::pair<int, int>> drag_to;  // click: drag steps after the press, in order
    bool night = false;
    bool json = false;  // list: a JSON array
    std::optional<int> port;  // serve
    std::string listen;       // serve: the address to listen on
    std::string flight;       // serve: the demo flight's profile
    bool paused = false;      // serve: the clock stands
    bool edit = false;        // serve: the pages may edit the panel file
    std::string token_file;   // serve: the secret a page beyond the loopback must show
    std::optional<int> rate;  // serve: gauge updates per second (the simulator's 18)
    std::optional<std::string> flightgear;  // serve, run: FlightGear's HOST:PORT ("" for the default)
    std::optional<double> scale;  // render: picture pixels per panel pixel
    std::optional<int> window;
    std::string texture;  // render: a texture of the virtual cockpit, by name
    std::optional<std::pair<int, int>> screen;  // the virtual screen's size, WxH
    std::string output;
    std::vector<FailOption> failures;
    std::vector<std::string> positional;
    bool help = false;                // --help: the command's usage
    std::vector<std::string> given;   // every option as written, in order
};

// Throws CliError with a clear message for unknown or malformed options.
CliOptions parse_cli_options(int argc, char** argv);

// What one command takes: its usage lines, its options, and how many words
// (MODULE, SCRIPT) besides them.
struct CommandUsage {
    const char* command;
    const char* usage;  // lines after "usage: panel-host "
    std::vector<std::string> options;
    size_t words;
};
// The command's entry, or null for a command panel-host does not have.
const CommandUsage* command_usage(const std::string& command);
// Throws CliError naming the first option (or word) given that the command does
// not take, as an unknown command is refused.
void check_command_options(const CommandUsage& usage, const CliOptions& o);

// Throws CliError for a --modules DIR that is not a folder, and for a folder
// holding only .gau files (the shipped Windows i386 modules, which this host does
// not load), saying what this host loads and how the shipped files are run.
void check_module_dirs(const std::vector<std::string>& dirs);

}  // namespace host
