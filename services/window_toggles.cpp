// Window-toggle buttons: eleven small square buttons that open, close and toggle
// the host's panel windows and send a few window and view events. Eight of them
// are programmed by the panel designer through the gauge's parameter string
// (services/find_option.h): they differ only in face and tooltip, and the
// options say which windows a click acts on. The other three send one fixed key
// event from their child area and carry no code.
//
// Parameter letters of the eight:
//   o<window>  on click, every one in text order: open the window
//   c<window>  on click, after all "o": close it
//   t<window>  on click, after all "c": toggle it
//   p<n>       on click, after all "t", first only: 0 resets the view, n < 0
//              steps back through the views -n times, n > 0 forward n times
//   a<window>  at the first install of the gauge: close the window
//   b<face>    at every install: face bitmap 100, 110, ... 170
//   h<tooltip> at every install: host tooltip of the button
// A window is a name of the window-name table or a decimal id; ids below 0 are
// skipped. With no parameter string at all a click toggles window 0.
#include "services/window_toggles.h"

#include "module/gauge_builders.h"
#include "module/gauges.h"
#include "module/host_calls.h"
#include "services/find_option.h"

enum : uint32_t {
    EVENT_PANEL_ID_TOGGLE = 0x103CA,  // 66506, value: window id
    EVENT_PANEL_ID_OPEN = 0x103CB,    // 66507, value: window id
    EVENT_PANEL_ID_CLOSE = 0x103CC,   // 66508, value: window id
    EVENT_VIEW_RESET = 0x10153,       // 65875
    EVENT_VIEW_NEXT = 0x100C6,        // 65734
    EVENT_VIEW_PREVIOUS = 0x100C7,    // 65735
    EVENT_KNEEBOARD = 0x10154,        // 65876
    EVENT_ATC_MENU = 0x1001C,         // 65564
    EVENT_MAP = 0x10380,              // 66432
};

enum : uint32_t { MAIN_PANEL_WINDOW_ID = 0 };

// The faces the "b" option may choose: 100 to 170 in steps of 10.
static constexpr int32_t FIRST_FACE_ID = 100, LAST_FACE_ID = 170, FACE_ID_STEP = 10;

static int32_t FSAPI window_toggle_click(MOUSE_CLICK* click, uint32_t mouse_flags);
static void FSAPI window_toggle_service(GAUGEHDR* gauge, uint32_t service_id, uintptr_t extra);

