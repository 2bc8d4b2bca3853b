// The aircraft model of the stand-in host: performs the key events the gauges
// send (or the host sends for a clicked area) on the simulation variables.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "host/core/variables.h"
#include "host/core/world.h"
#include "host/sim/window_events.h"

namespace host {

// One row per key event the model performs.
struct KeyEventRule {
    uint32_t id;
    const char* name;
    void (*apply)(Variables& vars, uint32_t value);
};

// The rule for an event id, or null when the model does not know it.
const KeyEventRule* find_key_event_rule(uint32_t id);

// Every token the aircraft model reads or writes: in any of its rules or as the
// simulation moves on. Found once by running them on a scratch set of variables.
const std::set<uint32_t>& model_tokens();

class AircraftModel : public World {
public:
    explicit AircraftModel(Variables& vars) : vars_(vars) {}

    // Performs the event (when known) and logs it. Returns false for unknown events.
    bool trigger(uint32_t id, uint32_t value) override;
    // Moves the simulation on by one frame: the running time (token 604).
    void advance(double seconds) override;

    // The events logged, oldest first. The log keeps at most kLogLimit events:
    // when it is full the older half is dropped (counted in dropped()), so that a
    // gauge sending an event every frame does not make it grow for hours.
    static constexpr size_t kLogLimit = 4096;
    const std::vector<KeyEvent>& log() const { return log_; }
    uint64_t dropped() const { return dropped_; }
    // While `into` is set, every event is also added to it, however many there
    // are (a click hands back all the events it caused); null stops the innermost
    // capture. Captures nest: a click inside a held press feeds both.
    void capture(std::vector<KeyEvent>* into) override {
        if (into != nullptr)
            captures_.push_back(into);
        else if (!captures_.empty())
            captures_.pop_back();
    }
    // Panel windows and views, as the window and view events leave them.
    Cockpit& cockpit() { return cockpit_; }
    std::map<int, bool>& windows() override { return cockpit_.windows; }
    bool toggle_window(uint32_t id) override { return cockpit_.toggle_window(id); }
    const std::set<uint32_t>& tokens() const override { return model_tokens(); }
    void clear_log() { log_.clear(); }

protected:
    Variables& vars_;

private:
    std::vector<KeyEvent> log_;
    uint64_t dropped_ = 0;  // events dropped at the limit
    std::vector<std::vector<KeyEvent>*> captures_;  // innermost last
    Cockpit cockpit_;
};

}  // namespace host
