// panel-host serve: the panel as a live page in the browser. One page and a few
// fixed request paths, nothing read from disk after start; the clicks, drags
// and tooltips of the page go through a RunSession exactly as `run` sends them.
#pragma once

#include <iosfwd>
#include <string>

#include "host/sim/stand_in_host.h"

namespace host {

struct ServeOptions {
    std::string listen = "127.0.0.1";  // only this machine unless widened
    int port = 8080;                   // 0: any free port
    std::string flight;                // the demo flight's profile file
    bool paused = false;               // the clock stands until the page's demo runs
};

// Serves until the process is stopped; prints "serving http://ADDRESS:PORT/"
// to `out` once listening. Returns non-zero when the port cannot be bound or
// the flight profile cannot be read.
int serve_panel(Host& host, const ServeOptions& options, std::ostream& out, std::ostream& err);

}  // namespace host