namespace {

constexpr PIXBOX BUTTON_AREA = {3, 3, 13, 13};

// Every button: one element, its face, drawn over the panel with black keyed out.
constexpr STATIC_IMAGE button_face(int32_t bitmap_id, GAUGEHDR* gauge) {
    return STATIC_IMAGE{.header = element_header(ELEMENT_STATIC_IMAGE, bitmap_id, {0, 0}, {0, 0},
                                                 gauge, nullptr, nullptr, 0x3)};
}

// ---- the eight programmable buttons: face, outer area, tooltip text, click ---------------

constinit STATIC_IMAGE invisible_toggle_face = button_face(100, &invisible_toggle_gauge);
ELEMENT_HEADER* invisible_toggle_elements[] = {&invisible_toggle_face.header, nullptr};
MOUSERECT invisible_toggle_mouse[] = {
    mouse_parent({0, 0, 0, 0}, 0),
    mouse_child_function(BUTTON_AREA, CURSOR_HAND, MOUSE_LEFTSINGLE, window_toggle_click),
    mouse_end(),
    mouse_list_end(),
};

constinit STATIC_IMAGE close_subpanel_face = button_face(110, &close_subpanel_gauge);
ELEMENT_HEADER* close_subpanel_elements[] = {&close_subpanel_face.header, nullptr};
MOUSERECT close_subpanel_mouse[] = {
    mouse_parent({0, 0, 0, 0}, 0),
    mouse_tooltip_text("Close the subpanel"),
    mouse_child_function(BUTTON_AREA, CURSOR_HAND, MOUSE_LEFTSINGLE, window_toggle_click),
    mouse_end(),
    mouse_list_end(),
};

constinit STATIC_IMAGE radios_toggle_face = button_face(120, &radios_toggle_gauge);
ELEMENT_HEADER* radios_toggle_elements[] = {&radios_toggle_face.header, nullptr};
MOUSERECT radios_toggle_mouse[] = {
    mouse_parent({0, 0, 0, 0}, 0xAB86),
    mouse_child_function(BUTTON_AREA, CURSOR_HAND, MOUSE_LEFTSINGLE, window_toggle_click),
    mouse_end(),
    mouse_list_end(),
};

constinit STATIC_IMAGE landing_view_toggle_face = button_face(130, &landing_view_toggle_gauge);
ELEMENT_HEADER* landing_view_toggle_elements[] = {&landing_view_toggle_face.header, nullptr};
MOUSERECT landing_view_toggle_mouse[] = {
    mouse_parent({0, 0, 0, 0}, 0),
    mouse_tooltip_text("Switch between Normal and Landing view"),
    mouse_child_function(BUTTON_AREA, CURSOR_HAND, MOUSE_LEFTSINGLE, window_toggle_click),
    mouse_end(),
    mouse_list_end(),
};

constinit STATIC_IMAGE gps_toggle_face = button_face(140, &gps_toggle_gauge);
ELEMENT_HEADER* gps_toggle_elements[] = {&gps_toggle_face.header, nullptr};
MOUSERECT gps_toggle_mouse[] = {
    mouse_parent({0, 0, 0, 0}, 0xAB87),
    mouse_child_function(BUTTON_AREA, CURSOR_HAND, MOUSE_LEFTSINGLE, window_toggle_click),
    mouse_end(),
    mouse_list_end(),
};

constinit STATIC_IMAGE throttle_toggle_face = button_face(150, &throttle_toggle_gauge);
ELEMENT_HEADER* throttle_toggle_elements[] = {&throttle_toggle_face.header, nullptr};
MOUSERECT throttle_toggle_mouse[] = {
    mouse_parent({0, 0, 0, 0}, 0xAB88),
    mouse_child_function(BUTTON_AREA, CURSOR_HAND, MOUSE_LEFTSINGLE, window_toggle_click),
    mouse_end(),
    mouse_list_end(),
};

constinit STATIC_IMAGE compass_toggle_face = button_face(160, &compass_toggle_gauge);
ELEMENT_HEADER* compass_toggle_elements[] = {&compass_toggle_face.header, nullptr};
MOUSERECT compass_toggle_mouse[] = {
    mouse_parent({0, 0, 0, 0}, 0xAB89),
    mouse_child_function(BUTTON_AREA, CURSOR_HAND, MOUSE_LEFTSINGLE, window_toggle_click),
    mouse_end(),
    mouse_list_end(),
};

constinit STATIC_IMAGE fuel_toggle_face = button_face(170, &fuel_toggle_gauge);
ELEMENT_HEADER* fuel_toggle_elements[] = {&fuel_toggle_face.header, nullptr};
MOUSERECT fuel_toggle_mouse[] = {
    mouse_parent({0, 0, 0, 0}, 0xAB8A),
    mouse_tooltip_text("Display/Hide the fuel subpanel"),
    mouse_child_function(BUTTON_AREA, CURSOR_HAND, MOUSE_LEFTSINGLE, window_toggle_click),
    mouse_end(),
    mouse_list_end(),
};

// ---- the three fixed buttons: the host sends the child area's key event -----------------

constinit STATIC_IMAGE kneeboard_toggle_face = button_face(60, &kneeboard_toggle_gauge);
ELEMENT_HEADER* kneeboard_toggle_elements[] = {&kneeboard_toggle_face.header, nullptr};
MOUSERECT kneeboard_toggle_mouse[] = {
    mouse_parent({0, 0, 0, 0}, 0xAB93),
    mouse_child_event(BUTTON_AREA, CURSOR_HAND, MOUSE_LEFTSINGLE, EVENT_KNEEBOARD),
    mouse_end(),
    mouse_list_end(),
};

constinit STATIC_IMAGE atc_toggle_face = button_face(80, &atc_toggle_gauge);
ELEMENT_HEADER* atc_toggle_elements[] = {&atc_toggle_face.header, nullptr};
MOUSERECT atc_toggle_mouse[] = {
    mouse_parent({0, 0, 0, 0}, 0xAB94),
    mouse_child_event(BUTTON_AREA, CURSOR_HAND, MOUSE_LEFTSINGLE, EVENT_ATC_MENU),
    mouse_end(),
    mouse_list_end(),
};

constinit STATIC_IMAGE map_toggle_face = button_face(70, &map_toggle_gauge);
ELEMENT_HEADER* map_toggle_elements[] = {&map_toggle_face.header, nullptr};
MOUSERECT map_toggle_mouse[] = {
    mouse_parent({0, 0, 0, 0}, 0xAB8F),
    mouse_child_event(BUTTON_AREA, CURSOR_HAND, MOUSE_LEFTSINGLE, EVENT_MAP),
    mouse_end(),
    mouse_list_end(),
};

// The parameter text of a header, or null when there is none or it is empty.
const char* parameter_text(const GAUGEHDR* gauge) {
    if (gauge == nullptr || gauge->parameters == nullptr || gauge->parameters[0] == '\0')
        return nullptr;
    return gauge->parameters;
}

// Every occurrence of `letter` outside a comment, in text order: `event` with the
// window id that follows the letter, unless the id is below 0.
void send_window_events(const char* text, char letter, uint32_t event) {
    for (const char* p = find_option(text, letter); p != nullptr; p = find_option(p + 1, letter)) {
        int32_t id = window_id_from_text(p + 1);
        if (id >= 0) trigger_key_event(event, static_cast<uint32_t>(id));
    }
}

// The first "p": 0 resets the view, otherwise |n| steps (at most the bound) back or on.
void send_view_steps(const char* text) {
    const char* p = find_option(text, 'p');
    if (p == nullptr) return;
    int32_t n = option_integer(p + 1);
    if (n == 0) {
        trigger_key_event(EVENT_VIEW_RESET, 0);
        return;
    }
    uint32_t event = n < 0 ? EVENT_VIEW_PREVIOUS : EVENT_VIEW_NEXT;
    int32_t steps = n < -WINDOW_TOGGLE_MAX_VIEW_STEPS || n > WINDOW_TOGGLE_MAX_VIEW_STEPS
                        ? WINDOW_TOGGLE_MAX_VIEW_STEPS
                        : (n < 0 ? -n : n);
    for (int32_t i = 0; i < steps; ++i) trigger_key_event(event, 0);
}

}  // namespace

