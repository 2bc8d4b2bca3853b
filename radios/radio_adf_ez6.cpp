// ADF receiver: a three-band face whose frequency scale card turns behind a
// window, a six-character readout in that window, a band selector, a tuning
// knob, a main switch with its power lamp and an identifier-tone switch. The
// host owns the frequency (tokens 16 and 18, packed decimal); the receiver
// reads it at every update and changes it only by key events. The switch
// images tell the host at every update whether the identifier tone is heard.
#include "module/gauge_builders.h"
#include "module/gauges.h"
#include "module/host_calls.h"
#include "module/host_values.h"
#include "module/panel_state.h"
#include "module/radio_switches.h"
#include "radios/radio_adf_ez6.h"
#include "services/click_sound.h"

enum : uint32_t {
    TOKEN_ADF_HUNDREDS_TENS_UNITS = 16,  // packed decimal: 0x0345 for 345 kHz
    TOKEN_ADF_THOUSANDS_TENTHS = 18,     // 256 x thousands digit + tenths digit
    TOKEN_ADF_IDENT_SOUND = 880,         // source of the tone switch; not read
    EVENT_ADF_TONE_OFF = 0x1012C,        // 65836
    EVENT_ADF_TONE_ON = 0x10131,         // 65841
    EVENT_ADF_SET_PACKED = 0x1024A,      // 66122, value: tenths of a kHz, packed decimal
    EVENT_ADF_FINE_UP = 0x1039E,         // 66462, +0.1 kHz
    EVENT_ADF_FINE_DOWN = 0x1039D,       // 66461, -0.1 kHz
    EVENT_ADF_COARSE_UP = 0x103EE,       // 66542, +1 kHz
    EVENT_ADF_COARSE_DOWN = 0x103EF,     // 66543, -1 kHz
    ADF_THOUSANDS_FLAG = 256,
};

static constexpr uint16_t ADF_CLICK_WAVE = 30;
static constexpr int ADF_STEPS_PER_CLICK = 5;       // events sent by one tuning click
static constexpr double ADF_FINE_CLICK_KHZ = 0.5;   // five steps of 0.1 kHz
static constexpr double ADF_COARSE_CLICK_KHZ = 5.0; // five steps of 1 kHz
static constexpr double ADF_KNOB_FINE_STEP = 1.0;
static constexpr double ADF_KNOB_COARSE_STEP = 5.0;
static constexpr double ADF_READOUT_FOUR_DIGITS_BELOW_KHZ = 1000.0;
static constexpr uint32_t ADF_EDGE_410_TENTHS = 4100;
static constexpr uint32_t ADF_EDGE_850_TENTHS = 8500;

// The receiver's state; it survives removal and re-installation of the gauge.
static double adf_band = 1.0;          // 1, 2 or 3
static double adf_tuning_knob = 60.0;  // rotation value of the tuning knob
static double adf_scale_card = 0.0;    // rotation value of the card, as last computed
static double adf_frequency_khz = 0.0; // as last read from the host

static double FSAPI adf_scale_card_value(NEEDLE* element);
static double FSAPI adf_band_mask(ICON* element);
static double FSAPI adf_readout_band_3(STRING* element);
static double FSAPI adf_readout_bands_1_2(STRING* element);
static double FSAPI adf_tuning_knob_value(NEEDLE* element);
static double FSAPI adf_band_knob(NEEDLE* element);
static double FSAPI adf_tone_switch_image(ICON* element);
static double FSAPI adf_power_lamp(ICON* element);
static double FSAPI adf_main_switch_image(ICON* element);
static int32_t FSAPI adf_main_switch_click(MOUSE_CLICK* click, uint32_t mouse_flags);
static int32_t FSAPI adf_tone_switch_click(MOUSE_CLICK* click, uint32_t mouse_flags);
static int32_t FSAPI adf_band_down(MOUSE_CLICK* click, uint32_t mouse_flags);
static int32_t FSAPI adf_band_up(MOUSE_CLICK* click, uint32_t mouse_flags);
static int32_t FSAPI adf_tune_down(MOUSE_CLICK* click, uint32_t mouse_flags);
static int32_t FSAPI adf_tune_up(MOUSE_CLICK* click, uint32_t mouse_flags);
static const char* FSAPI adf_band_text(double, uint32_t, const char*, MODULE_VAR*, GAUGEHDR*);
static const char* FSAPI adf_tone_text(double, uint32_t, const char*, MODULE_VAR*, GAUGEHDR*);
static const char* FSAPI adf_main_text(double, uint32_t, const char*, MODULE_VAR*, GAUGEHDR*);
static void FSAPI adf_service(GAUGEHDR* gauge, uint32_t service_id, uintptr_t extra);

