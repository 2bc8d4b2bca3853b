/*
 * Builds one self-contained HTML handbook of every gauge in the given modules by running each
 * gauge alone in a fresh host panel and recording what it shows and does. write_handbook first
 * loads each module once to read its gauge list, then calls study_gauge for each gauge.
 * study_gauge opens scenes with the at-rest, in-flight and lamp-lit variable sets, renders day and
 * night PNGs, and compares element state across a click on the units switch. It also clicks every
 * clickable area with each button in a panel of its own and inspects the sound calls made at load.
 * The gathered GaugeFacts become HTML sections with embedded base64 pictures, an SVG overlay of
 * the areas, tables, a style sheet and a search script, and handbook_command writes the page
 * through a .partial file renamed over the output.
 */
#include "host/front/handbook.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <sstream>
#include <tuple>
#include <utility>

#include "host/sim/stand_in_host.h"
#include "host/files/input_file.h"
#include "host/front/json.h"
#include "host/front/json_views.h"
#include "host/render/render.h"
#if defined(HOST_HAS_STAND_IN)
#include "platform/stand_in.h"
#endif

namespace host {

namespace {

// ---- the states the pictures show ---------------------------------------------------------

struct TokenValue {
    // Host variable number, the same numbering kTokenMeanings explains.
    uint32_t token;
    // Text handed to the variable store's set_from_text, so a row may hold a whole number, a
    // fraction, a negative value or a 0x-prefixed hex value.
    const char* value;
};

// At rest: engine stopped and cold (15 C), manifold at the outside pressure, the
// tank full, early morning.
constexpr TokenValue kAtRest[] = {
    {289, "8388608"}, {290, "105"}, {391, "2116.2"}, {416, "518.67"}, {417, "518.67"},
    {557, "25200"},   {604, "0"},
};

// In flight: a cruise at 190 knots and 6500 feet in a gentle turn, the engine at
// 2300 rpm, the radios tuned, both magnetos on.
constexpr TokenValue kInFlight[] = {
    {61, "190"},      {74, "6500"},    {65, "384"},     {69, "12"},      {70, "-300"},
    {78, "3"},        {80, "-12"},     {84, "255"},     {855, "260"},    {39, "25"},
    {40, "30"},       {41, "-25"},     {45, "260"},     {46, "0x80"},    {48, "47332"},
    {289, "5872026"}, {290, "105"},    {390, "2300"},   {391, "2458"},   {394, "0.45"},
    {416, "626.67"},  {417, "653.67"}, {418, "12289"},  {425, "1229"},   {276, "0"},
    {279, "0"},       {38, "0x1200"},  {132, "3"},      {167, "3"},      {557, "37800"},
    {604, "5400"},    {23, "0x2167"},  {848, "0"},      {331, "0"},      {333, "0"},
    {334, "0"},       {399, "1"},      {400, "1"},      {558, "0.8"},    {559, "0.7"},
    {16, "0x0520"},   {18, "0"},       {24, "0x1030"},
};

// Parameter text the ready panel line gives a gauge that takes one, so that the
// line does what the button's face says (see "Window buttons and the plate").
struct LineParameters {
    const char* gauge;
    const char* parameters;
};
// Looked up by ready_parameters. A gauge missing here gets an empty string, which open_scene and
// study_gauge both treat as a line without parameters.
constexpr LineParameters kReadyParameters[] = {
    {"Radios_Toggle", "tRADIO_STACK_PANEL"},   {"Throttle_Toggle", "tTHROTTLE_PANEL"},
    {"Compass_Toggle", "tCOMPASS_PANEL"},      {"GPS_Toggle", "tGPS_PANEL"},
    {"Fuel_Toggle", "t300"},                   {"Invisible_Toggle", "t400"},
    {"Close_Subpanel", "cRADIO_STACK_PANEL"},  {"Landing_View_Toggle", "p0"},
};

// The width each gauge has on the release's own panel (release/Panel/panel.cfg):
// there its smallest text and marks can be read on a screen of 1024 pixels
// across. The ready line uses it; the height follows the gauge's bitmap.
struct RecommendedWidth {
    const char* gauge;
    // Panel units for the ready line. study_gauge derives the height from this width and the
    // native bitmap's shape.
    int width;
};
// Searched by row_of on the exact gauge name, where the first match wins. A gauge missing here
// keeps recommended_w at 0, and its ready line then uses the module's default width.
constexpr RecommendedWidth kRecommendedWidths[] = {
    {"Airspeed", 160},                {"Artificial_Horizon", 160},     {"Altimeter", 160},
    {"Turn_Coordinator", 160},        {"Directionnal_Gyro", 160},      {"Vertical_Speed", 160},
    {"ADF_Indicator", 130},           {"Landing_Indicator", 130},      {"Altimeter_Small", 160},
    {"Directionnal_Gyro_Small", 160}, {"Metric_Switch", 72},           {"Manifold_Pressure", 140},
    {"Tachometer", 140},              {"Junghans_Timer", 130},         {"Fuel_Oil_Pressure", 110},
    {"Oil_Temperature", 110},         {"Oil_Coolant_Temp", 114},       {"Propeller_Pitch", 110},
    {"Gear_Lamps", 100},              {"Gear_Lever", 56},              {"Magnetos_Switch", 35},
    {"Starter_Knob", 46},             {"NAV_GPS_Switch", 25},          {"Low_Fuel_Light", 50},
    {"Stall_Warning_Light", 50},      {"Flaps_Light", 50},             {"Registration", 150},
    {"Shut_Down", 5},                 {"Radios_Toggle", 19},           {"Throttle_Toggle", 19},
    {"Compass_Toggle", 19},           {"Fuel_Toggle", 19},             {"GPS_Toggle", 19},
    {"Landing_View_Toggle", 19},      {"Kneeboard_Toggle", 19},        {"ATC_Toggle", 19},
    {"Map_Toggle", 12},               {"Invisible_Toggle", 19},        {"Radio_ADF_EZ6", 300},
    {"Radio_COM_SK10", 175},          {"Radio_NAV_E10K", 175},         {"Radio_XPDR_FUG25A6", 200},
    {"Close_Subpanel", 19},           {"Throttle_Quadrant", 100},      {"Fuel_Quantity", 130},
    {"Magneto 1", 40},                {"Magneto 2", 40},
};

// What each gauge is for, in one line.
struct Purpose {
    const char* gauge;
    const char* text;
};
// Looked up by exact gauge name; a gauge missing here gets no purpose paragraph under its heading.
constexpr Purpose kPurposes[] = {
    {"Airspeed", "indicated airspeed, in km/h or in knots as the units switch stands"},
    {"Artificial_Horizon", "attitude: pitch and bank against the horizon, with a caging knob"},
    {"Altimeter", "altitude, in metres or in feet, with its pressure-setting knob (millibars, inches of mercury)"},
    {"Turn_Coordinator", "rate of turn and the inclinometer ball (slip)"},
    {"Directionnal_Gyro", "gyro heading, with a course marker set by its knob"},
    {"Vertical_Speed", "rate of climb or descent, in m/s or in feet per minute"},
    {"ADF_Indicator", "bearing to the ADF beacon tuned on the ADF receiver"},
    {"Landing_Indicator", "blind-landing beam: localizer and glide-path deviation of the NAV1 station"},
    {"Altimeter_Small", "altitude as a small readout, in metres or in feet"},
    {"Directionnal_Gyro_Small", "gyro heading and course marker, small"},
    {"Metric_Switch", "the units switch: every dual-scale dial shows metric (MT) or British (BR) units"},
    {"Manifold_Pressure", "manifold pressure, in ata or in inches of mercury"},
    {"Tachometer", "engine speed, in revolutions per minute"},
    {"Junghans_Timer", "clock (time of day) and stopwatch, with a bezel turned by clicks on its edges"},
    {"Fuel_Oil_Pressure", "fuel pressure and oil pressure, in kg/cm2"},
    {"Oil_Temperature", "oil temperature, in degrees Celsius"},
    {"Oil_Coolant_Temp", "oil and coolant temperatures, in degrees Celsius"},
    {"Propeller_Pitch", "propeller pitch setting, as a clock-like dial"},
    {"Gear_Lamps", "landing gear: per leg a green lamp, steady while down and locked, and a red lamp that flashes while it travels; a test switch lights all four"},
    {"Gear_Lever", "landing gear lever, up or down"},
    {"Magnetos_Switch", "engine magneto switch: 0, M1, M2, M1+2"},
    {"Starter_Knob", "engine starter button, held down to turn the engine"},
    {"NAV_GPS_Switch", "switches the autopilot's guidance between NAV and GPS"},
    {"Low_Fuel_Light", "red lamp that flashes when the fuel runs low"},
    {"Stall_Warning_Light", "red lamp lit while the stall warning sounds"},
    {"Flaps_Light", "amber lamp whose brightness tells the flap position; a click tests it"},
    {"Registration", "registration plate: the aircraft's identifier, or a text of the designer's"},
    {"Shut_Down", "invisible: switches every radio off when the panel opens while host variable 60 is above 0"},
    {"Radios_Toggle", "window button (radio mast): opens and closes a window, the radio stack by default"},
    {"Throttle_Toggle", "window button (throttle): opens and closes a window, the throttle by default"},
    {"Compass_Toggle", "window button (compass): opens and closes a window, the compass by default"},
    {"Fuel_Toggle", "window button (fuel pump): opens and closes a window"},
    {"GPS_Toggle", "window button (dish): opens and closes a window, the GPS by default"},
    {"Landing_View_Toggle", "window button: back to the cockpit view, or views on and back"},
    {"Kneeboard_Toggle", "opens and closes the simulator's kneeboard"},
    {"ATC_Toggle", "opens and closes the simulator's air traffic control window"},
    {"Map_Toggle", "opens and closes the simulator's map"},
    {"Invisible_Toggle", "window button without a face: a clickable place that opens and closes a window"},
    {"Radio_ADF_EZ6", "ADF receiver: band, frequency (kHz), identifier tone and main switch"},
    {"Radio_COM_SK10", "COM1 transceiver: frequency in 25 kHz channels (MHz) and main switch"},
    {"Radio_NAV_E10K", "NAV1 receiver: frequency (MHz), identifier tone and main switch"},
    {"Radio_XPDR_FUG25A6", "transponder: the four-digit code (0 to 7 each) and main switch"},
    {"Close_Subpanel", "window button (cross): closes a window, its own window in the ready line"},
    {"Throttle_Quadrant", "throttle and propeller-pitch levers, dragged or clicked"},
    {"Fuel_Quantity", "fuel contents of the tank, in litres"},
    {"Magneto 1", "engine 1's magneto selector of a twin: 0, M1, M2, M1+2 and the starter"},
    {"Magneto 2", "engine 2's magneto selector of a twin: 0, M1, M2, M1+2"},
};

// The host variables the gauges read: what each is, and in what unit.
struct TokenMeaning {
    uint32_t token;
    const char* meaning;
};
// Consulted only by token_meaning when the read variables are listed. A token missing here is
// printed as a bare number.
constexpr TokenMeaning kTokenMeanings[] = {
    {16, "ADF frequency, hundreds, tens and units of kHz (packed BCD: 0x0345 is 345 kHz)"},
    {18, "ADF frequency, thousands digit (times 256) and tenths of kHz"},
    {23, "COM1 frequency (packed BCD of MHz minus 100 and hundredths: 0x1812 is 118.12 MHz)"},
    {24, "NAV1 frequency (packed BCD of MHz minus 100 and hundredths: 0x1030 is 110.30 MHz)"},
    {38, "transponder code (four packed BCD digits: 0x1200 is 1200)"},
    {39, "bearing of the ADF station relative to the heading, degrees"},
    {40, "NAV1 deviation from the localizer course (full deflection at 127)"},
    {41, "NAV1 deviation from the glide path (full deflection at 120)"},
    {45, "NAV1 course selected, degrees"},
    {46, "NAV1 station flags (bit 0x80: a landing beam received)"},
    {48, "course of the received beam, 1/65536 of a full circle"},
    {60, "above 0: the radios start switched off (read by Shut_Down when the panel opens)"},
    {61, "indicated airspeed, knots"},
    {65, "vertical speed, 1/256 m/s"},
    {67, "stall warning, above 0 while it sounds"},
    {69, "inclinometer ball position, signed"},
    {70, "turn rate, 256 times the turn pointer's unit"},
    {74, "altitude, feet"},
    {75, "altimeter pressure setting, millibars"},
    {76, "altimeter pressure setting, inches of mercury"},
    {78, "pitch attitude, horizon bar pixels (at most 60 either way)"},
    {80, "bank angle, degrees"},
    {84, "gyro heading, degrees"},
    {132, "engine 1 magneto selector: 0 off, 1 and 2 one magneto, 3 both, 4 starter"},
    {167, "engine 2 magneto selector: 0 off, 1 and 2 one magneto, 3 both, 4 starter"},
    {276, "a host failure condition that shows the horizon's warning flag (0 or 1)"},
    {279, "a second host failure condition that shows the horizon's warning flag (0 or 1)"},
    {289, "fuel tank level, 8388608 = full"},
    {290, "fuel tank capacity, US gallons"},
    {330, "flap position, 0 (up) to 16383 (fully down)"},
    {331, "gear lever, 16000 or more: down"},
    {333, "left main gear extension, 0 (up) to 16384 (down and locked)"},
    {334, "right main gear extension, 0 (up) to 16384 (down and locked)"},
    {390, "engine speed, revolutions per minute"},
    {391, "manifold pressure, pounds per square foot"},
    {394, "propeller pitch setting, 0 to 1"},
    {399, "engine magneto labelled M2, 0 off or 1 on"},
    {400, "engine magneto labelled M1, 0 off or 1 on"},
    {401, "engine starter, 0 or 1 (engaged)"},
    {416, "oil temperature, degrees Rankine"},
    {417, "coolant temperature, degrees Rankine"},
    {418, "oil pressure, pounds per square foot"},
    {425, "fuel pressure, pounds per square foot"},
    {557, "time of day, seconds since midnight"},
    {558, "throttle lever, 0 (closed) to 1 (full)"},
    {559, "propeller-pitch lever, 0 to 1"},
    {604, "running time, seconds"},
    {825, "horizon caging, 0 released, otherwise caged"},
    {848, "NAV/GPS guidance, 0 NAV or 1 GPS"},
    {855, "course set on the gyros, whole degrees 0 to 359"},
    {880, "the tone switch's source; the gauge reads it but does not use its value"},
};

// The warning lamps are pictured lit as well: the tokens that light them.
struct LampLit {
    const char* gauge;
    const char* caption;
};
// Only gauges named here get the extra lit scene. The caption becomes the picture caption, with ",
// day" or ", night" appended.
constexpr LampLit kLamps[] = {
    {"Low_Fuel_Light", "lit: fuel low"},
    {"Stall_Warning_Light", "lit: stall warning"},
    {"Flaps_Light", "lit: flaps fully down"},
    {"Gear_Lamps", "lit: gear down and locked"},
};
// One value set serves all four lamps, so it sets every trigger together. Per kTokenMeanings: 289
// holds a level far below the 8388608 of a full tank, 67 is above 0 (stall warning), 330 is 16383
// (flaps fully down), and 331, 333 and 334 are 16384 (lever and both main legs down).
constexpr TokenValue kLampsLit[] = {
    {289, "200000"}, {290, "105"}, {67, "1"}, {330, "16383"}, {331, "16384"}, {333, "16384"}, {334, "16384"},
    {604, "0"},
};

// Linear search, by exact name, over any table whose rows have a gauge field. Returns the first
// matching row or nullptr. The pointer stays usable because every table it is given is a
// namespace-scope constexpr array.
template <typename Row>
const Row* row_of(std::span<const Row> rows, const std::string& gauge) {
    for (const Row& r : rows)
        if (gauge == r.gauge) return &r;
    return nullptr;
}

// First row with this token wins; nullptr when the token has no entry, so the caller prints only
// the number.
const char* token_meaning(uint32_t token) {
    for (const TokenMeaning& t : kTokenMeanings)
        if (t.token == token) return t.meaning;
    return nullptr;
}

// Gauge name added beside the studied gauge to test whether the studied gauge has two unit scales.
constexpr const char* kUnitsSwitch = "Metric_Switch";
constexpr size_t kUnitsLeverElement = 1;  // image 1: British units

// Empty string for a gauge without an entry. Callers use emptiness to decide whether the line has
// parameters at all.
std::string ready_parameters(const std::string& gauge) {
    for (const LineParameters& p : kReadyParameters)
        if (gauge == p.gauge) return p.parameters;
    return {};
}

// ---- one fresh panel per question ---------------------------------------------------------

struct Scene {
    // Each panel gets its own host. gauge and units point at instances this host's add_gauge
    // returned, and they are used only while the Scene holds it.
    std::unique_ptr<Host> host;
    GaugeInstance* gauge = nullptr;
    // Stays null when the switch was not requested or when the studied gauge is the switch itself.
    GaugeInstance* units = nullptr;  // the units switch, when asked for
};

// Steps run in a fixed order: new host, module directories, module load, gauge line, gauge,
// optional units switch, variable values, install, one frame. The values are set before
// install_all and frame, so the first drawn state and the element state already reflect them. A
// failed load, add_gauge or value text throws CliError with the host's message.
Scene open_scene(const HandbookSource& source, const std::string& module, const std::string& gauge,
                 std::span<const TokenValue> values, bool with_units_switch) {
    Scene s;
    s.host = std::make_unique<Host>();
    Host& h = *s.host;
    for (const std::string& d : source.module_dirs) h.add_module_dir(d);
    std::string error;
    LoadedModule* loaded = h.load_module_file(module, &error);
    if (loaded == nullptr) throw CliError(error);
    GaugeLine line;
    line.module = module;
    line.gauge = gauge;
    // Gives the gauge the same parameter text as its ready panel line, so clicks act as they would
    // on a panel built from that line.
    line.parameters = ready_parameters(gauge);
    // A gauge without an entry is added with has_parameters false, not with an empty parameter
    // string.
    line.has_parameters = !line.parameters.empty();
    const std::string name = loaded->name();
    s.gauge = h.add_gauge(name, gauge, line, 0, &error);
    if (s.gauge == nullptr) throw CliError(error);
    // Skipped when the studied gauge is the units switch, so the switch is never added twice;
    // s.units stays null and switch_to_british returns false.
    if (with_units_switch && gauge != kUnitsSwitch)
        s.units = h.add_gauge(name, kUnitsSwitch, GaugeLine{}, 0, &error);
    // Stops at the first value text the store rejects and throws its error message.
    for (const TokenValue& v : values)
        if (auto err = h.vars().set_from_text(v.token, v.value)) throw CliError(*err);
    // Installs every gauge added above, then runs one frame so that pictures and element state
    // exist before any caller reads them.
    h.install_all();
    h.frame();
    return s;
}

// Clicks the units switch in the middle of its first area, as a pilot does; every
// gauge then updates.
bool switch_to_british(Scene& s) {
    if (s.units == nullptr) return false;
    // Only the first child area is clicked; parent areas are skipped. Returns false when the
    // switch has no child area, when it has too few elements, or when the lever element does not
    // show icon 1 after the click.
    for (const MouseArea& a : s.units->mouse.areas) {
        if (a.rect->rect_type != MOUSE_RECT_CHILD) continue;
        s.host->click(*s.units, a.box.x + a.box.w / 2, a.box.y + a.box.h / 2, MOUSE_LEFTSINGLE);
        // Updates every instance, not only the switch, so the studied gauge redraws its elements
        // for the new units before they are compared.
        for (const auto& each : s.host->instances()) s.host->update(*each);
        return s.units->elements.size() > kUnitsLeverElement &&
               s.units->elements[kUnitsLeverElement].icon_index == 1;
    }
    return false;
}

// Concatenates the JSON of every element together with its index. study_gauge uses the text only
// for an equality test, so any change in any element counts.
std::string elements_text(const GaugeInstance& g) {
    std::string text;
    for (size_t i = 0; i < g.elements.size(); ++i) text += json_text(element_json(g.elements[i], i));
    return text;
}

// ---- pictures -----------------------------------------------------------------------------

std::string base64(const std::vector<unsigned char>& bytes) {
    // Standard base64 alphabet; index 62 is '+' and 63 is '/'.
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Four characters per started group of three bytes. For example, 4 bytes give (4 + 2) / 3 * 4
    // = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    // Each pass packs up to three bytes into the top 24 bits of n. Missing bytes stay zero, and
    // the characters they would have produced are written as '='.
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t n = uint32_t(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= uint32_t(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) n |= bytes[i + 2];
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        // With 4 bytes, the second pass has only bytes[3]. It writes two characters and then "==",
        // giving 8 characters in all, as reserved.
        out += i + 1 < bytes.size() ? alphabet[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? alphabet[n & 63] : '=';
    }
    return out;
}

// Write callback for cairo_surface_write_to_png_stream. The closure is the byte vector picture_of
// passes in. The callback always reports success, so the PNG write fails only on cairo's own
// errors.
cairo_status_t append_png(void* closure, const unsigned char* data, unsigned int length) {
    auto* bytes = static_cast<std::vector<unsigned char>*>(closure);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

struct Picture {
    // Caption shown under the picture and in the image's alt text.
    std::string caption;
    std::string png_base64;
    // Pixel size of the drawn surface. write_gauge uses it for the zoom, the displayed size and
    // the overlay's viewBox.
    int width = 0, height = 0;
    bool night = false;
};

// Draws the scene's gauge with a new Renderer on the scene's host, encodes it as PNG into memory
// and then as base64 for a data URL. A missing surface or a failed encode throws CliError naming
// the gauge.
Picture picture_of(Scene& s, bool night, std::string caption) {
    Renderer renderer(*s.host);
    renderer.set_night(night);
    cairo_surface_t* surface = renderer.gauge_picture(*s.gauge);
    std::vector<unsigned char> png;
    if (surface == nullptr || cairo_surface_write_to_png_stream(surface, append_png, &png) != CAIRO_STATUS_SUCCESS)
        throw CliError("cannot draw " + s.gauge->name());
    Picture p;
    p.caption = std::move(caption);
    p.png_base64 = base64(png);
    p.width = cairo_image_surface_get_width(surface);
    p.height = cairo_image_surface_get_height(surface);
    p.night = night;
    return p;
}

// ---- clickable areas ----------------------------------------------------------------------

struct Button {
    // Word used in the row's data attributes, such as data-left-at and data-right-events.
    const char* name;
    uint32_t flags;
};
// The order fixes the index of AreaFacts::clicks and of the points array, and the order of the
// "left click sends" and "right click sends" columns.
constexpr Button kButtons[] = {{"left", MOUSE_LEFTSINGLE}, {"right", MOUSE_RIGHTSINGLE}};

struct ClickFacts {
    bool taken = false;  // the area answers this button
    PIXPOINT at{};       // where it was clicked
    // Key events the host reported for this one click, in the order it gave them.
    std::vector<KeyEvent> events;
    std::string cockpit;  // windows and views changed, as JSON; empty when none
    // True when the count of successful buffer plays grew during the click.
    bool sound = false;
};

struct AreaFacts {
    // Counts child areas only, in layout order, and matches the overlay labels and the row
    // anchors.
    size_t number = 0;  // from 1, in the gauge's list of clickable areas
    PIXBOX box{};
    // Raw cursor id. cursor_name names the known ids; any other id is printed as a number.
    int32_t cursor = 0;
    // Mouse flags the area declares. flags_text turns them into words.
    uint32_t flags = 0;
    std::optional<PIXPOINT> at;  // where it was clicked; none when other areas cover it all
    std::string tooltip;
    uint32_t help_id = 0;  // the tooltip is the simulator's own text for this help id
    // One entry per kButtons entry. An entry stays at its defaults (taken false) when the area
    // does not declare that button or no point of it reaches the area.
    ClickFacts clicks[std::size(kButtons)];
};

// An area that only shows a tooltip: a parent area that no clickable area overlaps.
struct TooltipArea {
    // Box of the parent area, in gauge pixels.
    PIXBOX box{};
    std::string tooltip;
    uint32_t help_id = 0;
};

// The tooltip at a point: the text as the host formats it, and the help id when
// the simulator supplies the text.
std::pair<std::string, uint32_t> tooltip_at(Scene& s, int x, int y) {
    // Tooltip text as the host formats it at this point; an empty string when it gives none.
    std::string text = s.host->tooltip(*s.gauge, x, y).value_or("");
    auto source = find_tooltip(s.gauge->mouse, x, y);
    // The help id is reported only when the area found has no tooltip of its own, or its tooltip
    // action has no text, so that the shown text came from the help id. With no area found, the
    // help id is 0.
    const bool from_simulator = source && (source->tooltip == nullptr || source->tooltip->action.text == nullptr);
    return {text, from_simulator ? source->help_id : 0};
}

// Strict comparisons make edges that merely touch count as not overlapping. For a.x=0, a.w=10 and
// b.x=10, b.w=5, the test 10 < 10 is false.
bool boxes_overlap(const PIXBOX& a, const PIXBOX& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// A point of the area that a click with `flags` reaches (no earlier area covers
// it): the middle when it can, else the first such point row by row.
std::optional<PIXPOINT> reachable_point(const MouseLayout& layout, const MouseArea& area, uint32_t flags) {
    // find_child_area returns the area a click with these flags would hit. Comparing its address
    // with &area requires area to be the element stored in layout.areas, not a copy.
    auto reaches = [&](int x, int y) { return find_child_area(layout, x, y, flags) == &area; };
    // Integer middle of the box: x=10 with w=5 gives 12.
    const int cx = area.box.x + area.box.w / 2, cy = area.box.y + area.box.h / 2;
    if (reaches(cx, cy)) return PIXPOINT{cx, cy};
    // Tries each pixel of the box, top row first, left to right. That is up to w*h lookups, and
    // the result is nullopt when earlier areas cover every pixel.
    for (int y = area.box.y; y < area.box.y + area.box.h; ++y)
        for (int x = area.box.x; x < area.box.x + area.box.w; ++x)
            if (reaches(x, y)) return PIXPOINT{x, y};
    return std::nullopt;
}

// Counts every successful play call in the whole sound log, not only recent ones. Callers compare
// counts taken before and after. Without HOST_HAS_STAND_IN it always returns 0, so no click is
// ever marked with a sound.
size_t sound_plays() {
#if defined(HOST_HAS_STAND_IN)
    size_t plays = 0;
    const STAND_IN_SOUND_CALL* calls = stand_in_sound_calls();
    for (size_t i = 0; i < stand_in_sound_call_count(); ++i)
        plays += calls[i].call == STAND_IN_BUFFER_PLAY && calls[i].result >= 0;
    return plays;
#else
    return 0;
#endif
}

// Only one panel is open at a time: the module's state is shared by every
// instance of a gauge, as in the simulator, so two panels would disturb each other.
std::vector<AreaFacts> click_every_area(const HandbookSource& source, const std::string& module,
                                        const std::string& gauge, std::vector<TooltipArea>* tooltip_areas) {
    // One entry per child area, in layout order. The second loop fills in the click results.
    std::vector<AreaFacts> areas;
    // Parallel to areas: for each area, the point each button can reach, or nullopt.
    std::vector<std::array<std::optional<PIXPOINT>, std::size(kButtons)>> points;
    {
        // Opened without variable values and without the units switch. It sits in its own block,
        // so it is destroyed before any click panel below opens.
        Scene s = open_scene(source, module, gauge, {}, false);
        const MouseLayout& layout = s.gauge->mouse;
        for (const MouseArea& a : layout.areas) {
            // Only child areas are numbered and clicked; parent areas are looked at only for
            // tooltips further down.
            if (a.rect->rect_type != MOUSE_RECT_CHILD) continue;
            AreaFacts f;
            f.number = areas.size() + 1;
            f.box = a.box;
            f.cursor = a.rect->cursor;
            f.flags = a.rect->mouse_flags;
            auto& at = points.emplace_back();
            for (size_t b = 0; b < std::size(kButtons); ++b) {
                // A button the area does not declare keeps no point, so its click is never made
                // and its cell shows a dash.
                if ((a.rect->mouse_flags & kButtons[b].flags) == 0) continue;
                at[b] = reachable_point(layout, a, kButtons[b].flags);
                // The area's shown point is the first button's reachable point, which is the left
                // button when both work.
                if (!f.at) f.at = at[b];
            }
            // An area with neither button, such as a drag-only area, still gets a point for its
            // own flags, so its tooltip can be read.
            if (!f.at) f.at = reachable_point(layout, a, a.rect->mouse_flags);
            // With no reachable point, the tooltip stays empty and the row says the area is
            // covered by earlier areas.
            if (f.at) std::tie(f.tooltip, f.help_id) = tooltip_at(s, f.at->x, f.at->y);
            areas.push_back(std::move(f));
        }
        // Parent areas with a tooltip of their own and no clickable area over them.
        if (tooltip_areas != nullptr) {
            for (const MouseArea& a : layout.areas) {
                // Skips child areas, the parent covering the whole gauge, and boxes with no width
                // or height.
                if (a.rect->rect_type != MOUSE_RECT_PARENT || a.whole_gauge || a.box.w <= 0 || a.box.h <= 0) continue;
                if (a.tooltip == nullptr && a.rect->help_id == 0) continue;  // the tooltip of an outer area
                bool clickable = false;
                // Any overlap with any child area rules the parent out, not only full containment.
                for (const MouseArea& c : layout.areas)
                    clickable |= c.rect->rect_type == MOUSE_RECT_CHILD && boxes_overlap(a.box, c.box);
                if (clickable) continue;
                TooltipArea t;
                t.box = a.box;
                std::tie(t.tooltip, t.help_id) = tooltip_at(s, a.box.x + a.box.w / 2, a.box.y + a.box.h / 2);
                // A parent whose tooltip comes out empty at its middle is left out of the table.
                if (!t.tooltip.empty()) tooltip_areas->push_back(std::move(t));
            }
        }
    }
    // Second pass: one fresh panel per area and button, each destroyed at the end of its iteration
    // before the next one opens.
    for (size_t i = 0; i < areas.size(); ++i) {
        for (size_t b = 0; b < std::size(kButtons); ++b) {
            // Buttons that got no reachable point in the first pass are not clicked.
            if (!points[i][b]) continue;
            // A fresh panel for every click: nothing earlier changes what it sends.
            Scene s = open_scene(source, module, gauge, {}, false);
            // Snapshot of the windows and views before the click, compared with the state after
            // it.
            const Cockpit before = s.host->model().cockpit();
            const size_t plays_before = sound_plays();
            ClickResult r = s.host->click(*s.gauge, points[i][b]->x, points[i][b]->y, kButtons[b].flags);
            ClickFacts& c = areas[i].clicks[b];
            c.at = *points[i][b];
            // Whether the host reports that an area took the click.
            c.taken = r.hit;
            c.events = r.events;
            c.sound = sound_plays() > plays_before;
            std::string changes = json_text(cockpit_changes(before, s.host->model().cockpit()));
            // "{}" is the JSON of no change; in that case cockpit stays empty and the cell prints
            // no cockpit line.
            if (changes != "{}") c.cockpit = changes;
        }
    }
    return areas;
}

// ---- click sound --------------------------------------------------------------------------

struct SoundFacts {
    bool has_sound = false;
    std::optional<uint32_t> wave_id;  // the WAVE resource it plays
    // Buffer length divided by the average byte rate. For example, 22050 bytes at 44100 bytes per
    // second gives 0.5. It stays 0 when the rate is 0.
    double seconds = 0;
};

// Looks only at sound calls logged while one scene opens, starting from the log length noted
// before. For each successfully created buffer it records length and source. When several buffers
// are created, the last one decides the seconds and the WAVE id. Without HOST_HAS_STAND_IN the
// result is always "no sound".
SoundFacts sound_of(const HandbookSource& source, const std::string& module, const std::string& gauge) {
    SoundFacts facts;
#if defined(HOST_HAS_STAND_IN)
    const size_t first = stand_in_sound_call_count();
    Scene s = open_scene(source, module, gauge, {}, false);
    const STAND_IN_SOUND_CALL* calls = stand_in_sound_calls();
    for (size_t i = first; i < stand_in_sound_call_count(); ++i) {
        if (calls[i].call != STAND_IN_SOUND_CREATE_BUFFER || calls[i].result < 0) continue;
        STAND_IN_BUFFER_INFO info{};
        if (!stand_in_buffer_info(calls[i].object, &info)) continue;
        facts.has_sound = true;
        if (info.format.nAvgBytesPerSec != 0)
            facts.seconds = double(info.description.dwBufferBytes) / info.format.nAvgBytesPerSec;
        // The resource whose samples the buffer holds.
        const size_t probe = std::min<size_t>(info.description.dwBufferBytes, 256);
        for (const auto& [key, resource] : s.gauge->module->resources().all()) {
            // Non-WAVE resources and an empty buffer are never searched, so a buffer with zero
            // bytes leaves wave_id unset.
            if (key.first != "WAVE" || probe == 0) continue;
            if (std::search(resource.bytes.begin(), resource.bytes.end(), info.bytes, info.bytes + probe) !=
                resource.bytes.end())
                facts.wave_id = key.second;
        }
    }
#else
    (void)source, (void)module, (void)gauge;
#endif
    return facts;
}

// ---- one gauge ----------------------------------------------------------------------------

struct GaugeFacts {
    std::string module, name;
    // The gauge header's size_x_mm, printed as the default width in panel units. It is also the
    // ready line's width when no recommended width exists.
    int width_mm = 0;
    // Native bitmap size from the renderer, taken from the first scene only. A native_w of 0 means
    // unknown, and heights then fall back to the width.
    int native_w = 0, native_h = 0;
    // Ready panel line, always numbered gauge00 and placed at 0, 0.
    std::string line;
    std::vector<Picture> pictures;
    bool dual_scale = false;
    std::vector<AreaFacts> areas;
    std::vector<TooltipArea> tooltip_areas;
    // Union of the variables read in the at-rest and in-flight scenes.
    std::set<uint32_t> tokens;
    SoundFacts sound;
    // Copied from a set, so the messages are sorted and each appears once.
    std::vector<std::string> problems;
    int recommended_w = 0;  // 0: none known, the default width serves
    std::string purpose;
};

// Pictures are added in a fixed order: at rest and in flight (day, then night), then British units
// if the gauge has two scales, then the lit lamp. write_gauge draws the area overlay on the first
// one, the at-rest day picture. The clicks and the sound check each open panels of their own
// afterwards.
GaugeFacts study_gauge(const HandbookSource& source, const std::string& module, const std::string& module_name,
                       const std::string& gauge, int width_mm) {
    GaugeFacts f;
    f.module = module_name;
    f.name = gauge;
    f.width_mm = width_mm;

    struct State {
        const char* caption;
        std::span<const TokenValue> values;
    };
    // Each state is a fresh panel with its own values, so nothing carries over from the at-rest
    // scene into the in-flight one.
    const State states[] = {{"at rest", kAtRest}, {"in flight", kInFlight}};
    std::set<std::string> problems;
    for (const State& state : states) {
        Scene s = open_scene(source, module, f.name, state.values, false);
        for (bool night : {false, true})
            f.pictures.push_back(picture_of(s, night, std::string(state.caption) + (night ? ", night" : ", day")));
        f.tokens.insert(s.host->gauge_tokens().begin(), s.host->gauge_tokens().end());
        problems.insert(s.host->problems().begin(), s.host->problems().end());
        // Measured once, while the first state's scene is open.
        if (f.native_w == 0) {
            Renderer renderer(*s.host);
            PixelSize native = renderer.native_size(*s.gauge);
            f.native_w = native.width;
            f.native_h = native.height;
        }
    }
    // Both unit systems: the units switch clicked over to British units, in flight.
    {
        Scene s = open_scene(source, module, f.name, kInFlight, true);
        // Element state in metric units, taken before the switch is clicked.
        const std::string metric = elements_text(*s.gauge);
        // A gauge has two scales only if the click really moved the lever and something in the
        // studied gauge's elements changed. Otherwise no British pictures are added and no
        // captions change.
        if (switch_to_british(s) && elements_text(*s.gauge) != metric) {
            f.dual_scale = true;
            for (bool night : {false, true})
                f.pictures.push_back(
                    picture_of(s, night, std::string("in flight, British units") + (night ? ", night" : ", day")));
            // Marks every picture taken so far that is not a British one as metric. Lamp pictures
            // are added later and keep their captions.
            for (Picture& p : f.pictures)
                if (p.caption.find("British") == std::string::npos) p.caption += ", metric units";
        }
    }
    // A warning lamp is also pictured lit.
    if (const LampLit* lamp = row_of<LampLit>(kLamps, f.name)) {
        Scene s = open_scene(source, module, f.name, kLampsLit, false);
        // Three more frames run before the lit lamp is drawn, four in all counting the one in
        // open_scene.
        for (int i = 0; i < 3; ++i) s.host->frame();
        for (bool night : {false, true})
            f.pictures.push_back(picture_of(s, night, std::string(lamp->caption) + (night ? ", night" : ", day")));
    }
    // Opens its own panels, one at a time, after the picture scenes above are gone.
    f.areas = click_every_area(source, module, f.name, &f.tooltip_areas);
    f.sound = sound_of(source, module, f.name);
    f.problems.assign(problems.begin(), problems.end());

    // row_of needs the row type spelled out, because the span parameter cannot be deduced from the
    // array.
    if (const RecommendedWidth* r = row_of<RecommendedWidth>(kRecommendedWidths, f.name)) f.recommended_w = r->width;
    if (const Purpose* p = row_of<Purpose>(kPurposes, f.name)) f.purpose = p->text;
    // The ready line gives the recommended width, the height from the bitmap's shape.
    const int width = f.recommended_w > 0 ? f.recommended_w : f.width_mm;
    // Keeps the bitmap's shape. With width 160 and a native size of 200 × 100, the height is 80;
    // when the native size is unknown, the height equals the width.
    const int height = f.native_w > 0 ? int(std::lround(double(width) * f.native_h / f.native_w)) : width;
    std::string parameters = ready_parameters(f.name);
    f.line = "gauge00=" + module_name + "!" + f.name + ", 0, 0, " + std::to_string(width) + ", " +
             std::to_string(std::max(1, height)) + (parameters.empty() ? "" : ", " + parameters);
    return f;
}

// ---- HTML ---------------------------------------------------------------------------------

std::string html(const std::string& text) {
    // Escapes the five characters that matter in HTML text and attributes, after passing the text
    // through printable.
    std::string out;
    for (char c : printable(text)) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

// Every character other than a letter, a digit or '-' becomes '-'. Module "A B" and gauge "Magneto
// 1" give "g-A-B-Magneto-1".
std::string anchor(const GaugeFacts& f) {
    std::string id = "g-" + f.module + "-" + f.name;
    for (char& c : id)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') c = '-';
    return id;
}

// nullptr for any other id, so the table prints the raw number.
const char* cursor_name(int32_t cursor) {
    switch (cursor) {
        case CURSOR_NONE: return "none";
        case CURSOR_UPARROW: return "up arrow";
        case CURSOR_DOWNARROW: return "down arrow";
        case CURSOR_HAND: return "hand";
        default: return nullptr;
    }
}

// CSS cursor shown while hovering over an area in the overlay. CURSOR_NONE and unknown ids use the
// browser default.
const char* css_cursor(int32_t cursor) {
    switch (cursor) {
        case CURSOR_UPARROW: return "n-resize";
        case CURSOR_DOWNARROW: return "s-resize";
        case CURSOR_HAND: return "pointer";
        default: return "default";
    }
}

// Names only the four known flags, joined with commas. For example, left click plus drag gives
// "left click, drag". When none of them is set, the raw value is shown in hex.
std::string flags_text(uint32_t flags) {
    std::string out;
    auto add = [&](const char* word) { out += (out.empty() ? "" : ", ") + std::string(word); };
    if (flags & MOUSE_LEFTSINGLE) add("left click");
    if (flags & MOUSE_RIGHTSINGLE) add("right click");
    if (flags & MOUSE_DOWN_REPEAT) add("repeats while held");
    if (flags & MOUSE_LEFTDRAG) add("drag");
    return out.empty() ? hex(flags) : out;
}

// A dash when no area took the click. A taken click with no events still says "no key event". A
// rule name is added only when a rule is found and the id is not 0.
std::string events_html(const ClickFacts& c) {
    if (!c.taken) return "<td class=\"none\">&ndash;</td>";
    std::string cell = "<td>";
    if (c.events.empty()) cell += "no key event<br>";
    for (const KeyEvent& e : c.events) {
        const KeyEventRule* rule = find_key_event_rule(e.id);
        cell += "<code>" + hex(e.id) + "</code> " + std::to_string(e.value);
        if (rule != nullptr && e.id != 0) cell += " <small>" + html(rule->name) + "</small>";
        cell += "<br>";
    }
    if (!c.cockpit.empty()) cell += "<small>cockpit: " + html(c.cockpit) + "</small><br>";
    if (c.sound) cell += "<small class=\"sound\">click sound</small>";
    return cell + "</td>";
}

// The same events as JSON, escaped so the text can sit inside a double-quoted attribute.
std::string events_attribute(const ClickFacts& c) { return html(json_text(events_json(c.events))); }

// A tooltip as a designer should read it: the gauge's own text, or, for a help
// id, the simulator's own text for that id (the stand-in's stand-in text beside it).
std::string tooltip_html(const std::string& text, uint32_t help_id) {
    // An empty tooltip shows a dash, whatever the help id.
    if (text.empty()) return "&ndash;";
    if (help_id == 0) return html(text);
    std::string out = "the simulator's own text for help id <code>" + hex(help_id) + "</code>";
    // The host's own text is added in brackets only when it differs from "Tooltip " followed by
    // the hex id.
    if (text != "Tooltip " + hex(help_id)) out += " <small>(stand-in: " + html(text) + ")</small>";
    return out;
}

void write_overlay(std::ostream& out, const GaugeFacts& f, const Picture& p) {
    // The viewBox uses the picture's pixel size, with the aspect ratio left free, so the area
    // boxes scale with the displayed image whatever its shown size.
    out << "<svg viewBox=\"0 0 " << p.width << ' ' << p.height << "\" preserveAspectRatio=\"none\">";
    for (const AreaFacts& a : f.areas) {
        // Each area links to its table row, whose id uses the same anchor and number.
        out << "<a href=\"#" << anchor(f) << "-area-" << a.number << "\" style=\"cursor:" << css_cursor(a.cursor)
            << "\"><rect x=\"" << a.box.x << "\" y=\"" << a.box.y << "\" width=\"" << a.box.w << "\" height=\""
            << a.box.h << "\"><title>" << a.number << ". " << html(a.tooltip) << "</title></rect>";
        // Label size is 60% of the box's smaller side, kept between 9 and 28. A 10 × 40 box gives
        // 6, raised to 9; a 100 × 60 box gives 36, lowered to 28.
        const double size = std::clamp(std::min(a.box.w, a.box.h) * 0.6, 9.0, 28.0);
        out << "<text x=\"" << a.box.x + a.box.w / 2 << "\" y=\"" << a.box.y + a.box.h / 2
            << "\" font-size=\"" << size << "\">" << a.number << "</text></a>";
    }
    out << "</svg>";
}

// Writes one section: heading, purpose, pictures, the facts list, host problems, the
// clickable-area table and the tooltip-only table. The section's data-gauge attribute is also
// searched by the page script.
void write_gauge(std::ostream& out, const GaugeFacts& f) {
    out << "<section class=\"gauge\" id=\"" << anchor(f) << "\" data-module=\"" << html(f.module)
        << "\" data-gauge=\"" << html(f.name) << "\">\n";
    out << "<h2>" << html(f.name) << " <small>" << html(f.module) << "</small></h2>\n";
    if (!f.purpose.empty()) out << "<p class=\"purpose\">" << html(f.purpose) << "</p>\n";
    out << "<div class=\"pictures\">";
    for (size_t i = 0; i < f.pictures.size(); ++i) {
        const Picture& p = f.pictures[i];
        // Small gauges are shown enlarged, pixel for pixel, to be seen at all; large
        // ones at most kShownWidth wide. The areas' overlay covers the picture exactly.
        constexpr int kShownWidth = 420;
        // Integer zoom of 120 divided by the larger side, kept between 1 and 6. A 19-pixel button
        // gets 6, a 40-pixel one gets 3, and anything 121 pixels or more gets 1.
        const int zoom = std::clamp(120 / std::max({p.width, p.height, 1}), 1, 6);
        // The zoom is capped so the shown width stays within kShownWidth. For example, a
        // 600-pixel-wide picture at zoom 1 is shown at 0.7, so 420 wide.
        const double scale = std::min(double(zoom), double(kShownWidth) / std::max(p.width, 1));
        const long shown_w = std::lround(p.width * scale), shown_h = std::lround(p.height * scale);
        out << "<figure class=\"" << (p.night ? "night" : "day") << "\"><div class=\"pic\" style=\"width:" << shown_w
            << "px;aspect-ratio:" << shown_w << " / " << shown_h << "\"><img alt=\"" << html(f.name + ", " + p.caption) << "\" width=\""
            << shown_w << "\" height=\"" << shown_h << "\"" << (zoom > 1 ? " class=\"zoomed\"" : "")
            << " src=\"data:image/png;base64," << p.png_base64 << "\">";
        // Only the first picture carries the overlay, so each area number appears once per
        // section.
        if (i == 0 && !f.areas.empty()) write_overlay(out, f, p);
        out << "</div><figcaption>" << html(p.caption) << "</figcaption></figure>";
    }
    out << "</div>\n<dl>";
    if (f.recommended_w > 0) {
        // Same height rule as the ready line, so the size shown here matches the line's width and
        // height.
        const long h = f.native_w > 0 ? std::lround(double(f.recommended_w) * f.native_h / f.native_w) : f.recommended_w;
        out << "<dt>Recommended size</dt><dd data-recommended-width=\"" << f.recommended_w << "\">" << f.recommended_w
            << " &times; " << std::max(1L, h)
            << " (panel units on a main panel 1024 wide: its smallest text can be read; the release's panel uses it)</dd>";
    }
    out << "<dt>Default width</dt><dd>" << f.width_mm << " (panel units; the bitmaps are " << f.native_w
        << " &times; " << f.native_h << " pixels)</dd>";
    out << "<dt>Panel line</dt><dd><code class=\"line\">" << html(f.line) << "</code></dd>";
    if (f.dual_scale)
        out << "<dt>Units</dt><dd>dual scale: shows metric or British units as the "
               "<a href=\"#g-Korvane-Metric_Switch\">units switch</a> stands</dd>";
    out << "<dt>Host variables read</dt><dd>";
    // "none" is written only for an empty set; otherwise the loop lists each token on its own
    // line, in ascending order.
    if (f.tokens.empty()) out << "none";
    bool first = true;
    for (uint32_t t : f.tokens) {
        out << (first ? "" : "<br>") << "<code>" << t << "</code>";
        if (const char* meaning = token_meaning(t)) out << " " << html(meaning);
        first = false;
    }
    out << "</dd><dt>Click sound</dt><dd>";
    // sound_of found no created buffer, so the clicks' sound marks cannot appear either.
    if (!f.sound.has_sound) {
        out << "none";
    } else {
        out << "WAVE resource "
            << (f.sound.wave_id ? std::to_string(*f.sound.wave_id) : std::string("(not matched)"));
        char seconds[32];
        // Milliseconds, rounded to the nearest whole number.
        std::snprintf(seconds, sizeof seconds, "%.0f ms", f.sound.seconds * 1000);
        out << ", " << seconds << ", played by the clicks marked &ldquo;click sound&rdquo;";
    }
    out << "</dd></dl>\n";
    if (!f.problems.empty()) {
        out << "<p class=\"problems\">The host reported: ";
        for (const std::string& p : f.problems) out << html(p) << "; ";
        out << "</p>\n";
    }
    if (f.areas.empty()) {
        out << "<p>No clickable area.</p>\n";
    } else {
        out << "<div class=\"wide\"><table class=\"areas\"><thead><tr><th>#</th><th>area (x, y, w, h)</th><th>takes</th>"
               "<th>cursor</th><th>tooltip</th><th>clicked at</th><th>left click sends</th>"
               "<th>right click sends</th></tr></thead><tbody>\n";
        for (const AreaFacts& a : f.areas) {
            // The row id is the target of the overlay link, and the style sheet's tr:target rule
            // highlights the row reached.
            out << "<tr id=\"" << anchor(f) << "-area-" << a.number << "\" data-area=\"" << a.number << "\"";
            if (a.at) out << " data-at=\"" << a.at->x << ',' << a.at->y << "\"";
            // Click position and events are written as attributes only for buttons an area took.
            for (size_t b = 0; b < std::size(kButtons); ++b)
                if (a.clicks[b].taken)
                    out << " data-" << kButtons[b].name << "-at=\"" << a.clicks[b].at.x << ',' << a.clicks[b].at.y
                        << "\" data-" << kButtons[b].name << "-events=\"" << events_attribute(a.clicks[b]) << "\"";
            out << " data-tooltip=\"" << html(a.tooltip) << "\">";
            out << "<td>" << a.number << "</td><td>" << a.box.x << ", " << a.box.y << ", " << a.box.w << ", "
                << a.box.h << "</td><td>" << flags_text(a.flags) << "</td><td>";
            if (const char* name = cursor_name(a.cursor))
                out << name;
            else
                out << a.cursor;
            out << "</td><td>" << tooltip_html(a.tooltip, a.help_id) << "</td><td>";
            if (a.at)
                out << a.at->x << ", " << a.at->y;
            else
                out << "covered by earlier areas";
            out << "</td>";
            // One cell per button, in kButtons order, matching the last two header columns.
            for (const ClickFacts& c : a.clicks) out << events_html(c);
            out << "</tr>\n";
        }
        out << "</tbody></table></div>\n";
    }
    if (!f.tooltip_areas.empty()) {
        out << "<p>Areas that only show a tooltip (a click there does nothing):</p>\n<table class=\"areas\"><thead>"
               "<tr><th>area (x, y, w, h)</th><th>tooltip</th></tr></thead><tbody>\n";
        for (const TooltipArea& t : f.tooltip_areas)
            out << "<tr data-tooltip-area=\"" << t.box.x << ',' << t.box.y << ',' << t.box.w << ',' << t.box.h
                << "\" data-tooltip=\"" << html(t.tooltip) << "\"><td>" << t.box.x << ", " << t.box.y << ", "
                << t.box.w << ", " << t.box.h << "</td><td>" << tooltip_html(t.tooltip, t.help_id) << "</td></tr>\n";
        out << "</tbody></table>\n";
    }
    out << "</section>\n";
}

// Embedded style sheet. The .hidden class is what the search script toggles. The print rules hide
// the header, the navigation and the overlay.
const char kStyle[] = R"(
body { margin: 0; font: 15px/1.45 "Liberation Sans", Arial, sans-serif; color: #1d1f1e; background: #f4f3ef; }
header { position: sticky; top: 0; z-index: 2; display: flex; gap: 16px; align-items: center; padding: 8px 20px; background: #2f3432; color: #eceae0; }
header h1 { font-size: 19px; margin: 0; flex: 1; }
header input { font: inherit; padding: 4px 8px; width: 22em; }
#layout { display: flex; align-items: flex-start; }
nav { position: sticky; top: 48px; flex: 0 0 230px; max-height: calc(100vh - 60px); overflow: auto; padding: 10px 16px; font-size: 14px; }
nav ol { padding-left: 1.6em; margin: 4px 0 12px; }
nav h3 { margin: 8px 0 0; font-size: 15px; }
main { flex: 1; min-width: 0; padding: 0 24px 40px; }
section { border-bottom: 1px solid #cfccc2; padding: 12px 0 18px; }
section.gauge h2 small { font-weight: normal; color: #6b6d68; font-size: 14px; }
.pictures { display: flex; flex-wrap: wrap; gap: 12px; align-items: flex-end; }
figure { margin: 0; max-width: 100%; min-width: 0; }
figcaption { font-size: 13px; color: #5b5d58; }
.pic { position: relative; display: inline-block; background: #3e4240; padding: 0; }
figure.night .pic { background: #141615; }
.pic img { display: block; width: 100%; height: 100%; }
.pic img.zoomed { image-rendering: pixelated; }
.pic svg { position: absolute; left: 0; top: 0; width: 100%; height: 100%; }
.pic rect { fill: rgba(255, 200, 40, 0.18); stroke: #ffc828; stroke-width: 1.5; vector-effect: non-scaling-stroke; }
.pic a:hover rect { fill: rgba(255, 200, 40, 0.45); }
.pic text { fill: #ffe9a8; text-anchor: middle; dominant-baseline: central; font-weight: bold; paint-order: stroke; stroke: #000; stroke-width: 2px; }
dl { display: grid; grid-template-columns: max-content 1fr; gap: 2px 14px; }
dt { font-weight: bold; }
dd { margin: 0; }
code { font-family: "Liberation Mono", "Courier New", monospace; font-size: 13px; }
code.line { background: #e6e3da; padding: 1px 5px; user-select: all; }
table { border-collapse: collapse; font-size: 13px; margin-top: 6px; }
th, td { border: 1px solid #cfccc2; padding: 3px 6px; vertical-align: top; text-align: left; }
th { background: #e6e3da; }
tr:target { background: #fff1c2; }
td.none { color: #9a9c96; }
small.sound { color: #2c5f8a; }
.problems { color: #a01c12; }
.hidden { display: none !important; }
section, tr[id] { scroll-margin-top: 64px; }
p.purpose { margin: 2px 0 8px; font-style: italic; }
.wide { max-width: 100%; overflow-x: auto; }
.pic { max-width: 100%; }
code.line, dd { overflow-wrap: anywhere; }
pre { overflow-x: auto; }
nav summary { font-weight: bold; font-size: 17px; cursor: pointer; margin: 6px 0; }
#nothing { font-size: 17px; padding: 16px 0; }
@media (max-width: 700px) {
  header { flex-wrap: wrap; gap: 6px; padding: 6px 12px; }
  header input { width: 100%; box-sizing: border-box; }
  #layout { display: block; }
  nav { position: static; max-height: none; padding: 4px 12px; border-bottom: 1px solid #cfccc2; }
  main { padding: 0 12px 30px; }
  section, tr[id] { scroll-margin-top: 96px; }
}
@media print {
  header, nav, #search, #nothing { display: none !important; }
  body { background: #fff; font-size: 11px; }
  #layout { display: block; }
  main { padding: 0; }
  section { break-inside: auto; }
  .wide { overflow: visible; }
  table { width: 100%; table-layout: fixed; font-size: 9px; }
  th, td { overflow-wrap: anywhere; padding: 2px 3px; }
  .pic { max-width: 45%; }
  .pic svg { display: none; }
  @page { size: A4; margin: 12mm; }
}
)";

// Search box handler: a section stays visible only when every typed word appears,
// case-insensitively, in its text or its gauge name. The matching contents entries are hidden with
// it, and the "nothing found" line appears when no section is left. The introduction and parameter
// sections are filtered too.
const char kScript[] = R"(
(function () {
  var box = document.getElementById('search');
  var sections = document.querySelectorAll('main section');
  var links = document.querySelectorAll('nav li');
  var nothing = document.getElementById('nothing');
  var contents = document.querySelector('nav details');
  // On a narrow screen the contents start folded, so that the page comes first.
  if (contents && window.matchMedia('(max-width: 700px)').matches) contents.open = false;
  box.addEventListener('input', function () {
    var words = box.value.toLowerCase().split(/\s+/).filter(Boolean);
    var found = 0;
    sections.forEach(function (s) {
      var text = (s.textContent + ' ' + (s.dataset.gauge || '')).toLowerCase();
      var shown = words.every(function (w) { return text.indexOf(w) >= 0; });
      s.classList.toggle('hidden', !shown);
      if (shown) found++;
      links.forEach(function (li) {
        if (li.dataset.target === s.id) li.classList.toggle('hidden', !shown);
      });
    });
    nothing.textContent = 'Nothing found for \u201c' + box.value.trim() + '\u201d.';
    nothing.classList.toggle('hidden', found > 0);
  });
})();
)";

// Static opening section, the target of the first contents entry.
const char kIntroduction[] = R"(<section id="reading">
<h2>How to read this handbook</h2>
<p>Every gauge of both modules, in the order of each module's gauge list, made from the modules
themselves by <code>panel-host handbook</code>. Each gauge shows its pictures first: at rest and in
flight, by day and by night (and in both unit systems where the units switch changes it), then its
default width, a panel line ready to copy into a <code>[WindowNN]</code> section of an aircraft's
<code>panel.cfg</code> (change the number, place and size), the host variables it reads by number and
its click sound.</p>
<p>The clickable areas are drawn over the first picture and numbered; point at one to read its tooltip,
click it to find its row. Areas and points are in the gauge's own pixels (its background bitmap), from its
top-left corner. Each row lists the cursor, the tooltip as the host formats it, and the key events a
left and a right click send (event id in hex, then its value in decimal), each found by clicking the
area in a fresh panel that holds the gauge alone with its ready panel line.</p>
<p>A panel line is <code>gaugeNN=Module!Gauge, x, y, width, height[, parameters]</code>. Only the window
buttons and the registration plate read parameters: see
<a href="#parameters">Window buttons and the registration plate</a>.</p>
<p>To place gauges by eye rather than by number, run <code>panel-host serve --panel panel.cfg --edit</code>
and press <em>Edit</em> on the live page: the gauges keep running while you add them from a palette of their pictures, drag, resize, align
and set them up, and <em>Save</em> writes <code>panel.cfg</code> changing only the lines you edited (the file
before is kept beside it as <code>panel.cfg.1.bak</code>).</p>
</section>
)";

// Static reference section on the parameter text of the window buttons and the registration plate,
// linked from the introduction. kReadyParameters uses its t, c and p options.
const char kParameters[] = R"(<section id="parameters">
<h2>Window buttons and the registration plate</h2>
<p>Eight of the small buttons (<code>Close_Subpanel</code>, <code>Compass_Toggle</code>,
<code>Fuel_Toggle</code>, <code>GPS_Toggle</code>, <code>Invisible_Toggle</code>, <code>Radios_Toggle</code>,
<code>Throttle_Toggle</code>, <code>Landing_View_Toggle</code>) are programmed by the parameter text at the
end of their gauge line; they differ only in face and tooltip, so any of them can act on any window.
Options are single lower-case letters, the value right after the letter; everything after the first
<code>/</code>, <code>#</code> or <code>'</code> is a comment.</p>
<table>
<thead><tr><th>letter</th><th>value</th><th>when</th><th>does</th></tr></thead>
<tbody>
<tr><td><code>o</code></td><td>window</td><td>each click, every <code>o</code> in order</td><td>opens the window</td></tr>
<tr><td><code>c</code></td><td>window</td><td>each click, after all <code>o</code></td><td>closes it</td></tr>
<tr><td><code>t</code></td><td>window</td><td>each click, after all <code>c</code></td><td>toggles it</td></tr>
<tr><td><code>p</code></td><td>number n</td><td>each click, last, first <code>p</code> only</td><td>0 (or nothing): back to the cockpit view; n &lt; 0: n views back; n &gt; 0: n views on (at most 100 steps)</td></tr>
<tr><td><code>a</code></td><td>window</td><td>once, when the panel first loads</td><td>closes the window</td></tr>
<tr><td><code>b</code></td><td>100, 110, ... 170</td><td>at load</td><td>the face: 100 invisible, 110 cross, 120 radio mast, 130 zigzag arrow, 140 dish, 150 throttle, 160 compass, 170 fuel pump; any other value keeps the face and ignores <code>h</code></td></tr>
<tr><td><code>h</code></td><td>tooltip</td><td>at load</td><td>the host tooltip: a name below or a number from 40960 up; anything else, none</td></tr>
</tbody>
</table>
<p>A window is a number (the <code>ident=</code> of a <code>[WindowNN]</code> section) or a name at the very
start of the value: <code>MAIN_PANEL</code> 0, <code>THROTTLE_PANEL</code> 10, <code>RADIO_STACK_PANEL</code> 50,
<code>COMPASS_PANEL</code> 75, <code>MINI_CONTROLS_PANEL</code> 100, <code>ANNUNCIATOR_PANEL</code> 125,
<code>ANNUNCIATOR2_PANEL</code> 150, <code>IFR_MAIN_PANEL</code> 175, <code>COLLECTIVE_PANEL</code> 200,
<code>GPS_PANEL</code> 225, <code>OVERHEAD_PANEL</code> 250. Tooltip names: <code>TOGGLE_RADIO_WINDOW</code>,
<code>TOGGLE_GPS_WINDOW</code>, <code>TOGGLE_THROTTLE_WINDOW</code>, <code>TOGGLE_COMPASS_WINDOW</code>,
<code>TOGGLE_FUEL_WINDOW</code>, <code>TOGGLE_COLLECTIVE_WINDOW</code>. A button with no parameter text
toggles window 0; one whose text has no <code>o</code>, <code>c</code>, <code>t</code> or <code>p</code> does
nothing on a click. <code>Kneeboard_Toggle</code>, <code>ATC_Toggle</code> and <code>Map_Toggle</code> take no
options.</p>
<pre><code>gauge28=Korvane!Radios_Toggle, 30, 605, 19, 19, tRADIO_STACK_PANEL
gauge30=Korvane!Invisible_Toggle, 80, 605, 19, 19, o50 t75 p-2 b160 hTOGGLE_COMPASS_WINDOW // compass
gauge04=Korvane!Close_Subpanel, 675, 395, 19, 19, c50
gauge33=Korvane!Landing_View_Toggle, 155, 605, 19, 19, p0
gauge37=Korvane!Throttle_Toggle, 10, 10, 19, 19, a10 t10 // throttle window shut at start
</code></pre>
<p>The registration plate shows the aircraft identifier (the simulator's ATC id) up to its first blank,
each <code>_</code> shown as a blank, at most 7 characters. Its options:</p>
<table>
<thead><tr><th>letter</th><th>value</th><th>does</th></tr></thead>
<tbody>
<tr><td><code>t</code></td><td>text</td><td>only as the very first character: shows the text instead of the identifier</td></tr>
<tr><td><code>r</code>, <code>g</code>, <code>b</code></td><td>0 to 255</td><td>red, green, blue of the text (white by default); above 255 or negative: 255</td></tr>
<tr><td><code>f</code></td><td>font name</td><td>the rest of the line is the font (at most 31 characters): put it last</td></tr>
</tbody>
</table>
<pre><code>gauge26=Korvane!Registration, 760, 590, 150, 25, tD-IABC r255 g255 b0 fArial
gauge26=Korvane!Registration, 760, 590, 150, 25, r0 g0 b255 fCourier New
</code></pre>
<p id="plate-shared"><strong>One colour and one font per panel.</strong> The colour and the font are kept
in the module, not in the plate: they belong to the gauge's one definition, which every instance shares.
Two registration plates in one panel therefore show the same colour and font, those of the plate
installed last (the later line).</p>
</section>
)";

}  // namespace

// Every gauge of every module is studied before anything is written, so a CliError from any scene
// leaves out untouched. Modules and gauges appear in the page in the order they were studied.
void write_handbook(const HandbookSource& source, std::ostream& out) {
    struct ModuleFacts {
        std::string name;
        std::vector<GaugeFacts> gauges;
    };
    std::vector<ModuleFacts> modules;
    for (const std::string& module : source.modules) {
        // The gauge list first, with the module closed again before any panel opens.
        ModuleFacts facts;
        // Gauge names and default widths, copied out so the host below can be destroyed before any
        // scene opens.
        std::vector<std::pair<std::string, int>> list;  // name, default width
        {
            Host h;
            for (const std::string& d : source.module_dirs) h.add_module_dir(d);
            std::string error;
            LoadedModule* m = h.load_module_file(module, &error);
            if (m == nullptr) throw CliError(error);
            facts.name = m->name();
            for (GAUGEHDR* g : m->gauges())
                list.emplace_back(g->gauge_name ? g->gauge_name : "", int(g->size_x_mm));
        }
        // Each gauge is studied with the module's file path for loading and its loaded name for
        // the panel line and the anchors.
        for (const auto& [name, width] : list) facts.gauges.push_back(study_gauge(source, module, facts.name, name, width));
        modules.push_back(std::move(facts));
    }

    out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<title>Gauge handbook: ";
    // Module names joined with " and ", once in the title and once in the header.
    for (size_t i = 0; i < modules.size(); ++i) out << (i ? " and " : "") << html(modules[i].name);
    out << "</title>\n<style>" << kStyle << "</style>\n</head>\n<body>\n<header><h1>Gauge handbook: ";
    for (size_t i = 0; i < modules.size(); ++i) out << (i ? " and " : "") << html(modules[i].name);
    out << "</h1><input id=\"search\" type=\"search\" placeholder=\"Search gauges, tooltips, events, variables\" "
           "aria-label=\"Search\"></header>\n<div id=\"layout\">\n<nav id=\"contents\"><details open><summary>Contents</summary><ol>"
           "<li data-target=\"reading\"><a href=\"#reading\">How to read this handbook</a></li></ol>";
    for (const ModuleFacts& m : modules) {
        out << "<h3>" << html(m.name) << "</h3><ol>";
        for (const GaugeFacts& g : m.gauges)
            out << "<li data-target=\"" << anchor(g) << "\"><a href=\"#" << anchor(g) << "\">" << html(g.name)
                << "</a></li>";
        out << "</ol>";
    }
    out << "<ol><li data-target=\"parameters\"><a href=\"#parameters\">Window buttons and the registration "
           "plate</a></li></ol></details></nav>\n<main>\n<p id=\"nothing\" class=\"hidden\" role=\"status\"></p>\n"
        << kIntroduction;
    // Sections follow module order and then each module's gauge-list order, between the
    // introduction and the parameter section.
    for (const ModuleFacts& m : modules)
        for (const GaugeFacts& g : m.gauges) write_gauge(out, g);
    out << kParameters << "</main>\n</div>\n<script>" << kScript << "</script>\n</body>\n</html>\n";
}

// Requires -o; positional arguments replace the default module list. The given module directories
// are checked and then searched before the default directory, which is appended last. Returns 0 on
// success; each failure throws CliError.
int handbook_command(const CliOptions& options, const std::string& default_module_dir) {
    if (options.output.empty()) throw CliError("-o FILE is required");
    HandbookSource source;
    if (!options.positional.empty()) source.modules = options.positional;
    check_module_dirs(options.module_dirs);
    source.module_dirs = options.module_dirs;
    source.module_dirs.push_back(default_module_dir);
    // The whole page is built in memory first, so a failure while studying gauges throws before
    // any file is touched.
    std::ostringstream page;
    write_handbook(source, page);
    // Whole or not at all: a half-written page never replaces the last one.
    const std::string partial = options.output + ".partial";
    {
        // Written in binary mode so the page's bytes, line endings included, reach the file as
        // built.
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file << page.str();
        if (!file.flush()) {
            // A failed write removes the partial file and leaves any existing output in place.
            std::remove(partial.c_str());
            throw CliError("cannot write " + options.output);
        }
    }
    // The rename puts the finished page in place; if it fails, the partial file is removed and the
    // old output, if any, remains.
    if (std::rename(partial.c_str(), options.output.c_str()) != 0) {
        std::remove(partial.c_str());
        throw CliError("cannot write " + options.output);
    }
    return 0;
}

}  // namespace host
