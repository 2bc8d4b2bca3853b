// How the host drives a gauge: the order of services, parameter text, clicks
// that call a mouse function or send a key event, and calls the host does not
// provide. The gauge is a small module linked into the test.
#include <gtest/gtest.h>

#include <vector>

#include "host/sim/stand_in_host.h"
#include "module/gauge_builders.h"

namespace {

// Service ids the probe gauge receives, in the order the host sends them. SetUp clears it, so each
// test sees only the services its own steps caused.
std::vector<uint32_t> g_services;
// One entry per pre-install service, so one per instance installed. Each holds the instance's
// parameter text, or "(null)" when the header carries no text.
std::vector<std::string> g_parameters;
// The extra argument of the last pre-install service. The order test compares it with the resource
// handle of the attached module.
uintptr_t g_install_extra = 0;
MOUSE_CLICK g_click{};
uint32_t g_click_flags = 0;
double g_seen_source = 0;
// The host's panels table as the module received it through its import table. SetUp sets it before
// any gauge callback runs, and the callbacks call back into the host through it.
PANELS* g_table = nullptr;

// Logs every service. At pre-install only, it also keeps the extra argument and the parameter
// text, so the tests can check both the order of services and what each instance was handed.
void FSAPI probe_service(GAUGEHDR* gauge, uint32_t service, uintptr_t extra) {
    g_services.push_back(service);
    if (service == PANEL_SERVICE_PRE_INSTALL) {
        g_install_extra = extra;
        g_parameters.push_back(gauge->parameters ? gauge->parameters : "(null)");
    }
}

// Copies the click and its flags, then sends event 0x10188 with value 7 through the host's table.
// The click test uses this to check that an event sent from inside a mouse function comes back in
// the host's ClickResult.
int32_t FSAPI probe_click(MOUSE_CLICK* click, uint32_t flags) {
    g_click = *click;
    g_click_flags = flags;
    g_table->trigger_key_event(0x10188, 7);
    return 0;
}

// One recorded call of probe_drag. The defaulted equality lets a whole expected list be compared
// in one EXPECT_EQ.
struct DragCall {
    int32_t x, y;
    uint32_t flags;
    bool operator==(const DragCall&) const = default;
};
std::vector<DragCall> g_drag_calls;
// Records the area-relative point and the flags of every call, the press and each drag step alike,
// and answers 0.
int32_t FSAPI probe_drag(MOUSE_CLICK* click, uint32_t flags) {
    g_drag_calls.push_back({click->x, click->y, flags});
    return 0;
}

// Records the source the host refreshed before the call (token 61, set to 123.5 in the value
// test). It returns token 23, read by lookup_var as an unsigned integer, so the element's value is
// an integer token turned into a double.
double FSAPI probe_needle(NEEDLE* n) {
    g_seen_source = n->source.var_value.n;
    MODULE_VAR v{};
    v.id = 23;
    g_table->lookup_var(&v);
    return double(v.var_value.u);  // an integer token through lookup_var
}

// The elements below point back to this header while it points at them, so it is declared before
// them and defined after the mouse list.
extern GAUGEHDR probe_gauge;
namespace {
extern NEEDLE probe_needle_element;
// The face draws first and reaches the needle through this null-terminated list. That puts the
// needle at index 1 of an instance's elements, the index the value test reads.
ELEMENT_HEADER* probe_after_1[] = {&probe_needle_element.header, nullptr};
constinit STATIC_IMAGE probe_face = {
    .header = element_header(ELEMENT_STATIC_IMAGE, 1, {0, 0}, {0, 0}, &probe_gauge, probe_after_1,
                             nullptr, 0x3),
};
// Its source is token 61, the token the value test sets before a frame.
constinit NEEDLE probe_needle_element = {
    .header = element_header(ELEMENT_NEEDLE, 2, {50, 50}, {5, 5}, &probe_gauge, nullptr, nullptr, 0x3),
    .source = token_source(61),
    .update_cb = probe_needle,
};
ELEMENT_HEADER* probe_elements[] = {&probe_face.header, nullptr};
// Child rectangles are offsets inside the parent at 20,20. The click child covers 30..50 by
// 30..50, the event child 30..50 by 60..80, and the drag child 60..75 by 30..50, so a press at 5,5
// lies in none of them.
MOUSERECT probe_mouse[] = {
    mouse_parent({0, 0, 0, 0}),
    mouse_parent({20, 20, 60, 60}),
    mouse_child_function({10, 10, 20, 20}, CURSOR_HAND, MOUSE_LEFTSINGLE, probe_click),
    mouse_child_event({10, 40, 20, 20}, CURSOR_HAND, MOUSE_RIGHTSINGLE, 0x10189),
    mouse_child_function({40, 10, 15, 20}, CURSOR_HAND, MOUSE_LEFTSINGLE | MOUSE_LEFTDRAG, probe_drag),
    mouse_end(),
    mouse_end(),
    mouse_list_end(),
};
}  // namespace
// Defined in the enclosing namespace so it matches the extern declaration above. It ties the
// element list, the mouse list and the service callback into one gauge.
constinit GAUGEHDR probe_gauge = gauge_header("Probe", 50, probe_elements, probe_mouse, probe_service);

// Asks for the panels table. Attaching the module fills panels.table, which SetUp reads; the zero
// entry ends the list.
IMPORT_TABLE probe_imports = {{IMPORT_TABLE_PANELS_ID, nullptr}, {0, nullptr}};
void FSAPI probe_init() {}
// The module's linkage with its one gauge and a null end. SetUp hands its head to attach_module.
LINKAGE<1> probe_linkage = {{0x13, probe_init, probe_init, 0, 0, 0x900}, {&probe_gauge, nullptr}};

class HostDriving : public ::testing::Test {
protected:
    // Attaching fills the import table, so g_table can only be read after it. The assertion makes
    // sure the callbacks reach this test's host.
    void SetUp() override {
        g_services.clear();
        g_parameters.clear();
        std::string error;
        module_ = host_.attach_module("Probe", &probe_linkage.head, &probe_imports, {}, &error);
        ASSERT_NE(module_, nullptr) << error;
        g_table = probe_imports.panels.table;
        ASSERT_EQ(g_table, &host_.table());
    }
    // Adds one instance of the Probe gauge. With has_params false, the parameter test shows the
    // gauge is still handed empty text, not a null pointer.
    host::GaugeInstance* add(const std::string& params, bool has_params = true) {
        host::GaugeLine line;
        line.parameters = params;
        line.has_parameters = has_params;
        std::string error;
        host::GaugeInstance* g = host_.add_gauge("Probe", "Probe", line, 0, &error);
        EXPECT_NE(g, nullptr) << error;
        return g;
    }

