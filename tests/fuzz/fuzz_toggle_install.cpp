// A window-toggle button installed and clicked with any parameter string: the
// face stays one of the eight, the events sent stay bounded by the text.
#include <vector>

#include "module/gauges.h"
#include "services/window_toggles.h"
#include "tests/fuzz/fuzz_host.h"

// The gauge and the counters are globals shared between runs, so user_data and both counters are
// reset for each input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<char> parameters(data, data + size);
    parameters.push_back('\0');
    GAUGEHDR& gauge = compass_toggle_gauge;
    gauge.parameters = parameters.data();
    gauge.user_data = 0;
    fuzz_host::key_events = 0;
    fuzz_host::window_toggles = 0;

    gauge.gauge_callback(&gauge, PANEL_SERVICE_PRE_INSTALL, 0);
    int32_t face = gauge.elements_list[0]->image_id;
    FUZZ_CHECK(face >= 100 && face <= 170 && face % 10 == 0, "face outside 100..170");
    FUZZ_CHECK(gauge.user_data == 1, "start-up option not marked as run");
    FUZZ_CHECK(fuzz_host::key_events <= 1, "more than one start-up event");
    // A second install with user_data already 1 must not send the start-up event again.
    gauge.gauge_callback(&gauge, PANEL_SERVICE_PRE_INSTALL, 0);
    FUZZ_CHECK(fuzz_host::key_events <= 1, "start-up option ran twice");

    fuzz_host::key_events = 0;
    MOUSE_CLICK click{};
    click.gauge = &gauge;
    const MOUSERECT* rect = gauge.mouse_rect;
    while (rect->rect_type != MOUSE_RECT_CHILD) ++rect;
    rect->action.fn(&click, MOUSE_LEFTSINGLE);
    // The bound is one event per parameter byte plus WINDOW_TOGGLE_MAX_VIEW_STEPS.
    FUZZ_CHECK(fuzz_host::key_events <= size + WINDOW_TOGGLE_MAX_VIEW_STEPS, "unbounded events");
    // An empty parameter string toggles window 0 exactly once; any other string toggles no window.
    FUZZ_CHECK(fuzz_host::window_toggles == (parameters[0] == '\0' ? 1u : 0u),
               "window 0 toggled with a parameter string, or not without one");

    // Restores the face, the help id and the parameters, so the next input starts from the same
    // gauge and no pointer into this run's vector is kept.
    gauge.elements_list[0]->image_id = 160;
    gauge.mouse_rect[0].help_id = 0xAB89;
    gauge.parameters = nullptr;
    return 0;
}
