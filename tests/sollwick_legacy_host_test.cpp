// The host's element-list operations for version-700 gauges, on faults a
// module could make: routines that hand over another gauge's element list, an
// icon value past its images, a bitmap the module lacks, a call outside any
// call into a gauge. A small version-700 module linked into the test supplies
// the faults; the host must report each one and draw nothing it cannot draw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/sim/stand_in_host.h"
#include "host/core/legacy_gauges.h"
#include "host/core/legacy_records.h"

namespace {

// The icon callback returns this value. attach() resets it to 0, and tests set it before a frame.
double g_icon_value = 0.0;
// The panels entry starts null. table() reads it at each call, so the routines depend on
// attach_module having received this table.
IMPORT_TABLE legacy_imports = {{IMPORT_TABLE_PANELS_ID, nullptr}, {0, nullptr}};
PANELS* table() { return legacy_imports.panels.table; }

double FSAPI own_icon(LEGACY_ICON*) { return g_icon_value; }

extern GAUGEHDR own_gauge;
// Own's icon names bitmap 600 with two images, which is why the tests supply 600 and 601. It is
// linked back to own_gauge.
LEGACY_ICON own_icon_element = {
    {ELEMENT_ICON, 600, {0, 0}, {0, 0}, {0, 0}, &own_gauge, nullptr, nullptr, nullptr, 0x3, 0, 0},
    {0, nullptr, 0, {0.0}, {0.0}}, LEGACY_ICON_MODE_SELECT, 2, own_icon, 0.0, 0, nullptr, nullptr, 0,
};
// The plate's follow-on list holds the icon, so the chain is plate (element 1) then icon (element
// 2), as in the reports.
ELEMENT_HEADER* own_after_plate[] = {&own_icon_element.header, nullptr};
LEGACY_STATIC_IMAGE own_plate = {
    {ELEMENT_STATIC_IMAGE, 500, {0, 0}, {0, 0}, {0, 0}, &own_gauge, nullptr, own_after_plate,
     nullptr, 0x1, 0, 0},
    {}, nullptr, {},
};
ELEMENT_HEADER* own_elements[] = {&own_plate.header, nullptr};

// Routines that hand over the first element of `List`.
template <ELEMENT_HEADER** List>
struct Routines {
    // Every routine hands the host List[0] and nothing else. Which gauge is being served must come
    // from the host's own call in progress, not from the argument.
    static void FSAPI query() { table()->element_list_query(List[0]); }
    static void FSAPI install(uintptr_t handle) { table()->element_list_install(List[0], handle); }
    static void FSAPI initialize() { table()->element_list_initialize(List[0]); }
    static void FSAPI update() { table()->element_list_update(List[0]); }
    static void FSAPI generate(uint32_t phase) { table()->element_list_generate(List[0], phase); }
    static void FSAPI draw() { table()->element_list_plot(List[0]); }
    static void FSAPI kill() { table()->element_list_kill(List[0]); }
};

MOUSERECT whole_gauge[] = {
    {MOUSE_RECT_PARENT, {0, 0, 0, 0}, CURSOR_NONE, 0, 0, 0, {nullptr}, {nullptr}},
    {MOUSE_RECT_END_PARENT, {0, 0, 0, 0}, CURSOR_NONE, 0, 0, 0, {nullptr}, {nullptr}},
    {MOUSE_RECT_EOL, {0, 0, 0, 0}, CURSOR_NONE, 0, 0, 0, {nullptr}, {nullptr}},
};

// A version-700 header whose routines hand over Own's element list.
GAUGEHDR legacy_header(const char* name, ELEMENT_HEADER** elements) {
    using R = Routines<own_elements>;
    GAUGEHDR h{};
    h.gauge_header_version = GAUGE_HEADER_VERSION_700;
    h.gauge_name = name;
    h.elements_list = elements;
    GAUGEHDR_700* routines = reinterpret_cast<GAUGEHDR_700*>(&h);
    routines->query_routine = R::query;
    routines->install_routine = R::install;
    routines->initialize_routine = R::initialize;
    routines->update_routine = R::update;
    routines->generate_routine = R::generate;
    routines->draw_routine = R::draw;
    routines->kill_routine = R::kill;
    h.size_x_mm = 20;
    h.mouse_rect = whole_gauge;
    return h;
}

// The borrower has a chain of its own, but its routines are Own's.
extern GAUGEHDR borrower_gauge;
LEGACY_STATIC_IMAGE borrower_plate = {
    {ELEMENT_STATIC_IMAGE, 500, {0, 0}, {0, 0}, {0, 0}, &borrower_gauge, nullptr, nullptr, nullptr,
     0x1, 0, 0},
    {}, nullptr, {},
};
// Borrower's chain is listed in its header but never handed over by its routines.
ELEMENT_HEADER* borrower_chain[] = {&borrower_plate.header, nullptr};

// Both headers are defined after the element tables that point at them, hence the extern
// declarations above.
GAUGEHDR own_gauge = legacy_header("Own", own_elements);
GAUGEHDR borrower_gauge = legacy_header("Borrower", borrower_chain);

void FSAPI nothing() {}
// Two gauges and a null terminator. The module's own entry routines do nothing.
LINKAGE<2> legacy_linkage = {{0x13, nothing, nothing, 0, 0, 0}, {&own_gauge, &borrower_gauge, nullptr}};

// Builds a resource set in which each id is a language-1033 bitmap with a one-byte body. Leaving
// an id out simulates a bitmap the module lacks.
host::ResourceSet bitmaps(std::vector<uint32_t> ids) {
    host::ResourceSet set;
    for (uint32_t id : ids) set.add(host::Resource{"BITMAP", id, 1033, {0}});
    return set;
}

class LegacyHost : public ::testing::Test {
protected:
    void attach(std::vector<uint32_t> ids) {
        g_icon_value = 0.0;
        std::string error;
        ASSERT_NE(host_.attach_module("Legacy", &legacy_linkage.head, &legacy_imports,
                                      bitmaps(std::move(ids)), &error),
                  nullptr)
            << error;
    }
    host::GaugeInstance* add(const char* gauge) {
        std::string error;
        host::GaugeInstance* g = host_.add_gauge("Legacy", gauge, host::GaugeLine{}, 0, &error);
        EXPECT_NE(g, nullptr) << error;
        return g;
    }
    bool reported(const std::string& text) const {
        for (const std::string& p : host_.problems())
            if (p.find(text) != std::string::npos) return true;
        return false;
    }

