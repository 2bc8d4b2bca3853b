// panel-host serve: the panel as a live page in the browser. One page and a few
// fixed request paths, nothing read from disk after start; the clicks, drags
// and tooltips of the page go through a RunSession exactly as `run` sends them.
// Each page holds one WebSocket over which the server pushes what changed in
// its picture since the last one it sent.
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
    std::string token_file;            // beyond the loopback: the secret pages show (made at start without)
    int rate = 18;                     // gauge updates per second
    bool edit = false;                 // the pages may edit the panel and save its file
};

// Serves until the process is stopped; prints "serving http://ADDRESS:PORT/"
// (with "?token=..." beyond the loopback) to `out` once listening. Returns
// non-zero when the port cannot be bound (another server on it, say), the token
// file cannot be read or the flight profile cannot be read.
int serve_panel(Host& host, const ServeOptions& options, std::ostream& out, std::ostream& err);

}  // namespace host