// ---- the bands ---------------------------------------------------------------------------
struct ADF_BAND {
    double low_khz;
    double high_khz;
    double card_factor;  // card units per 10 kHz
    double knob_value;   // band knob needle value
    const char* tooltip;
    int32_t mask_image;  // the band mask's bitmap
};
enum { ADF_BAND_ROWS = 4 };
static constexpr uint16_t ADF_READOUT_CHARS = 6;

// Row 0 is what the displays show for a band value other than 1, 2 or 3.
static constexpr ADF_BAND adf_bands[ADF_BAND_ROWS] = {
    // low kHz  high kHz  card k  knob   tooltip      mask
    {   0.0,      0.0,    0.0,    0.0,  "Off ",      1360},
    { 200.0,    410.0,    5.0,  300.0,  "200-410",   1361},
    { 410.0,    850.0,    4.0,   60.0,  "410-850",   1362},
    { 850.0,   1750.0,    3.0,  180.0,  "850-1750",  1363},
};
static_assert(sizeof(adf_bands) / sizeof(adf_bands[0]) == ADF_BAND_ROWS);

namespace {

constinit CLICK_SOUND adf_sound = {};

// ---- needle tables -------------------------------------------------------------------------
// Scale card: one unit is one degree clockwise; at 0 the card's own 3 o'clock
// direction stands under the hairline at 12 o'clock.
NONLINEARITY adf_card_table[] = {
    {{301,  12},   0.0, 0},
    {{301, 362}, 180.0, 0},
};
// Tuning knob: one unit is three degrees.
NONLINEARITY adf_tuning_table[] = {
    {{304, 177},  0.0, 0},
    {{304, 237}, 60.0, 0},
};
// Band knob: one unit is one degree; 300 points to 10 o'clock, 60 to 2, 180 to 6.
NONLINEARITY adf_band_knob_table[] = {
    {{535, 174},   0.0, 0},
    {{535, 298}, 180.0, 0},
};

const FAILURE_RECORD adf_readout_failures[] = {
    {20, 3, 0},
    {21, 3, 0},
    {5, 0, 0},
    {0, 0, 0},
};

const FAILURE_RECORD adf_lamp_failures[] = {
    {20, 3, 0},
    {21, 3, 0},
    {0, 0, 0},
};

// ---- element chain, back to front ------------------------------------------------------
extern STATIC_IMAGE adf_face;
extern NEEDLE adf_card;
extern ICON adf_mask;
extern STRING adf_readout_low;
extern STRING adf_readout_high;
extern STATIC_IMAGE adf_front_plate;
extern NEEDLE adf_tuning;
extern NEEDLE adf_band_selector;
extern ICON adf_tone;
extern ICON adf_lamp;
extern ICON adf_main;

ELEMENT_HEADER* adf_after_1[] = {&adf_card.header, nullptr};
ELEMENT_HEADER* adf_after_2[] = {&adf_mask.header, nullptr};
ELEMENT_HEADER* adf_after_3[] = {&adf_readout_low.header, nullptr};
ELEMENT_HEADER* adf_after_4[] = {&adf_readout_high.header, nullptr};
ELEMENT_HEADER* adf_after_5[] = {&adf_front_plate.header, nullptr};
ELEMENT_HEADER* adf_after_6[] = {&adf_tuning.header, nullptr};
ELEMENT_HEADER* adf_after_7[] = {&adf_band_selector.header, nullptr};
ELEMENT_HEADER* adf_after_8[] = {&adf_tone.header, nullptr};
ELEMENT_HEADER* adf_after_9[] = {&adf_lamp.header, nullptr};
ELEMENT_HEADER* adf_after_10[] = {&adf_main.header, nullptr};

constinit STATIC_IMAGE adf_face = {
    .header = element_header(ELEMENT_STATIC_IMAGE, 1300, {0, 0}, {0, 0}, &radio_adf_ez6_gauge,
                             adf_after_1, nullptr, 0x3),
};
constinit NEEDLE adf_card = {
    .header = element_header(ELEMENT_NEEDLE, 1370, {301, 187}, {175, 175}, &radio_adf_ez6_gauge,
                             adf_after_2, nullptr, 0x4083),
    .source = token_source(0), .reference = {175, 175},
    .nonlinearity_table = adf_card_table, .nonlinearity_table_size = 2,
    .update_cb = adf_scale_card_value,
};
constinit ICON adf_mask = {  // images 1360 to 1363
    .header = element_header(ELEMENT_ICON, 1360, {237, 12}, {0, 0}, &radio_adf_ez6_gauge,
                             adf_after_3, nullptr, 0x4083),
    .source = token_source(0), .switch_type = ICON_SWITCH_TYPE_SET_CUR_ICON, .scale = 1.0,
    .num_icons = 4, .update_cb = adf_band_mask,
};
// Band 3's readout, low in the window; then the one of bands 1 and 2, high in it.
constinit STRING adf_readout_low = {
    .header = element_header(ELEMENT_STRING, -1, {255, 55}, {0, 0}, &radio_adf_ez6_gauge,
                             adf_after_4, adf_readout_failures, 0x7),
    .source = {token_source(TOKEN_ADF_HUNDREDS_TENS_UNITS), token_source(0), token_source(0)},
    .img_size = {102, 27},
    .fg_color = 0x8C8C8C, .bg_color = 0x000000, .hilite_color = 0x00FFFF,
    .font_name = "Arial", .font_weight = 400, .font_charset = 1, .draw_text_flags = 0x25,
    .max_string_length = ADF_READOUT_CHARS,
    .update_cb = adf_readout_band_3,
};
constinit STRING adf_readout_high = {
    .header = element_header(ELEMENT_STRING, -1, {255, 20}, {0, 0}, &radio_adf_ez6_gauge,
                             adf_after_5, adf_readout_failures, 0x7),
    .source = {token_source(TOKEN_ADF_HUNDREDS_TENS_UNITS), token_source(0), token_source(0)},
    .img_size = {102, 27},
    .fg_color = 0x8C8C8C, .bg_color = 0x000000, .hilite_color = 0x00FFFF,
    .font_name = "Arial", .font_weight = 400, .font_charset = 1, .draw_text_flags = 0x25,
    .max_string_length = ADF_READOUT_CHARS,
    .update_cb = adf_readout_bands_1_2,
};
constinit STATIC_IMAGE adf_front_plate = {
    .header = element_header(ELEMENT_STATIC_IMAGE, 1380, {0, 0}, {0, 0}, &radio_adf_ez6_gauge,
                             adf_after_6, nullptr, 0x3),
};
constinit NEEDLE adf_tuning = {
    .header = element_header(ELEMENT_NEEDLE, 1320, {304, 207}, {86, 86}, &radio_adf_ez6_gauge,
                             adf_after_7, nullptr, 0x83),
    .source = token_source(0), .reference = {86, 86},
    .nonlinearity_table = adf_tuning_table, .nonlinearity_table_size = 2,
    .update_cb = adf_tuning_knob_value,
};
constinit NEEDLE adf_band_selector = {
    .header = element_header(ELEMENT_NEEDLE, 1310, {535, 236}, {62, 62}, &radio_adf_ez6_gauge,
                             adf_after_8, nullptr, 0x83),
    .source = token_source(0), .reference = {62, 62},
    .nonlinearity_table = adf_band_knob_table, .nonlinearity_table_size = 2,
    .update_cb = adf_band_knob,
};
constinit ICON adf_tone = {  // images 1350, 1351
    .header = element_header(ELEMENT_ICON, 1350, {19, 344}, {0, 0}, &radio_adf_ez6_gauge,
                             adf_after_9, nullptr, 0x3),
    .source = token_source(TOKEN_ADF_IDENT_SOUND), .switch_type = ICON_SWITCH_TYPE_SET_CUR_ICON,
    .scale = 1.0, .num_icons = 2, .update_cb = adf_tone_switch_image,
};
constinit ICON adf_lamp = {
    .header = element_header(ELEMENT_ICON, 1340, {293, 462}, {0, 0}, &radio_adf_ez6_gauge,
                             adf_after_10, adf_lamp_failures, 0x7),
    .source = token_source(0), .switch_type = ICON_SWITCH_TYPE_SET_CUR_ICON, .scale = 1.0,
    .num_icons = 1, .update_cb = adf_power_lamp,
};
constinit ICON adf_main = {  // images 1330, 1331
    .header = element_header(ELEMENT_ICON, 1330, {473, 331}, {0, 0}, &radio_adf_ez6_gauge,
                             nullptr, nullptr, 0x3),
    .source = token_source(0), .switch_type = ICON_SWITCH_TYPE_SET_CUR_ICON, .scale = 1.0,
    .num_icons = 2, .update_cb = adf_main_switch_image,
};

ELEMENT_HEADER* adf_elements[] = {&adf_face.header, nullptr};

// ---- tooltip arguments: one array shared by the three tooltips ------------------------
const TOOLTIP_ARG adf_tooltip_args[] = {
    tooltip_text(adf_band_text),  // %1: the band's range
    tooltip_text(adf_tone_text),  // %2: tone switch "on" / "off"
    tooltip_text(adf_main_text),  // %3: main switch "on" / "off"
};
constexpr uint32_t ADF_TOOLTIP_ARG_COUNT = 3;
static_assert(sizeof(adf_tooltip_args) / sizeof(adf_tooltip_args[0]) == ADF_TOOLTIP_ARG_COUNT);

// ---- mouse rectangles ------------------------------------------------------------------
MOUSERECT adf_mouse[] = {
    mouse_parent({0, 0, 0, 0}),
      mouse_parent({0, 0, 455, 355}),
        mouse_tooltip_id(0x3170),
      mouse_end(),
      mouse_parent({473, 174, 172, 172}),
        mouse_tooltip_format("Band selector (%1!s! KHz)", adf_tooltip_args, ADF_TOOLTIP_ARG_COUNT),
      mouse_end(),
      mouse_parent({19, 344, 118, 118}),
        mouse_tooltip_format("Tone switch (%2!s!)", adf_tooltip_args, ADF_TOOLTIP_ARG_COUNT),
      mouse_end(),
      mouse_parent({473, 331, 124, 124}),
        mouse_tooltip_format("ADF main switch (%3!s!)", adf_tooltip_args, ADF_TOOLTIP_ARG_COUNT),
      mouse_end(),
      mouse_child_function({473, 331, 124, 124}, CURSOR_HAND, 0x20000000, adf_main_switch_click),
      mouse_child_function({19, 344, 118, 118}, CURSOR_HAND, 0x20000000, adf_tone_switch_click),
      mouse_child_function({473, 174, 86, 172}, CURSOR_DOWNARROW, 0x20200000, adf_band_down),
      mouse_child_function({535, 174, 86, 172}, CURSOR_UPARROW, 0x20200000, adf_band_up),
      mouse_child_function({218, 121, 86, 172}, CURSOR_DOWNARROW, 0xA0200000, adf_tune_down),
      mouse_child_function({304, 121, 86, 172}, CURSOR_UPARROW, 0xA0200000, adf_tune_up),
    mouse_end(),
    mouse_list_end(),
};

}  // namespace

