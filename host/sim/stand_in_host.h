// The stand-in host: the host core driving gauges in the stand-in simulator's
// world, whose aircraft model performs the key events they send.
#pragma once

#include <functional>
#include <memory>

#include "host/core/host.h"
#include "host/sim/aircraft_model.h"

namespace host {

class Host : public GaugeHost {
public:
    Host() : GaugeHost([](Variables& vars) { return std::make_unique<AircraftModel>(vars); }) {}
    // Another aircraft behind the same bookkeeping of events and windows (the
    // FlightGear world, say).
    using ModelMaker = std::function<std::unique_ptr<AircraftModel>(Variables&)>;
    explicit Host(const ModelMaker& make) : GaugeHost([make](Variables& vars) -> std::unique_ptr<World> { return make(vars); }) {}

    // The world made in the constructor is always the aircraft model.
    AircraftModel& model() { return static_cast<AircraftModel&>(world()); }
};

}  // namespace host
