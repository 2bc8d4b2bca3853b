// What the host reads of a FlightGear flight and what it writes back: one table
// of FlightGear properties, each with its unit, the range a value is clamped to,
// and the token it drives; the reader of the generic protocol's datagrams that
// FlightGear sends (flightgear/Protocol/panelhost.xml lists the same properties
// in the same order); and the way back from tokens that a key event changed to
// property values FlightGear is told to take.
//
// Nothing here touches the network: flightgear_world.* carries the datagrams
// and the property writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/variables.h"

namespace host {

// How a property's value becomes token values. `linear`: token = value x
// token_per_unit + token_offset; the others are the host's packed forms.
enum class FgForm {
    linear,
    adf_khz,          // kHz -> tokens 16 (hundreds..units) and 18 (256 x thousands + tenths)
    nav_mhz,          // MHz -> token 24, four packed digits of MHz - 100
    com_mhz,          // MHz -> token 23, 25 kHz channel packed as the COM set keeps it
    xpdr_code,        // the code as a decimal number 0..7777 -> token 38, packed digits
    magnetos,         // 0 off, 1 right, 2 left, 3 both -> tokens 400 (M1) and 399 (M2)
    magneto_selector, // the same position -> an integer selector token (132)
    flag_bits,        // 0 or 1 -> the integer token with token_per_unit's bits set when 1
    fuel_gallons,     // the fuel on board, gallons -> token 289 as a fraction of the capacity
    fuel_capacity,    // one tank's capacity, gallons; the tanks' sum -> token 290
};

struct FgProperty {
    const char* property;     // FlightGear's property path
    const char* unit;         // the property's unit as FlightGear gives it
    double lo_unit, hi_unit;  // values outside are clamped to this range (the token's range)
    uint32_t token;
    double token_per_unit;
    double token_offset;
    FgForm form;
    bool writable;            // a key event that changes the token sets the property
};

// The table, in the order of the protocol file's chunks.
const std::vector<FgProperty>& flightgear_properties();

// The largest datagram read; longer ones are refused whole.
constexpr size_t kFgDatagramLimit = 4096;

// One datagram's values, one per table row, in the property's unit and within
// its range; a value that is not a finite number is nullopt (the token keeps its
// last value). An error (a reason to refuse the datagram whole) for text that is
// not the protocol's: empty, too long, a byte that no number has, another count
// of fields, or a field that is not a number.
struct FgReading {
    std::vector<std::optional<double>> values;
    size_t clamped = 0;  // values brought into their range
    size_t refused = 0;  // values that were NaN or infinite
};
std::optional<FgReading> read_flightgear_datagram(std::string_view bytes, std::string* error);

// Writes a reading's values into the tokens (every token a row drives, and 289
// and 290 from the fuel rows).
void apply_flightgear_reading(const FgReading& reading, Variables& vars);

// Every token the table drives, and those of its writable rows (both sorted).
const std::vector<uint32_t>& flightgear_tokens();
const std::vector<uint32_t>& flightgear_writable_tokens();

// A property write that performs a change of the tokens: the property and the
// value FlightGear is to take, in the property's unit.
struct FgWrite {
    std::string property;
    double value;
};
// The writes that bring FlightGear to the writable rows' tokens as `after` has
// them, for each row whose tokens differ between `before` and `after`.
std::vector<FgWrite> flightgear_writes(const Variables& before, const Variables& after);

}  // namespace host