static_assert(sizeof(adf_card_table) / sizeof(adf_card_table[0]) == 2);
static_assert(sizeof(adf_tuning_table) / sizeof(adf_tuning_table[0]) == 2);
static_assert(sizeof(adf_band_knob_table) / sizeof(adf_band_knob_table[0]) == 2);

// ---- reading the frequency ---------------------------------------------------------------

uint32_t rebase_digits(uint32_t value, uint32_t from_base, uint32_t to_base) {
    if (from_base < 2) return value;  // no digits to read in such a base
    uint32_t result = 0;
    uint32_t place = 1;
    // At most 32 rounds: the value shrinks by the base, at least half, each time.
    for (uint32_t rest = value; rest != 0; rest /= from_base) {
        result += (rest % from_base) * place;
        place *= to_base;
    }
    return result;
}

static double adf_read_whole_khz() {
    uint32_t v = lookup_unsigned(TOKEN_ADF_HUNDREDS_TENS_UNITS);
    uint32_t thousands = lookup_unsigned(TOKEN_ADF_THOUSANDS_TENTHS) >= ADF_THOUSANDS_FLAG ? 1 : 0;
    uint32_t hundreds = v / 256;
    uint32_t r = v - 256 * hundreds;
    uint32_t tens = r / 16;
    uint32_t units = r - 16 * tens;
    return 1000.0 * thousands + 100.0 * hundreds + 10.0 * tens + units;
}

