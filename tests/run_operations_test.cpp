// The typed operations of a scripted run (what the live page calls) against the
// command lines they stand for: the same steps on the same panel give the same
// answers, line numbers, errors and failed state included.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/files/panel_config.h"
#include "host/front/run_session.h"
#include "host/sim/stand_in_host.h"

namespace {

// Pairs a script line with the typed call that should give the same answer; `op` gets the session,
// the host it runs on and the 1-based line number that `execute` would be given.
struct Step {
    std::string line;                                                 // as a script writes it
    std::function<host::Json(host::RunSession&, host::Host&, int)> op;  // the same, typed
};

// Looks the instance up on the host of the current run, so each run's typed steps reach that run's
// own gauges.
host::GaugeInstance& gauge(host::Host& h, const char* name) {
    host::GaugeInstance* g = h.find_instance(name);
    // A missing gauge throws with its name, so the test stops with the name instead of
    // dereferencing null.
    if (g == nullptr) throw std::runtime_error(std::string("no ") + name);
    return *g;
}

// Every answer of the steps, one fresh panel per run; `typed` picks the operations.
std::vector<std::string> answers(const std::vector<Step>& steps, bool typed, bool* failed) {
    // A fresh host and panel on every call, so the typed run cannot see state left by the
    // command-line run.
    host::Host h;
    h.add_module_dir(MODULE_DIR);
    h.load_panel(host::read_panel_config(std::string(SOURCE_DIR) + "/examples/panel.cfg"));
    h.install_all();
    host::RunSession session(h);
    std::vector<std::string> out;
    int line = 0;
    for (const Step& s : steps) {
        ++line;
        // A step that gives no answer still takes a slot as "(no answer)", so answers of both runs
        // stay at the same indices.
        if (typed)
            out.push_back(host::json_text(s.op(session, h, line)));
        else
            out.push_back(session.execute(s.line, line).value_or("(no answer)"));
    }
    *failed = session.failed();
    // `*failed` is read only after the last step, so it holds whatever failure any step left.
    return out;
}

TEST(RunOperations, AnswerAsTheirCommandLines) {
    using host::Host;
    using host::RunSession;
    using host::Units;
    // The order matters: step 12 moves after the release at step 11 with no button down, which is
    // the one expected error and what marks both runs failed.
    const std::vector<Step> steps = {
        {"units", [](RunSession& s, Host&, int n) { return s.units(n, std::nullopt); }},
        {"units british", [](RunSession& s, Host&, int n) { return s.units(n, Units::british); }},
        {"units british", [](RunSession& s, Host&, int n) { return s.units(n, Units::british); }},
        {"tooltip Airspeed 150,200",
         [](RunSession& s, Host& h, int n) { return s.tooltip(n, gauge(h, "Airspeed"), {150, 200}); }},
        {"tooltip Airspeed -5,-5",
         [](RunSession& s, Host& h, int n) { return s.tooltip(n, gauge(h, "Airspeed"), {-5, -5}); }},
        {"press Starter_Knob 29,24",
         [](RunSession& s, Host& h, int n) { return s.press(n, gauge(h, "Starter_Knob"), {29, 24}, false); }},
        {"frame 2", [](RunSession& s, Host&, int n) { return s.frame(n, 2); }},
        {"release", [](RunSession& s, Host&, int n) { return s.release(n); }},
        {"press Throttle_Quadrant 48,94",
         [](RunSession& s, Host& h, int n) { return s.press(n, gauge(h, "Throttle_Quadrant"), {48, 94}, false); }},
        {"move 48,50", [](RunSession& s, Host&, int n) { return s.move(n, {48, 50}); }},
        {"move 48,-30", [](RunSession& s, Host&, int n) { return s.move(n, {48, -30}); }},
        {"release", [](RunSession& s, Host&, int n) { return s.release(n); }},
        {"move 48,50", [](RunSession& s, Host&, int n) { return s.move(n, {48, 50}); }},  // nothing held
        {"click Magneto 2 20,30 right",
         [](RunSession& s, Host& h, int n) { return s.click(n, gauge(h, "Magneto 2"), {20, 30}, true); }},
        {"click Starter_Knob 29,24 hold 3",
         [](RunSession& s, Host& h, int n) { return s.click(n, gauge(h, "Starter_Knob"), {29, 24}, false, 3); }},
        {"drag Throttle_Quadrant 48,94 48,50 48,-30",
         [](RunSession& s, Host& h, int n) {
             // The start point comes first, then the points the pointer moves through, as in the
             // command line's X,Y X,Y X,Y.
             return s.drag(n, gauge(h, "Throttle_Quadrant"), {48, 94}, {{48, 50}, {48, -30}});
         }},
        {"units metric", [](RunSession& s, Host&, int n) { return s.units(n, Units::metric); }},
    };
    bool lines_failed = false, typed_failed = false;
    const std::vector<std::string> by_line = answers(steps, false, &lines_failed);
    const std::vector<std::string> by_op = answers(steps, true, &typed_failed);
    ASSERT_EQ(by_line.size(), steps.size());
    // Each answer must match text for text; a mismatch prints the script line it came from.
    for (size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(by_op[i], by_line[i]) << steps[i].line;
    // The steps did something: units switched, a tooltip, events, and the one error.
    EXPECT_NE(by_line[1].find("\"units\":\"british\",\"switched\":true"), std::string::npos) << by_line[1];
    // The same request again while already british answers `switched:false`.
    EXPECT_NE(by_line[2].find("\"switched\":false"), std::string::npos) << by_line[2];
    EXPECT_NE(by_line[3].find("\"tooltip\":\"Airspeed indicator (knots)\""), std::string::npos) << by_line[3];
    // Index 10 is the second move of the held throttle, to 48,-30.
    EXPECT_NE(by_line[10].find("\"variables\":{\"558\":1}"), std::string::npos) << by_line[10];
    EXPECT_EQ(by_line[12], "{\"line\":13,\"command\":\"move\",\"error\":\"move: no button is down (press first)\"}");
    EXPECT_TRUE(lines_failed);
    EXPECT_TRUE(typed_failed);
}

// -1 and 1000001 lie just outside 0..1000000 on either side; each must answer with the error.
TEST(RunOperations, AFrameCountOutOfRangeIsAnErrorNotAHang) {
    host::Host h;
    h.add_module_dir(MODULE_DIR);
    h.load_panel(host::read_panel_config(std::string(SOURCE_DIR) + "/examples/panel.cfg"));
    h.install_all();
    host::RunSession session(h);
    for (int frames : {-1, 1000001}) {
        host::Json a = session.frame(1, frames);
        EXPECT_EQ(a.value("error", ""), "frame takes a whole number from 0 to 1000000") << frames;
    }
    // One refused frame is enough to leave the session failed.
    EXPECT_TRUE(session.failed());
}

}  // namespace