    host::Host host_;
};

TEST_F(LegacyHost, AnotherGaugesElementListIsReportedForEveryOperation) {
    attach({500, 600, 601});
    host::GaugeInstance* g = add("Borrower");
    host_.install_all();
    host_.frame();
    // element_list_kill is not checked, because no gauge is removed before this point.
    for (const char* op : {"element_list_query", "element_list_install", "element_list_initialize",
                           "element_list_update", "element_list_generate", "element_list_plot"})
        EXPECT_TRUE(reported(std::string("Borrower: ") + op +
                             " handed an element list that is not this gauge's (it belongs to Own)"))
            << op;
    // What it handed over is what was served: Own's bitmaps, drawn for the borrower.
    EXPECT_EQ(host::legacy_state(*g)->bitmaps, (std::vector<int32_t>{500, 600, 601}));
}

TEST_F(LegacyHost, IconValuePastItsImagesDrawsNothingAndIsReportedOnce) {
    attach({500, 600, 601});
    host::GaugeInstance* g = add("Own");
    host_.install_all();
    g_icon_value = 1.0;
    host_.frame();
    // Value 1 selects the icon's second image, so 601 is drawn after the plate's 500.
    EXPECT_EQ(host::legacy_state(*g)->drawn, (std::vector<int32_t>{500, 601}));
    for (const std::string& p : host_.problems()) ADD_FAILURE() << p;

    g_icon_value = 2.0;
    host_.frame();
    host_.frame();
    // With two images, value 2 has none. The index becomes -1 and only the plate is drawn.
    EXPECT_EQ(g->elements[1].icon_index, -1);
    EXPECT_EQ(host::legacy_state(*g)->drawn, (std::vector<int32_t>{500}));
    // Two frames at the same bad value still leave a single report.
    ASSERT_EQ(host_.problems().size(), 1u);
    EXPECT_TRUE(reported("Own: element 2 (icon, bitmap 600): value 2"));

    // Unlike value 2, -1 is accepted silently: nothing is drawn and nothing more is reported.
    g_icon_value = -1.0;  // no image, as the callbacks ask for it
    host_.frame();
    EXPECT_EQ(host::legacy_state(*g)->drawn, (std::vector<int32_t>{500}));
    EXPECT_EQ(host_.problems().size(), 1u);
}

TEST_F(LegacyHost, BitmapTheModuleLacksIsReportedAtInstall) {
    attach({500, 600});
    host::GaugeInstance* g = add("Own");
    host_.install_all();
    // 601 is left out of the resources, so the install reports the icon's second image, and only
    // the bitmaps found are recorded.
    EXPECT_TRUE(reported("Own: element 2 (icon, bitmap 600): bitmap 601 is not among the module's resources"));
    EXPECT_EQ(host::legacy_state(*g)->bitmaps, (std::vector<int32_t>{500, 600}));
    host_.remove_all();
    EXPECT_EQ(host::legacy_bitmaps_in_use(), 0u);
}

TEST_F(LegacyHost, ElementListCallOutsideAGaugeIsRefused) {
    attach({500, 600, 601});
    add("Own");
    host_.install_all();
    // Called straight from the test, with no gauge call in progress, the operation returns 1 and
    // is reported. A null list gets the same refusal.
    EXPECT_EQ(table()->element_list_update(own_elements[0]), 1u);
    EXPECT_TRUE(reported("element_list_update called outside a call into a gauge"));
    EXPECT_EQ(table()->element_list_update(nullptr), 1u);
}

}  // namespace