static double adf_read_tenths() {
    uint32_t t = lookup_unsigned(TOKEN_ADF_THOUSANDS_TENTHS);
    if (t >= ADF_THOUSANDS_FLAG) t -= ADF_THOUSANDS_FLAG;
    return t;
}

static double adf_read_khz() { return adf_read_whole_khz() + adf_read_tenths() / 10.0; }

// The band table row of the selected band; row 0 for any other value.
static const ADF_BAND& adf_band_row(double band) {
    for (int b = 1; b < ADF_BAND_ROWS; ++b)
        if (band == b) return adf_bands[b];
    return adf_bands[0];
}

static bool adf_band_selected() { return &adf_band_row(adf_band) != &adf_bands[0]; }

static double adf_card_for(const ADF_BAND& band, double khz) {
    return (khz - band.low_khz) * band.card_factor / 10.0;
}

// ---- elements ----------------------------------------------------------------------------

// With the receiver off, or no band, the card stays where it last was.
static double FSAPI adf_scale_card_value(NEEDLE*) {
    adf_frequency_khz = adf_read_khz();
    if (adf_main_switch != 0 && adf_band_selected())
        adf_scale_card = adf_card_for(adf_band_row(adf_band), adf_frequency_khz);
    return adf_scale_card;
}

static double FSAPI adf_band_mask(ICON*) {
    return adf_band_selected() ? adf_band : 0.0;
}

