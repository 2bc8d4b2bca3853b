// The world the gauges act on, as the core sees it: the key events they send,
// the running time, the panel windows. The core drives gauges; what an event
// does to the aircraft is the world's business (the stand-in simulator's
// aircraft model in sim/), reached only through this interface and the
// simulation variables.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace host {

struct KeyEvent {
    uint32_t id = 0;
    uint32_t value = 0;
};

// How the data of a world fed from outside the host (a simulator over the
// network) arrive: `state` is "no data" until the first, "live" while they
// come, "link lost" when they stop; `message` says what to do about it.
struct WorldLink {
    std::string world;
    std::string state;
    std::string message;
};

class World {
public:
    virtual ~World() = default;

    // Performs a key event a gauge (or a clicked area) sends. Returns false for
    // an event the world does not know; it is recorded all the same.
    virtual bool trigger(uint32_t id, uint32_t value) = 0;
    // Moves the simulation on by one frame of `seconds`.
    virtual void advance(double seconds) = 0;
    // While `into` is set, every event is also added to it; null stops the
    // innermost capture. Captures nest.
    virtual void capture(std::vector<KeyEvent>* into) = 0;
    // Panel windows: identifier -> open. toggle_window changes a window the
    // panel has and returns false for an unknown identifier.
    virtual std::map<int, bool>& windows() = 0;
    virtual bool toggle_window(uint32_t id) = 0;
    // Every simulation variable token the world reads or writes.
    virtual const std::set<uint32_t>& tokens() const = 0;
    // The link of a world fed from outside; nothing for a world of the host's own.
    virtual std::optional<WorldLink> link() const { return std::nullopt; }
};

}  // namespace host
