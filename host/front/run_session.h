// Scripted runs of one loaded panel: commands one per line, one JSON answer line
// per command (panel-host run, and the live page's clicks and drags).
#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/sim/stand_in_host.h"

namespace host {

class Renderer;

// A gauge named as "NAME" (the first instance) or "NAME#N" (the N-th, from 1,
// in panel order); null with `*error` when the panel has no such instance.
GaugeInstance* find_gauge_ref(Host& host, const std::string& ref, std::string* error);

// The words of a command line: blanks separate them, "double quotes" keep blanks
// inside one word. Null with `*error` for an unclosed quote.
std::optional<std::vector<std::string>> split_command_line(const std::string& line,
                                                           std::string* error);

class RunSession {
public:
    // The host holds an installed panel; the session drives it from here on.
    explicit RunSession(Host& host);
    ~RunSession();
    RunSession(const RunSession&) = delete;
    RunSession& operator=(const RunSession&) = delete;

    // One command line; its answer (one line of JSON without the newline), or
    // nothing for a blank line or a comment (first non-blank character '#').
    std::optional<std::string> execute(const std::string& line, int line_number);
    // Whether any command so far answered with an error.
    bool failed() const { return failed_; }

    // The renderer the session draws with (render, and the live page).
    Renderer* renderer() { return renderer_.get(); }

private:
    struct Context;
    void cmd_set(Context& c);
    void cmd_frame(Context& c);
    void cmd_click(Context& c);
    void cmd_drag(Context& c);
    void cmd_press(Context& c);
    void cmd_move(Context& c);
    void cmd_release(Context& c);
    // The answer of a command that worked the mouse: events, variables, cockpit
    // and every element that changed since the state taken before it.
    struct Before;
    void mouse_answer(Context& c, const Before& before, const ClickResult& r);
    void cmd_tooltip(Context& c);
    void cmd_render(Context& c);
    void cmd_events(Context& c);
    void cmd_vars(Context& c);
    void cmd_units(Context& c);
    void cmd_state(Context& c);
    void cmd_list(Context& c);

    Host& host_;
    std::unique_ptr<Renderer> renderer_;
    uint64_t events_seen_ = 0;  // the first 'events' shows the panel's loading too
    size_t problems_seen_ = 0;
    bool failed_ = false;
};

// Reads commands from `in` to its end, writing each answer line to `out`.
// Returns 0, or 1 when a command failed.
int run_script(RunSession& session, std::istream& in, std::ostream& out);

// The commands a script may use, for usage texts.
extern const char* const kRunCommandsHelp;

}  // namespace host
