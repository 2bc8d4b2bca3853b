// Registration plate: the aircraft's registration as one line of text. By default
// the host's ATC identifier, fetched before every update; the panel designer may
// give a fixed text and the colour and font in the parameter string:
//   t<text>   only as the very first character: shown instead of the identifier
//   f<font>   font face, the rest of the string (the string is cut at the "f")
//   r<n> g<n> b<n>  colour components 0 to 255 (anything else gives 255)
// The plate shows its text up to the first blank, each underscore as a blank.
#include "controls/registration.h"

#include "module/gauge_builders.h"
#include "module/gauges.h"
#include "module/host_calls.h"
#include "services/find_option.h"

static constexpr const char* ATC_ID_CODE = "(A:ATC ID,string)";
static constexpr uint32_t PLATE_COLOUR_COMPONENT_MAX = 255;

// The aircraft identifier as the host last gave it; the host owns the text.
static const char* atc_id_text = nullptr;

static double FSAPI registration_plate_text(STRING* element);
static void FSAPI registration_service(GAUGEHDR* gauge, uint32_t service_id, uintptr_t extra);

namespace {

// ---- element chain, back to front --------------------------------------------------
extern STRING registration_text;

ELEMENT_HEADER* registration_after_1[] = {&registration_text.header, nullptr};

constinit STATIC_IMAGE registration_plate = {
    .header = element_header(ELEMENT_STATIC_IMAGE, 50, {0, 0}, {0, 0}, &registration_gauge,
                             registration_after_1, nullptr, 0x3),
};
constinit STRING registration_text = {
    .header = element_header(ELEMENT_STRING, -1, {0, 0}, {0, 0}, &registration_gauge, nullptr,
                             nullptr, 0x3),
    .source = {token_source(0), token_source(0), token_source(0)},
    .img_size = {150, 25},
    .fg_color = 0xFFFFFF, .bg_color = 0x000000, .hilite_color = 0x5C5C5C,
    .font_name = "Arial", .font_weight = 400, .font_charset = 1, .draw_text_flags = 0x25,
    .max_string_length = 7,
    .update_cb = registration_plate_text,
};

ELEMENT_HEADER* registration_elements[] = {&registration_plate.header, nullptr};

// ---- mouse rectangles: a tooltip only ----------------------------------------------------
MOUSERECT registration_mouse[] = {
    mouse_parent({0, 0, 0, 0}),
    mouse_tooltip_text("Registration number"),
    mouse_end(),
    mouse_list_end(),
};

// One colour component: the option's number, or `current` when the letter is
// absent; above 255 as an unsigned number (negative ones too) it is 255.
uint32_t colour_component(const char* parameters, char letter, uint32_t current) {
    const char* p = find_option(parameters, letter);
    if (p == nullptr) return current;
    uint32_t value = static_cast<uint32_t>(option_integer(p + 1));
    return value > PLATE_COLOUR_COMPONENT_MAX ? PLATE_COLOUR_COMPONENT_MAX : value;
}

// Copies `source` into `dest` of `capacity` bytes, the null included; stops at
// the source's null, so no more than capacity - 1 characters of it are read.
void copy_bounded(char* dest, size_t capacity, const char* source) {
    if (dest == nullptr || capacity == 0) return;
    size_t n = 0;
    for (; source != nullptr && n + 1 < capacity && source[n] != '\0'; ++n) dest[n] = source[n];
    dest[n] = '\0';
}

}  // namespace

// ---- callbacks -------------------------------------------------------------------------

void apply_plate_options(GAUGEHDR* gauge) {
    if (gauge == nullptr || gauge->parameters == nullptr || gauge->parameters[0] == '\0') return;
    ELEMENT_HEADER* first = gauge->elements_list != nullptr ? gauge->elements_list[0] : nullptr;
    if (first == nullptr || first->next_element == nullptr || first->next_element[0] == nullptr)
        return;
    ELEMENT_HEADER* element = first->next_element[0];
    if (element->element_type != ELEMENT_STRING) return;
    STRING* text = reinterpret_cast<STRING*>(element);
    char* parameters = gauge->parameters;

    // A face longer than the field is cut to its 31 characters.
    if (char* f = const_cast<char*>(find_option(parameters, 'f'))) {
        copy_bounded(text->font_name, sizeof text->font_name, f + 1);
        *f = '\0';
    }
    uint32_t colour = text->fg_color;
    uint32_t red = colour_component(parameters, 'r', colour & 0xFF);
    uint32_t green = colour_component(parameters, 'g', (colour >> 8) & 0xFF);
    uint32_t blue = colour_component(parameters, 'b', (colour >> 16) & 0xFF);
    text->fg_color = red + 256 * green + 65536 * blue;
}

// The text up to its first blank, underscores shown as blanks, cut to the
// element's characters. Blank until the host has given an identifier.
static double FSAPI registration_plate_text(STRING* element) {
    if (element == nullptr || element->string == nullptr) return 0.0;
    const GAUGEHDR* gauge = element->header.gauge_header;
    const char* parameters =
        gauge != nullptr && gauge->parameters != nullptr ? gauge->parameters : "";
    const char* source = find_option(parameters, 't') == parameters ? parameters + 1 : atc_id_text;

    char* buffer = element->string;
    copy_bounded(buffer, size_t(element->max_string_length) + 1, source);
    if (char* blank = const_cast<char*>(find_option(buffer, ' '))) *blank = '\0';
    while (char* underscore = const_cast<char*>(find_option(buffer, '_'))) *underscore = ' ';
    return 0.0;
}

static void FSAPI registration_service(GAUGEHDR* gauge, uint32_t service_id, uintptr_t) {
    switch (service_id) {
    case PANEL_SERVICE_PRE_INSTALL:
        apply_plate_options(gauge);
        break;
    case PANEL_SERVICE_PRE_UPDATE:
        execute_calculator_code(ATC_ID_CODE, nullptr, nullptr, &atc_id_text);
        break;
    default:
        break;
    }
}

constinit GAUGEHDR registration_gauge =
    gauge_header("Registration", 150, registration_elements, registration_mouse,
                 registration_service);
