// The reader of FlightGear's datagrams on any bytes: refused with a reason, or
// one value per property, each finite and within its range (or left out);
// written into the tokens, every double token finite and the radios' packed
// tokens readable as frequencies and codes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/core/variables.h"
#include "host/sim/flightgear_protocol.h"
#include "host/sim/radio_receivers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string why;
    auto reading = host::read_flightgear_datagram(bytes, &why);
    if (!reading) {
        if (why.empty() || why.size() > 200) __builtin_trap();
        return 0;
    }
    const auto& rows = host::flightgear_properties();
    if (reading->values.size() != rows.size() || size > host::kFgDatagramLimit) __builtin_trap();
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& v = reading->values[i];
        if (v && (!std::isfinite(*v) || *v < rows[i].lo_unit || *v > rows[i].hi_unit)) __builtin_trap();
    }
    host::Variables vars;
    host::apply_flightgear_reading(*reading, vars);
    for (uint32_t token : host::flightgear_tokens())
        if (!host::token_is_integer(token) && !std::isfinite(vars.number(token))) __builtin_trap();
    if (!host::adf_frequency_tenths(vars) || !host::nav1_frequency_hundredths(vars)) __builtin_trap();
    // And back: the writes a change would make are finite values in range.
    host::Variables before = vars;
    vars.set_number(558, vars.number(558) + 0.5);
    for (const host::FgWrite& w : host::flightgear_writes(before, vars))
        if (!std::isfinite(w.value)) __builtin_trap();
    return 0;
}