// Four digits with leading zeros below 1000 kHz ("0345.5"), else "1234.5". A
// number too long for the six characters is cut at the buffer, never past it.
static void adf_readout_write(STRING* element, bool visible) {
    element_set_hidden(&element->header, !visible);
    if (!visible || element->string == nullptr) return;
    double khz = adf_read_khz();
    size_t capacity = size_t{element->max_string_length} + 1;
    if (khz < ADF_READOUT_FOUR_DIGITS_BELOW_KHZ)
        host_write_text(element->string, capacity, "%06.1f", khz);
    else
        host_write_text(element->string, capacity, "%6.1f", khz);
}

static double FSAPI adf_readout_band_3(STRING* element) {
    adf_readout_write(element, adf_main_switch != 0 && adf_band == 3.0);
    return 0.0;
}

static double FSAPI adf_readout_bands_1_2(STRING* element) {
    adf_readout_write(element, adf_main_switch != 0 && adf_band < 3.0);
    return 0.0;
}

static double FSAPI adf_tuning_knob_value(NEEDLE*) { return adf_tuning_knob; }

static double FSAPI adf_band_knob(NEEDLE*) { return adf_band_row(adf_band).knob_value; }

// The two switch images restate the identifier tone to the host at every update:
// on only while both switches are on.
static double FSAPI adf_tone_switch_image(ICON*) {
    if (adf_tone_switch != 0) {
        if (adf_main_switch != 0) trigger_key_event(EVENT_ADF_TONE_ON, 0);
        return radio_switch_image(adf_tone_switch);
    }
    trigger_key_event(EVENT_ADF_TONE_OFF, 0);
    return radio_switch_image(adf_tone_switch);
}

