// Mouse areas and tooltips as the host reads them from a gauge's mouse list.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "host/sim/stand_in_host.h"
#include "host/core/mouse.h"
#include "module/gauge_builders.h"

namespace {

MOUSE_CLICK g_last_click;
uint32_t g_last_flags = 0;
int g_calls = 0;

// Copies the click record, so its value stays readable after the call returns, and counts the
// calls.
int32_t FSAPI record_click(MOUSE_CLICK* click, uint32_t flags) {
    g_last_click = *click;
    g_last_flags = flags;
    ++g_calls;
    return 0;
}

// These are globals so that a test can change what the tooltip callbacks return. With 118.125,
// %07.3f fills all seven places exactly ("118.125") and %d prints 118.
double g_number = 118.125;
const char* g_text = "on";
double FSAPI arg_number(double, uint32_t, const char*, MODULE_VAR*, GAUGEHDR*) { return g_number; }
const char* FSAPI arg_text(double, uint32_t, const char*, MODULE_VAR*, GAUGEHDR*) { return g_text; }
const char* FSAPI arg_band(double, uint32_t, const char*, MODULE_VAR*, GAUGEHDR*) { return "410-850"; }

// Arguments are numbered from 1 in the format strings: 1 is the number, 2 the text and 3 the band
// string.
const TOOLTIP_ARG args[] = {tooltip_number(arg_number), tooltip_text(arg_text), tooltip_text(arg_band)};

// Each mouse_end closes the parent opened last, and the last one closes parent 0. Child boxes are
// offsets from their parent, so child 3 at (10, 10) inside parent 1 at (100, 50) covers (110, 60)
// to (160, 80). Parent 6 lies inside parent 0, at (0, 300).
MOUSERECT nested[] = {
    mouse_parent({0, 0, 0, 0}, 0x3170),                              // 0 whole gauge
    mouse_parent({100, 50, 200, 100}),                               // 1 at (100, 50)
    mouse_tooltip_format("Band selector (%3!s! KHz)", args, 3),      // 2
    mouse_child_function({10, 10, 50, 20}, CURSOR_HAND, MOUSE_LEFTSINGLE, record_click),  // 3: (110,60)-(160,80)
    mouse_child_event({10, 40, 50, 20}, CURSOR_HAND, 0xa0200000, 0x1024A),                // 4: (110,90)-(160,110)
    mouse_end(),
    mouse_parent({0, 300, 50, 50}),                                  // 6
    mouse_tooltip_text("Just a text"),
    mouse_end(),
    mouse_end(),
    mouse_list_end(),
};

// The box is half-open. (110, 60) is its first pixel, 109 is left of it, and x 160 is past its
// right edge.
TEST(MouseLayout, ChildBoxesAreRelativeToTheirParent) {
    host::MouseLayout layout = host::layout_mouse_rects(nested, 400, 400);
    EXPECT_TRUE(layout.problems.empty());
    const host::MouseArea* a = host::find_child_area(layout, 110, 60, MOUSE_LEFTSINGLE);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->rect, &nested[3]);
    EXPECT_EQ(host::find_child_area(layout, 109, 60, MOUSE_LEFTSINGLE), nullptr);
    EXPECT_EQ(host::find_child_area(layout, 160, 60, MOUSE_LEFTSINGLE), nullptr) << "right edge excluded";
    EXPECT_EQ(host::find_child_area(layout, 110, 60, MOUSE_RIGHTSINGLE), nullptr)
        << "a left-click area does not answer the right button";
    // (159, 109) is the last pixel of child 4. Its flags answer the right button, as this lookup
    // shows.
    const host::MouseArea* b = host::find_child_area(layout, 159, 109, MOUSE_RIGHTSINGLE);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->rect->event_id, 0x1024Au);
}

// Each list breaks a different nesting rule: a parent never closed, an end with no parent, a child
// outside any parent, and a negative width. The test only checks that some problem is reported,
// not its wording.
TEST(MouseLayout, BrokenListsAreReported) {
    MOUSERECT unbalanced[] = {mouse_parent({0, 0, 0, 0}), mouse_list_end()};
    MOUSERECT stray_end[] = {mouse_end(), mouse_list_end()};
    MOUSERECT orphan_child[] = {mouse_child_event({0, 0, 1, 1}, CURSOR_HAND, MOUSE_LEFTSINGLE, 1),
                                mouse_list_end()};
    MOUSERECT negative[] = {mouse_parent({0, 0, 0, 0}), mouse_parent({0, 0, -1, 5}), mouse_end(),
                            mouse_end(), mouse_list_end()};
    // The unary plus turns each array into a pointer, so arrays of different lengths can share one
    // braced list.
    for (const MOUSERECT* list : {+unbalanced, +stray_end, +orphan_child, +negative})
        EXPECT_FALSE(host::layout_mouse_rects(list, 10, 10).problems.empty());
    EXPECT_FALSE(host::layout_mouse_rects(nullptr, 10, 10).problems.empty());
}

// (120, 70) falls inside parent 1, whose tooltip entry is nested[2]. (5, 5) is only inside parent
// 0, which has no tooltip entry, so the result carries that parent's help id instead.
TEST(Tooltip, InnermostAreaWithATooltipWins) {
    host::MouseLayout layout = host::layout_mouse_rects(nested, 400, 400);
    auto inner = host::find_tooltip(layout, 120, 70);
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->tooltip, &nested[2]);
    auto outer = host::find_tooltip(layout, 5, 5);
    ASSERT_TRUE(outer);
    EXPECT_EQ(outer->tooltip, nullptr);
    EXPECT_EQ(outer->help_id, 0x3170u);
    auto text = host::find_tooltip(layout, 10, 310);
    ASSERT_TRUE(text);
    EXPECT_STREQ(text->tooltip->action.text, "Just a text");
}