// ---- option runs --------------------------------------------------------------------------

int32_t run_click_options(GAUGEHDR* gauge) {
    const char* text = parameter_text(gauge);
    if (text == nullptr) return 0;
    send_window_events(text, 'o', EVENT_PANEL_ID_OPEN);
    send_window_events(text, 'c', EVENT_PANEL_ID_CLOSE);
    send_window_events(text, 't', EVENT_PANEL_ID_TOGGLE);
    send_view_steps(text);
    return 1;
}

void run_first_install_option(GAUGEHDR* gauge) {
    const char* text = parameter_text(gauge);
    const char* a = find_option(text, 'a');
    if (a == nullptr) return;
    int32_t id = window_id_from_text(a + 1);
    if (id >= 0) trigger_key_event(EVENT_PANEL_ID_CLOSE, static_cast<uint32_t>(id));
}

// An unusable face keeps the old one and leaves the tooltip alone too.
void apply_face_options(GAUGEHDR* gauge) {
    const char* text = parameter_text(gauge);
    if (text == nullptr) return;
    if (const char* b = find_option(text, 'b')) {
        int32_t face = option_integer(b + 1);
        ELEMENT_HEADER* first = gauge->elements_list != nullptr ? gauge->elements_list[0] : nullptr;
        if (first == nullptr || face % FACE_ID_STEP != 0 || face < FIRST_FACE_ID ||
            face > LAST_FACE_ID)
            return;
        first->image_id = face;
    }
    if (const char* h = find_option(text, 'h')) {
        if (gauge->mouse_rect != nullptr)
            gauge->mouse_rect[0].help_id = static_cast<uint32_t>(help_id_from_text(h + 1));
    }
}

// ---- callbacks of the eight programmable buttons ------------------------------------------

static int32_t FSAPI window_toggle_click(MOUSE_CLICK* click, uint32_t) {
    GAUGEHDR* gauge = click != nullptr ? click->gauge : nullptr;
    if (run_click_options(gauge) == 0) panel_window_toggle(MAIN_PANEL_WINDOW_ID);
    return 0;
}

// The faces and tooltips at every install; the "a" option once per header.
static void FSAPI window_toggle_service(GAUGEHDR* gauge, uint32_t service_id, uintptr_t) {
    if (service_id != PANEL_SERVICE_PRE_INSTALL) return;
    apply_face_options(gauge);
    if (gauge != nullptr && gauge->user_data == 0) {
        run_first_install_option(gauge);
        gauge->user_data = 1;
    }
}

// ---- gauge headers, in the module's list order ----------------------------------------------

constinit GAUGEHDR kneeboard_toggle_gauge =
    gauge_header("Kneeboard_Toggle", 19, kneeboard_toggle_elements, kneeboard_toggle_mouse, nullptr);
constinit GAUGEHDR atc_toggle_gauge =
    gauge_header("ATC_Toggle", 19, atc_toggle_elements, atc_toggle_mouse, nullptr);
constinit GAUGEHDR map_toggle_gauge =
    gauge_header("Map_Toggle", 19, map_toggle_elements, map_toggle_mouse, nullptr);
constinit GAUGEHDR invisible_toggle_gauge =
    gauge_header("Invisible_Toggle", 19, invisible_toggle_elements, invisible_toggle_mouse,
                 window_toggle_service);
constinit GAUGEHDR close_subpanel_gauge =
    gauge_header("Close_Subpanel", 19, close_subpanel_elements, close_subpanel_mouse,
                 window_toggle_service);
constinit GAUGEHDR radios_toggle_gauge =
    gauge_header("Radios_Toggle", 19, radios_toggle_elements, radios_toggle_mouse,
                 window_toggle_service);
constinit GAUGEHDR landing_view_toggle_gauge =
    gauge_header("Landing_View_Toggle", 19, landing_view_toggle_elements,
                 landing_view_toggle_mouse, window_toggle_service);
constinit GAUGEHDR gps_toggle_gauge =
    gauge_header("GPS_Toggle", 19, gps_toggle_elements, gps_toggle_mouse, window_toggle_service);
constinit GAUGEHDR throttle_toggle_gauge =
    gauge_header("Throttle_Toggle", 19, throttle_toggle_elements, throttle_toggle_mouse,
                 window_toggle_service);
constinit GAUGEHDR compass_toggle_gauge =
    gauge_header("Compass_Toggle", 19, compass_toggle_elements, compass_toggle_mouse,
                 window_toggle_service);
constinit GAUGEHDR fuel_toggle_gauge =
    gauge_header("Fuel_Toggle", 19, fuel_toggle_elements, fuel_toggle_mouse, window_toggle_service);