static double FSAPI adf_power_lamp(ICON*) { return radio_power_lamp(adf_main_switch); }

static double FSAPI adf_main_switch_image(ICON*) {
    if (adf_main_switch == 0) {
        trigger_key_event(EVENT_ADF_TONE_OFF, 0);
        return radio_switch_image(adf_main_switch);
    }
    if (adf_tone_switch != 0) trigger_key_event(EVENT_ADF_TONE_ON, 0);
    return radio_switch_image(adf_main_switch);
}

// ---- clicks ------------------------------------------------------------------------------

static int32_t FSAPI adf_main_switch_click(MOUSE_CLICK*, uint32_t) {
    radio_switch_flip(&adf_main_switch, &adf_sound);
    return 0;
}

// Works whether the receiver is on or off.
static int32_t FSAPI adf_tone_switch_click(MOUSE_CLICK*, uint32_t) {
    radio_switch_flip(&adf_tone_switch, &adf_sound);
    return 0;
}

// A band change tunes the receiver to the edge the two bands share: 410.0 kHz
// between bands 1 and 2, 850.0 kHz between bands 2 and 3.
static int32_t FSAPI adf_band_down(MOUSE_CLICK*, uint32_t) {
    if (adf_main_switch == 0 || !(adf_band > 1.0) || !adf_band_selected()) return 0;
    adf_band -= 1.0;
    click_sound_play(&adf_sound);
    if (adf_band == 1.0)
        trigger_key_event(EVENT_ADF_SET_PACKED, rebase_digits(ADF_EDGE_410_TENTHS, 10, 16));
    else if (adf_band == 2.0)
        trigger_key_event(EVENT_ADF_SET_PACKED, rebase_digits(ADF_EDGE_850_TENTHS, 10, 16));
    return 0;
}

static int32_t FSAPI adf_band_up(MOUSE_CLICK*, uint32_t) {
    if (adf_main_switch == 0 || !(adf_band < 3.0) || !adf_band_selected()) return 0;
    adf_band += 1.0;
    click_sound_play(&adf_sound);
    if (adf_band == 2.0)
        trigger_key_event(EVENT_ADF_SET_PACKED, rebase_digits(ADF_EDGE_410_TENTHS, 10, 16));
    else if (adf_band == 3.0)
        trigger_key_event(EVENT_ADF_SET_PACKED, rebase_digits(ADF_EDGE_850_TENTHS, 10, 16));
    return 0;
}

// One click's five steps.
static void adf_send_steps(uint32_t event_id) {
    for (int i = 0; i < ADF_STEPS_PER_CLICK; ++i) trigger_key_event(event_id, 0);
}