// %N!spec! formats argument N with a printf conversion. A missing argument, %n, a too-wide field,
// an unclosed insert or a trailing % is copied out as written.
TEST(Tooltip, FormatsInsertsFromTheirArguments) {
    struct Case {
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        {"Band selector (%3!s! KHz)", "Band selector (410-850 KHz)"},  // only argument 3 named
        {"Communications Radio COM1 - %1!07.3f! MHz", "Communications Radio COM1 - 118.125 MHz"},
        {"COM1 main switch (%2!s!)", "COM1 main switch (on)"},
        {"%1!d! and %2!s!", "118 and on"},
        {"100%% sure", "100% sure"},
        {"%4!s! is not there", "%4!s! is not there"},      // no fourth argument
        {"%1!n! is refused", "%1!n! is refused"},          // not a safe conversion
        {"%1!999f! is refused", "%1!999f! is refused"},    // width too large
        {"%1!s no end", "%1!s no end"},
        {"trailing %", "trailing %"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::format_tooltip(c.format, args, 3, nullptr), c.expected) << c.format;
}

// With a null text the %2!s! insert becomes empty, so "[]" must appear whatever the number prints
// as. The globals are restored at the end, since the other tests share args. Only EXPECT checks
// sit before the restore, so it always runs.
TEST(Tooltip, NonFiniteNumbersAndNullTextsAreSafe) {
    const double saved = g_number;
    const char* saved_text = g_text;
    g_text = nullptr;
    for (double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -1e300}) {
        g_number = v;
        std::string s = host::format_tooltip("%1!d! %1!u! %1!07.3f! [%2!s!]", args, 3, nullptr);
        EXPECT_NE(s.find("[]"), std::string::npos) << s;
    }
    g_number = saved;
    g_text = saved_text;
}

// ---- the module's own lists -------------------------------------------------------------
// One reading for every gauge: an area "with host tooltip N" holds a tooltip entry
// (kind 4) carrying N in its help-id field, and a parent "carrying" a help id has it
// in its own field. Each row names a point, the tooltip entry's number there (0: no
// entry) and the help id on the innermost area around the point.
TEST(KorvaneMouseLists, HostTooltipNumbersSitInTooltipEntriesAndHelpIdsOnTheirAreas) {
    struct Row {
        const char* gauge;
        int x, y;
        uint32_t entry_number, area_help_id;
    };
    const Row rows[] = {
        {"Airspeed", 150, 10, 0x3002, 0},           {"Airspeed", 150, 200, 0x3001, 0},
        {"Altimeter", 10, 10, 0x3051, 0},           {"Altimeter", 200, 10, 0x3050, 0},
        {"Altimeter", 10, 300, 0x3054, 0},          {"Altimeter_Small", 150, 50, 0x3051, 0},
        {"Artificial_Horizon", 150, 100, 0x3092, 0}, {"Artificial_Horizon", 150, 240, 0, 0xab61},
        {"Turn_Coordinator", 150, 150, 0x3090, 0},  {"Vertical_Speed", 150, 10, 0x3099, 0},
        {"Vertical_Speed", 150, 200, 0x3098, 0},    {"Directionnal_Gyro", 20, 20, 0x3208, 0},
        {"Directionnal_Gyro_Small", 20, 20, 0x3208, 0}, {"ADF_Indicator", 20, 20, 0, 0xAB00},
        {"Gear_Lamps", 10, 10, 0, 0xAB31},          {"Gear_Lever", 10, 10, 0x3131, 0},
        {"Low_Fuel_Light", 10, 10, 0, 0xAB2B},      {"Stall_Warning_Light", 10, 10, 0, 0xAB8E},
        {"Magnetos_Switch", 10, 10, 0x3280, 0xAB45}, {"Starter_Knob", 10, 10, 0, 0xAB65},
        {"Throttle_Quadrant", 48, 50, 0x31A0, 0},   {"Throttle_Quadrant", 80, 100, 0x3198, 0},
    };
    // Each row loads a fresh instance of its gauge from the built module directory, so rows do not
    // share mouse state.
    host::Host h;
    h.add_module_dir(MODULE_DIR);
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.gauge) + " at " + std::to_string(r.x) + "," + std::to_string(r.y));
        std::string error;
        host::GaugeInstance* g = h.add_gauge("Korvane", r.gauge, host::GaugeLine{}, 0, &error);
        ASSERT_NE(g, nullptr) << error;
        auto source = host::find_tooltip(g->mouse, r.x, r.y);
        ASSERT_TRUE(source);
        ASSERT_NE(source->area, nullptr);
        // The area found is the parent around the point. Its help id and its tooltip entry's
        // number are checked apart, since a gauge may use either or both.
        EXPECT_EQ(source->area->rect_type, uint32_t(MOUSE_RECT_PARENT));
        EXPECT_EQ(source->area->help_id, r.area_help_id) << "help id on the area itself";
        if (r.entry_number == 0) {
            EXPECT_EQ(source->tooltip, nullptr) << "no tooltip entry";
        } else {
            ASSERT_NE(source->tooltip, nullptr) << "a tooltip entry inside the area";
            EXPECT_EQ(source->tooltip->rect_type, uint32_t(MOUSE_RECT_TOOLTIP));
            EXPECT_EQ(source->tooltip->help_id, r.entry_number);
            const char* text = source->tooltip->action.text;  // a copy: the record is packed
            EXPECT_EQ(text, nullptr) << "a number, not a text";
        }
    }
    // The message after << is only evaluated when the check fails, which is when the list is not
    // empty, so front() has an element to return.
    EXPECT_TRUE(h.problems().empty()) << h.problems().front();
}

}  // namespace