    host::Host host_;
    host::LoadedModule* module_ = nullptr;
};

// Installing brings 2, 3, 4, 5 and then 14 once; each frame brings 6 and 7; removing brings 12 and
// 13. Two frames therefore put the 6, 7 pair twice between the 14 and the removal.
TEST_F(HostDriving, ServicesComeInTheSimulatorsOrder) {
    add("a1");
    host_.install_all();
    EXPECT_EQ(g_install_extra, module_->resource_handle());
    host_.frame();
    host_.frame();
    host_.remove_all();
    const std::vector<uint32_t> expected = {2, 3, 4, 5, 14, 6, 7, 6, 7, 12, 13};
    EXPECT_EQ(g_services, expected);
}

TEST_F(HostDriving, EachInstanceIsHandedItsOwnParameterText) {
    add("o50 t75");
    add("", false);
    add("b160");
    host_.install_all();
    EXPECT_EQ(g_parameters, (std::vector<std::string>{"o50 t75", "", "b160"}));
}

// The needle has no table, so its angle is its value in degrees passed through normalize_deg. Here
// that value is 0x1812, which is 6162.
TEST_F(HostDriving, ValueCallbacksSeeRefreshedSourcesAndIntegerTokens) {
    host::GaugeInstance* g = add("");
    host_.install_all();
    host_.vars().set_number(61, 123.5);
    host_.vars().set_unsigned(23, 0x1812);
    host_.frame();
    EXPECT_EQ(g_seen_source, 123.5);
    EXPECT_EQ(g->elements[1].value, double(0x1812));
    EXPECT_NEAR(g->elements[1].angle_deg, host::normalize_deg(0x1812), 1e-9)
        << "a needle without a table turns by its value in degrees";
}

// The click at 35,33 lands in the click child whose corner is 30,30, so the function sees 5,3. The
// one event the function sent is collected in r.events.
TEST_F(HostDriving, ClickCallsTheMouseFunctionWithTheAreaRelativePoint) {
    host::GaugeInstance* g = add("");
    host_.install_all();
    host::ClickResult r = host_.click(*g, 35, 33, MOUSE_LEFTSINGLE);
    ASSERT_TRUE(r.hit);
    EXPECT_EQ(g_click.x, 5);
    EXPECT_EQ(g_click.y, 3);
    EXPECT_EQ(g_click.gauge, &probe_gauge);
    EXPECT_EQ(g_click.rect, &probe_mouse[2]);
    EXPECT_EQ(g_click_flags, MOUSE_LEFTSINGLE);
    ASSERT_EQ(r.events.size(), 1u);
    EXPECT_EQ(r.events[0].id, 0x10188u);
    EXPECT_EQ(r.events[0].value, 7u);
}

// Only the event child lies at 35,65. It answers the right button alone, and the event it makes
// the host send carries value 0.
TEST_F(HostDriving, AreaWithAnEventMakesTheHostSendIt) {
    host::GaugeInstance* g = add("");
    host_.install_all();
    EXPECT_FALSE(host_.click(*g, 35, 65, MOUSE_LEFTSINGLE).hit) << "answers the right button only";
    host::ClickResult r = host_.click(*g, 35, 65, MOUSE_RIGHTSINGLE);
    ASSERT_TRUE(r.hit);
    ASSERT_EQ(r.events.size(), 1u);
    EXPECT_EQ(r.events[0].id, 0x10189u);
    EXPECT_EQ(r.events[0].value, 0u);
    EXPECT_FALSE(host_.click(*g, 5, 5, MOUSE_LEFTSINGLE).hit);
}

// A drag goes on reaching the pressed area, wherever the mouse is, with the drag
// flag and the point relative to that area.
TEST_F(HostDriving, DragStepsReachThePressedAreaWithItsRelativePoint) {
    // The press at 62,35 hits the drag child at 60,30 and arrives as 2,5. Each step keeps that
    // origin, even outside the area: 62,20 becomes 2,-10, 200,-40 becomes 140,-70 and 0,300
    // becomes -60,270.
    host::GaugeInstance* g = add("");
    host_.install_all();
    g_drag_calls.clear();
    host::ClickResult r = host_.drag(*g, 62, 35, {{62, 20}, {200, -40}, {0, 300}});
    ASSERT_TRUE(r.hit);
    EXPECT_EQ(r.rect, &probe_mouse[4]);
    const std::vector<DragCall> expected = {
        {2, 5, MOUSE_LEFTSINGLE}, {2, -10, MOUSE_LEFTDRAG}, {140, -70, MOUSE_LEFTDRAG}, {-60, 270, MOUSE_LEFTDRAG}};
    EXPECT_EQ(g_drag_calls, expected);

    // An area that does not answer drags gets the press alone.
    g_click_flags = 0;
    // 35,33 hits the click child, whose flags lack MOUSE_LEFTDRAG. probe_click runs once with the
    // press flags, and the two steps reach no function.
    host::ClickResult press = host_.drag(*g, 35, 33, {{36, 34}, {37, 35}});
    ASSERT_TRUE(press.hit);
    EXPECT_EQ(press.events.size(), 1u) << "the probe's click sends one event";
    EXPECT_EQ(g_click_flags, MOUSE_LEFTSINGLE);
    EXPECT_EQ(g_drag_calls.size(), expected.size());
    EXPECT_FALSE(host_.drag(*g, 5, 5, {{62, 35}}).hit) << "a press outside every area drags nothing";
    EXPECT_EQ(g_drag_calls.size(), expected.size());
}

// An instance installed into a panel already connected to its window is connected
// too; the instances connected before are not connected again.
TEST_F(HostDriving, LateInstancesAreConnectedWhenInstalled) {
    // The first frame connects the first instance. After the log is cleared, installing the second
    // instance yields only its install services and its own 14, and nothing for the first.
    add("first");
    host_.install_all();
    host_.frame();
    g_services.clear();
    add("second");
    host_.install_all();
    EXPECT_EQ(g_services, (std::vector<uint32_t>{2, 3, 4, 5, 14}));
}

// An entry the host has no use for is still a callable function; calling it records a problem
// naming its offset. execute_calculator_code answers 1 and sets text for this string query.
TEST_F(HostDriving, EveryTableEntryIsAFunctionAndUnknownOnesAreReported) {
    EXPECT_TRUE(host_.problems().empty());
    g_table->unused_a4[0]();  // entry +0xA4
    ASSERT_EQ(host_.problems().size(), 1u);
    EXPECT_NE(host_.problems()[0].find("+0xA4"), std::string::npos) << host_.problems()[0];
    const char* text = nullptr;
    EXPECT_EQ(g_table->execute_calculator_code("(A:ATC ID,string)", nullptr, nullptr, &text), 1);
    EXPECT_STREQ(text, "D-IKOR");
}

}  // namespace
