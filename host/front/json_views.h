// The host's state as JSON, the same for every front end (panel-host's single
// commands, scripted runs and the live page).
//
// Conventions: element indexes count from 1 in draw order; a needle's "angle" is
// in degrees clockwise from the direction its bitmap is drawn in (a table-less
// needle turns by its value in degrees); "value" is what the callback returned,
// or the source without one; icons give the image index ("image", -1 none);
// moving images give "fraction_x"/"fraction_y" from 0 at the minimum to 1 at the
// maximum; sprites give "rotation" as the callback returned it. Non-finite
// numbers are written as null. Event ids are "0x..." hex strings, tokens decimal.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/sim/stand_in_host.h"
#include "host/front/json.h"
#include "host/sim/window_events.h"

namespace host {

Json element_json(const ElementState& state, size_t index);
// Window, module, gauge, place, elements, instance (1 for the first of its name).
Json gauge_json(const Host& host, const GaugeInstance& gauge);
Json problems_json(const std::vector<std::string>& problems);
// The modules loaded: [{"module": name, "file": the file it was loaded from}].
Json modules_json(const Host& host);
std::string hex(uint32_t value);
// {"event":"0x10022","value":0} per event, in order.
Json events_json(const std::vector<KeyEvent>& events);
// Tokens whose value differs from `before` (or that are new), with their values now.
Json changed_variables(const std::map<uint32_t, VAR_VALUE>& before, const Variables& now);
// Panel windows opened or closed and views changed between two states:
// {"windows": {"50": true}, "view": 1, "kneeboard": true, ...}, changed entries only.
Json cockpit_changes(const Cockpit& before, const Cockpit& after);

// What every instance showed, to find what a command changed.
using ElementSnapshot = std::vector<std::vector<std::string>>;
ElementSnapshot snapshot_elements(const Host& host);
// [{"gauge":..,"instance":..,"elements":[changed elements]}] for every instance
// with an element that differs from the snapshot; the first `limit` changed
// elements only, the others counted in `*left_out`.
Json changed_gauges(const Host& host, const ElementSnapshot& before, size_t limit = SIZE_MAX,
                    uint64_t* left_out = nullptr);

}  // namespace host
