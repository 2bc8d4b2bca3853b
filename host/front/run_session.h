// Scripted runs of one loaded panel: commands one per line, one JSON answer line
// per command (panel-host run, and the live page's clicks and drags).
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/front/json.h"
#include "host/files/script_lines.h"
#include "host/sim/stand_in_host.h"

namespace host {

class Renderer;
struct ListedEvents;

// A gauge named as "NAME" (the first instance) or "NAME#N" (the N-th, from 1,
// in panel order); null with `*error` when the panel has no such instance.
GaugeInstance* find_gauge_ref(Host& host, const std::string& ref, std::string* error);

// What one answer lists at most: key events, and elements that changed. An
// answer over either gives the count it left out ("events_left_out",
// "changes_left_out"), so that a command's memory and answer stay bounded
// however many frames it runs.
inline constexpr size_t kAnswerEventLimit = 10000;
inline constexpr size_t kAnswerElementLimit = 10000;

enum class Units { metric, british };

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

    // The operations behind the commands, typed, for a caller that holds their
    // arguments already (the live page). Each does what its command line does and
    // gives the same answer: "line" and "command" first, "error" (and a failed
    // session) when it cannot be done. A command line parses into these.
    Json frame(int line, int frames);
    Json click(int line, GaugeInstance& gauge, PIXPOINT at, bool right, int hold_frames = 0);
    Json drag(int line, GaugeInstance& gauge, PIXPOINT at, const std::vector<PIXPOINT>& path);
    Json press(int line, GaugeInstance& gauge, PIXPOINT at, bool right);
    Json move(int line, PIXPOINT at);
    Json release(int line);
    Json tooltip(int line, GaugeInstance& gauge, PIXPOINT at);
    // Without `to`, the units the dials show; with it, the units switch clicked
    // when they differ.
    Json units(int line, std::optional<Units> to);

    // The answer that refuses a line without running it (one too long to read).
    std::string refuse_line(const std::string& error, int line_number);
    // Whether any command so far answered with an error.
    bool failed() const { return failed_; }

    // The renderer the session draws with (render, and the live page).
    Renderer* renderer() { return renderer_.get(); }

private:
    struct Context;
    // The answer of one command or operation: "line", "command", what `op`
    // adds, and the problems the host reported meanwhile; "error" when it throws.
    Json answer(int line, const std::string& command, const std::function<void(Context&)>& op);
    void name_gauge(Context& c, const GaugeInstance& gauge);
    void op_frame(Context& c, int frames);
    void op_click(Context& c, GaugeInstance& g, PIXPOINT at, bool right, int hold);
    void op_drag(Context& c, GaugeInstance& g, PIXPOINT at, const std::vector<PIXPOINT>& path);
    void op_press(Context& c, GaugeInstance& g, PIXPOINT at, bool right);
    void op_move(Context& c, PIXPOINT at);
    void op_tooltip(Context& c, GaugeInstance& g, PIXPOINT at);
    void op_units(Context& c, std::optional<Units> to);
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
    void mouse_answer(Context& c, const Before& before, bool hit, const ListedEvents& events);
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

// Reads commands from `in` to its end, writing each answer line to `out`; a
// line over kScriptLineLimit is answered with an error and skipped. Returns 0,
// or 1 when a command failed; `*bytes_read` is what was taken from `in`.
int run_script(RunSession& session, std::istream& in, std::ostream& out, uint64_t* bytes_read = nullptr);

// The commands a script may use, for usage texts.
extern const char* const kRunCommandsHelp;

}  // namespace host