// The limits keep the frequency within the selected band. They are tested
// against the frequency of the scale card's last update; steps sent since then
// are not counted, so clicks repeated between two updates may pass the edge by a
// click. Tuning plays no click.
static int32_t FSAPI adf_tune_up(MOUSE_CLICK*, uint32_t mouse_flags) {
    if (adf_main_switch == 0 || !adf_band_selected()) return 0;
    const ADF_BAND& band = adf_band_row(adf_band);
    if ((mouse_flags & MOUSE_RIGHTSINGLE) != 0) {
        if (!(adf_frequency_khz <= band.high_khz - ADF_COARSE_CLICK_KHZ)) return 0;
        adf_send_steps(EVENT_ADF_COARSE_UP);
        adf_tuning_knob += ADF_KNOB_COARSE_STEP;
    } else if ((mouse_flags & MOUSE_LEFTSINGLE) != 0) {
        if (!(adf_frequency_khz <= band.high_khz - ADF_FINE_CLICK_KHZ)) return 0;
        adf_send_steps(EVENT_ADF_FINE_UP);
        adf_tuning_knob += ADF_KNOB_FINE_STEP;
    }
    return 0;
}

static int32_t FSAPI adf_tune_down(MOUSE_CLICK*, uint32_t mouse_flags) {
    if (adf_main_switch == 0 || !adf_band_selected()) return 0;
    const ADF_BAND& band = adf_band_row(adf_band);
    if ((mouse_flags & MOUSE_RIGHTSINGLE) != 0) {
        if (!(adf_frequency_khz >= band.low_khz + ADF_COARSE_CLICK_KHZ)) return 0;
        adf_send_steps(EVENT_ADF_COARSE_DOWN);
        adf_tuning_knob -= ADF_KNOB_COARSE_STEP;
    } else if ((mouse_flags & MOUSE_LEFTSINGLE) != 0) {
        if (!(adf_frequency_khz >= band.low_khz + ADF_FINE_CLICK_KHZ)) return 0;
        adf_send_steps(EVENT_ADF_FINE_DOWN);
        adf_tuning_knob -= ADF_KNOB_FINE_STEP;
    }
    return 0;
}

// ---- tooltips ----------------------------------------------------------------------------

static const char* FSAPI adf_band_text(double, uint32_t, const char*, MODULE_VAR*, GAUGEHDR*) {
    return adf_band_row(adf_band).tooltip;
}

static const char* FSAPI adf_tone_text(double, uint32_t, const char*, MODULE_VAR*, GAUGEHDR*) {
    return radio_switch_text(adf_tone_switch);
}

static const char* FSAPI adf_main_text(double, uint32_t, const char*, MODULE_VAR*, GAUGEHDR*) {
    return radio_switch_text(adf_main_switch);
}

// ---- install and removal -----------------------------------------------------------------

// The band that holds a frequency: up to 410.0 band 1, up to 850.0 band 2,
// above that band 3 (a frequency below every band counts as band 1).
static double adf_band_for(double khz) {
    if (khz <= adf_bands[1].high_khz) return 1.0;
    if (khz <= adf_bands[2].high_khz) return 2.0;
    return 3.0;
}

static void adf_install(uintptr_t module) {
    adf_tone_switch = 0;
    trigger_key_event(EVENT_ADF_TONE_OFF, 0);
    adf_frequency_khz = adf_read_khz();
    adf_band = adf_band_for(adf_frequency_khz);
    adf_scale_card = adf_card_for(adf_band_row(adf_band), adf_frequency_khz);
    click_sound_install(&adf_sound, ADF_CLICK_WAVE, module);
}

static void FSAPI adf_service(GAUGEHDR*, uint32_t service_id, uintptr_t extra) {
    switch (service_id) {
    case PANEL_SERVICE_PRE_INSTALL:
        adf_install(extra);
        break;
    case PANEL_SERVICE_PRE_KILL:
        click_sound_remove(&adf_sound);
        break;
    default:
        break;
    }
}

constinit GAUGEHDR radio_adf_ez6_gauge =
    gauge_header("Radio_ADF_EZ6", 100, adf_elements, adf_mouse, adf_service);
