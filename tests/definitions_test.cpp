// Every gauge's definition records as the built modules hand them to the host,
// held against the tables in tests/definitions/ (one per gauge, written from the
// gauges' descriptions): element kinds, bitmaps, positions, sources, scales,
// callbacks, draw flags, needle tables row by row, failure records and mouse
// rectangles. One checker serves every gauge of both modules.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "host/sim/stand_in_host.h"
#include "host/core/legacy_records.h"
#include "tests/definitions/all_gauges.h"

namespace defs {
// Test names and messages name the gauge, not the table's address.
void PrintTo(const GaugeRows* rows, std::ostream* os) { *os << rows->module << "!" << rows->name; }
}  // namespace defs

namespace {

using defs::GaugeRows;
using defs::Kind;

// Both modules loaded once, as the host loads them, and unloaded when the tests
// end rather than at exit, while everything the unloading calls is still there.
class LoadedModules : public ::testing::Environment {
public:
    // Resetting here unloads both modules after the last test and before static destruction
    // begins. A call to host() after this builds a new host.
    void TearDown() override { host_.reset(); }
    // Built on first use and kept, so every test shares one host, and a module loaded by one test
    // is still there for the next.
    host::Host& host() {
        if (!host_) {
            host_ = std::make_unique<host::Host>();
            host_->add_module_dir(MODULE_DIR);
        }
        return *host_;
    }

private:
    // Null until host() is first called, and again after TearDown.
    std::unique_ptr<host::Host> host_;
};
// Registered during static initialisation, so gtest owns and deletes the environment. The pointer
// is kept only to reach host().
LoadedModules* const loaded_modules =
    static_cast<LoadedModules*>(::testing::AddGlobalTestEnvironment(new LoadedModules));

// On a failed load this records a non-fatal failure with the host's error text and returns null.
// Callers ASSERT on the result to stop their test.
host::LoadedModule* module(const std::string& name) {
    std::string error;
    host::LoadedModule* m = loaded_modules->host().load_module(name, &error);
    EXPECT_NE(m, nullptr) << error;
    return m;
}

// Gauges of the Sollwick module are legacy. They expect header version 700, all seven routine
// slots filled, and only icon elements checked past the common header.
bool legacy(const GaugeRows& rows) { return std::string(rows.module) == "Sollwick"; }

// Compares only the token id and whether a callback is present. Scales and bounds are checked by
// the callers for the kinds that have them.
void expect_axis(const char* what, const MODULE_VAR& source, const void* callback, const defs::Axis& row) {
    EXPECT_EQ(source.id, row.token) << what << " token";
    EXPECT_EQ(callback != nullptr, row.callback) << what << " callback";
}

// The module's list ends at the first pair whose key is 0. For rows {{18, 1}, {20, 2}}, list[0]
// and list[1] must match and list[2].key must be 0. With no rows, both a null list and one that
// starts with its end are accepted.
void expect_failures(const FAILURE_RECORD* list, const std::vector<defs::Failure>& rows) {
    if (rows.empty()) {
        EXPECT_TRUE(list == nullptr || list[0].key == 0) << "a failure list where none is given";
        return;
    }
    ASSERT_NE(list, nullptr) << "no failure list";
    size_t i = 0;
    for (; i < rows.size(); ++i) {
        // ASSERT rather than EXPECT: reading past a zero key would walk beyond the module's list.
        ASSERT_NE(list[i].key, 0u) << "failure list ends after " << i << " pairs";
        EXPECT_EQ(list[i].key, rows[i].key) << "failure pair " << i + 1;
        EXPECT_EQ(list[i].action, rows[i].action) << "failure pair " << i + 1;
        EXPECT_EQ(list[i].reserved, 0u) << "failure pair " << i + 1;
    }
    // Here i equals rows.size(), so this reads the slot that must hold the terminator.
    EXPECT_EQ(list[i].key, 0u) << "failure list longer than " << rows.size() << " pairs";
}

// Every table row must have degrees 0 and no turn limit per tick, so the angle comes from the
// row's point alone. The size is asserted before the loop so the loop never indexes past the
// module's table. Values are compared within a few ULPs rather than exactly.
void expect_needle(const NEEDLE& n, const defs::ElementRow& row) {
    expect_axis("needle", n.source, reinterpret_cast<const void*>(n.update_cb), row.source);
    EXPECT_EQ(n.reference.x, row.offset.x) << "pivot in the bitmap";
    EXPECT_EQ(n.reference.y, row.offset.y) << "pivot in the bitmap";
    EXPECT_EQ(n.max_degrees_per_tick, 0);
    ASSERT_EQ(n.nonlinearity_table_size, row.table.size()) << "needle table rows";
    EXPECT_EQ(n.nonlinearity_table == nullptr, row.table.empty());
    for (size_t i = 0; i < row.table.size(); ++i) {
        const NONLINEARITY& r = n.nonlinearity_table[i];
        EXPECT_EQ(r.pt.x, row.table[i].x) << "needle table row " << i + 1;
        EXPECT_EQ(r.pt.y, row.table[i].y) << "needle table row " << i + 1;
        EXPECT_DOUBLE_EQ(double(r.value), row.table[i].value) << "needle table row " << i + 1;
        EXPECT_EQ(double(r.degrees), 0.0) << "needle table row " << i + 1;
    }
}

// Only the first of the three sources may be used. Font, charset and draw flags are the same fixed
// values for every string element.
void expect_string(const STRING& s, const defs::ElementRow& row) {
    expect_axis("string", s.source[0], reinterpret_cast<const void*>(s.update_cb), row.source);
    EXPECT_EQ(s.source[1].id, 0u);
    EXPECT_EQ(s.source[2].id, 0u);
    EXPECT_EQ(s.img_size.x, row.text.w);
    EXPECT_EQ(s.img_size.y, row.text.h);
    EXPECT_EQ(s.max_string_length, row.text.chars);
    EXPECT_EQ(s.fg_color, row.text.fg);
    EXPECT_EQ(s.bg_color, row.text.bg);
    EXPECT_EQ(s.hilite_color, row.text.highlight);
    EXPECT_STREQ(s.font_name, "Arial");
    EXPECT_EQ(s.font_weight, row.text.weight);
    EXPECT_EQ(s.font_charset, 1);
    EXPECT_EQ(s.draw_text_flags, 0x25u);
}

// The kind is asserted first because each case below reinterprets the header as that kind's
// record. A wrong kind would read fields of another layout.
void expect_element(const ELEMENT_HEADER& e, const defs::ElementRow& row, const GaugeRows& rows) {
    ASSERT_EQ(e.element_type, uint32_t(row.kind)) << "kind";
    EXPECT_EQ(e.image_id, row.bitmap) << "bitmap";
    EXPECT_EQ(e.position.x, row.position.x) << "position";
    EXPECT_EQ(e.position.y, row.position.y) << "position";
    EXPECT_EQ(e.ofs.x, row.offset.x) << "offset";
    EXPECT_EQ(e.ofs.y, row.offset.y) << "offset";
    EXPECT_EQ(e.image_flags, row.flags) << "draw flags";
    EXPECT_EQ(e.aircraft_special_instrumentation, 0u);
    EXPECT_EQ(e.reserved, 0u);
    expect_failures(e.failure_systems, row.failures);

    // Legacy icons differ in their mode word (3) and scale (0). Other legacy kinds get no checks
    // beyond the header.
    if (legacy(rows)) {
        if (row.kind == Kind::Icon) {
            const auto& c = reinterpret_cast<const LEGACY_ICON&>(e);
            expect_axis("icon", c.source, reinterpret_cast<const void*>(c.update_cb), row.source);
            EXPECT_EQ(c.mode, 3u) << "mode word";
            EXPECT_EQ(c.num_icons, row.images) << "images";
            EXPECT_EQ(double(c.scale), 0.0);
        }
        return;
    }
    // There is no default case: a kind not listed here gets only the header checks above.
    switch (row.kind) {
    case Kind::Static:
        break;
    case Kind::Needle:
        expect_needle(reinterpret_cast<const NEEDLE&>(e), row);
        break;
    case Kind::String:
        expect_string(reinterpret_cast<const STRING&>(e), row);
        break;
    // The x axis is checked against the row's source, and the y axis against its y field. For the
    // throttle lever, that means scale 1.0 on x and -124.0 on token 558 on y.
    case Kind::Slider: {
        const auto& s = reinterpret_cast<const SLIDER&>(e);
        expect_axis("slider x", s.source_x, reinterpret_cast<const void*>(s.update_x_cb), row.source);
        expect_axis("slider y", s.source_y, reinterpret_cast<const void*>(s.update_y_cb), row.y);
        EXPECT_EQ(double(s.scale_x), row.source.scale);
        EXPECT_EQ(double(s.scale_y), row.y.scale);
        break;
    }
    case Kind::Icon: {
        const auto& c = reinterpret_cast<const ICON&>(e);
        expect_axis("icon", c.source, reinterpret_cast<const void*>(c.update_cb), row.source);
        EXPECT_EQ(c.switch_type, 0u) << "mode word";
        EXPECT_EQ(c.num_icons, row.images) << "images";
        EXPECT_EQ(double(c.scale), 1.0);
        break;
    }
    // Bounds are compared exactly, in the order the table gives them.
    case Kind::Moving: {
        const auto& m = reinterpret_cast<const MOVING_IMAGE&>(e);
        expect_axis("moving image x", m.source_x, reinterpret_cast<const void*>(m.update_x_cb), row.source);
        expect_axis("moving image y", m.source_y, reinterpret_cast<const void*>(m.update_y_cb), row.y);
        EXPECT_EQ(double(m.min_x), row.source.min);
        EXPECT_EQ(double(m.max_x), row.source.max);
        EXPECT_EQ(double(m.min_y), row.y.min);
        EXPECT_EQ(double(m.max_y), row.y.max);
        break;
    }
    // Three axes: x from source, y from y, and rotation from rotation. The texture scales must
    // both be 1.
    case Kind::Sprite: {
        const auto& s = reinterpret_cast<const SPRITE&>(e);
        expect_axis("sprite x", s.source_x, reinterpret_cast<const void*>(s.update_x_cb), row.source);
        expect_axis("sprite y", s.source_y, reinterpret_cast<const void*>(s.update_y_cb), row.y);
        expect_axis("sprite rotation", s.source_0, reinterpret_cast<const void*>(s.update_0_cb), row.rotation);
        EXPECT_EQ(double(s.scale_x), row.source.scale);
        EXPECT_EQ(double(s.scale_y), row.y.scale);
        EXPECT_EQ(double(s.scale_0), row.rotation.scale);
        EXPECT_EQ(s.texture_scale_x, 1.0f);
        EXPECT_EQ(s.texture_scale_y, 1.0f);
        break;
    }
    }
}

// Each argument gives its value through exactly one callback, a number or a text
// one; every other field of the record is 0. Only the first `count` records
// exist, however many the table names. Fields are read into locals: the records
// keep the module's 4-byte packing.
void expect_tooltip_args(const TOOLTIP_ARG* args, uint32_t count, const std::vector<defs::Arg>& rows) {
    // Stops at the shorter of the table's arguments and the record's count, so surplus arguments
    // on either side go unchecked.
    for (size_t i = 0; i < rows.size() && i < count; ++i) {
        SCOPED_TRACE("tooltip argument " + std::to_string(i + 1));
        const TOOLTIP_ARG& a = args[i];
        // Every argument is checked: an id callback is never expected, and exactly one of number
        // and text must match the row's kind.
        const bool number = a.number_cb != nullptr, id = a.id_cb != nullptr, text = a.text_cb != nullptr;
        EXPECT_EQ(number, rows[i] == defs::Arg::Number) << "number callback";
        EXPECT_EQ(text, rows[i] == defs::Arg::Text) << "text callback";
        EXPECT_FALSE(id) << "id callback";
        const uint32_t token = a.source.id;
        const double scale = a.scale;
        const bool tables = a.numeric_table != nullptr || a.id_table != nullptr || a.string_table != nullptr ||
                            a.numeric_table_size != 0 || a.id_table_size != 0 || a.string_table_size != 0;
        EXPECT_EQ(token, 0u) << "argument source";
        EXPECT_EQ(scale, 0.0) << "argument scale";
        EXPECT_FALSE(tables) << "argument tables";
    }
}

// Walks the table's rows and the module's list in step. The module's list is never read past the
// table's last row.
void expect_mouse(const MOUSERECT* list, const std::vector<defs::MouseRow>& rows) {
    ASSERT_NE(list, nullptr) << "no mouse rectangle list";
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("mouse rectangle " + std::to_string(i + 1));
        const MOUSERECT& m = list[i];
        const defs::MouseRow& row = rows[i];
        ASSERT_EQ(m.rect_type, uint32_t(row.kind)) << "kind";
        EXPECT_EQ(m.box.x, row.box.x) << "box";
        EXPECT_EQ(m.box.y, row.box.y) << "box";
        EXPECT_EQ(m.box.w, row.box.w) << "box";
        EXPECT_EQ(m.box.h, row.box.h) << "box";
        EXPECT_EQ(m.cursor, row.cursor) << "cursor";
        EXPECT_EQ(m.help_id, row.help_id) << "help id";
        EXPECT_EQ(m.mouse_flags, row.flags) << "mouse flags";
        EXPECT_EQ(m.event_id, row.event) << "event id";
        // For tooltips, the action holds the text and the data holds the arguments. The event
        // field carries the argument count, so arguments must exist exactly when that count is
        // above 0.
        if (row.kind == defs::Mouse::Tooltip) {
            if (row.text == nullptr)
                EXPECT_TRUE(m.action.text == nullptr) << "tooltip text";
            else if (m.action.text == nullptr)
                ADD_FAILURE() << "no tooltip text, expected \"" << row.text << "\"";
            else
                EXPECT_STREQ(static_cast<const char*>(m.action.text), row.text) << "tooltip text";
            EXPECT_EQ(m.data.args != nullptr, row.event > 0) << "tooltip arguments";
            if (m.data.args != nullptr) expect_tooltip_args(m.data.args, m.event_id, row.args);
        } else {
            EXPECT_EQ(m.action.fn != nullptr, row.function) << "mouse function";
            EXPECT_TRUE(m.data.host == nullptr) << "host data";
        }
        // The end-of-list row must be the table's last row. Returning here skips the failure
        // below.
        if (row.kind == defs::Mouse::ListEnd) {
            EXPECT_EQ(i + 1, rows.size()) << "end of list before the last row";
            return;
        }
    }
    // Reached only when no row of the table is of the end-of-list kind.
    ADD_FAILURE() << "the table has no end-of-list row";
}

// Parameterised over pointers to the tables. PrintTo in defs names each gauge as module!name in
// messages.
class GaugeDefinition : public ::testing::TestWithParam<const GaugeRows*> {};

TEST_P(GaugeDefinition, RecordsMatchTheTable) {
    const GaugeRows& rows = *GetParam();
    host::LoadedModule* m = module(rows.module);
    ASSERT_NE(m, nullptr);
    const GAUGEHDR* h = m->find_gauge(rows.name);
    ASSERT_NE(h, nullptr) << rows.module << " has no gauge \"" << rows.name << "\"";

    // The default height is always expected to be 0; only the width comes from the table.
    EXPECT_EQ(h->gauge_header_version, legacy(rows) ? 700u : 800u);
    EXPECT_STREQ(h->gauge_name, rows.name);
    EXPECT_EQ(h->size_x_mm, rows.width_mm) << "default width";
    EXPECT_EQ(h->size_y_mm, 0u) << "default height";
    EXPECT_EQ(h->gauge_callback != nullptr, rows.gauge_callback) << "gauge callback";
    EXPECT_EQ(h->user_data, 0u);
    // The seven routine slots are all filled for legacy gauges and all null for the others.
    const void* routines[] = {
        reinterpret_cast<const void*>(h->query_routine),    reinterpret_cast<const void*>(h->install_routine),
        reinterpret_cast<const void*>(h->initialize_routine), reinterpret_cast<const void*>(h->update_routine),
        reinterpret_cast<const void*>(h->generate_routine), reinterpret_cast<const void*>(h->draw_routine),
        reinterpret_cast<const void*>(h->kill_routine),
    };
    for (const void* r : routines) EXPECT_EQ(r != nullptr, legacy(rows)) << "header routine slot";

    // The element list holds the first element of a single chain.
    ELEMENT_HEADER** const list = h->elements_list;
    ASSERT_TRUE(list != nullptr && list[0] != nullptr) << "no element list";
    // Read only after the assertion above has ruled out a null list.
    EXPECT_TRUE(list[1] == nullptr) << "element list holds more than one element";
    const ELEMENT_HEADER* e = list[0];
    // Each element's follower array holds at most one element. A null array, or a null first
    // entry, ends the chain.
    for (size_t i = 0; i < rows.elements.size(); ++i) {
        SCOPED_TRACE("element " + std::to_string(i + 1));
        ASSERT_NE(e, nullptr) << "the chain ends after " << i << " elements";
        EXPECT_TRUE(e->gauge_header == h) << "owning gauge";
        expect_element(*e, rows.elements[i], rows);
        ELEMENT_HEADER** const followers = e->next_element;
        const ELEMENT_HEADER* next = followers != nullptr ? followers[0] : nullptr;
        if (next != nullptr) {
            // A second follower would start a branch that this walk never visits.
            EXPECT_TRUE(followers[1] == nullptr) << "element with two followers";
        }
        e = next;
    }
    // After the loop, e is whatever follows the last checked element, and it must be the end of
    // the chain.
    EXPECT_TRUE(e == nullptr) << "the chain is longer than " << rows.elements.size() << " elements";

    const MOUSERECT* const mouse = h->mouse_rect;
    expect_mouse(mouse, rows.mouse);
}

// Test names come from gauge names, with each non-alphanumeric character replaced by '_'. gtest
// rejects duplicate names, so two tables whose names map to the same string stop the suite from
// registering.
INSTANTIATE_TEST_SUITE_P(BothModules, GaugeDefinition, ::testing::ValuesIn(defs::all_gauges),
                         [](const ::testing::TestParamInfo<const GaugeRows*>& info) {
                             std::string name = info.param->name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// The module's gauge list as the host walks it: the 45 gauges in the order the
// panel host lists them, then the null that ends the list.
TEST(GaugeDefinitions, KorvaneListsItsGaugesInTheirOrder) {
    // Order matters: the list is compared as a whole, so a gauge moved, added or dropped fails
    // here.
    const std::vector<std::string> expected = {
        "Shut_Down",          "Registration",       "Kneeboard_Toggle",
        "ATC_Toggle",         "Map_Toggle",         "Invisible_Toggle",
        "Close_Subpanel",     "Radios_Toggle",      "Landing_View_Toggle",
        "GPS_Toggle",         "Throttle_Toggle",    "Compass_Toggle",
        "Fuel_Toggle",        "Radio_ADF_EZ6",      "Radio_XPDR_FUG25A6",
        "Radio_COM_SK10",     "Radio_NAV_E10K",     "Directionnal_Gyro",
        "Airspeed",           "Altimeter",          "Turn_Coordinator",
        "Artificial_Horizon", "Vertical_Speed",     "Directionnal_Gyro_Small",
        "Altimeter_Small",    "Manifold_Pressure",  "Tachometer",
        "Fuel_Oil_Pressure",  "Fuel_Quantity",      "Magnetos_Switch",
        "Oil_Temperature",    "Throttle_Quadrant",  "Propeller_Pitch",
        "Oil_Coolant_Temp",   "Junghans_Timer",     "ADF_Indicator",
        "Landing_Indicator",  "Gear_Lever",         "Metric_Switch",
        "Starter_Knob",       "NAV_GPS_Switch",     "Low_Fuel_Light",
        "Stall_Warning_Light", "Gear_Lamps",        "Flaps_Light",
    };
    host::LoadedModule* m = module("Korvane");
    ASSERT_NE(m, nullptr);
    // Module id, flags and version of the linkage record are compared exactly.
    EXPECT_EQ(m->linkage().module_id, 0x13u);
    EXPECT_EQ(m->linkage().flags, 0u);
    EXPECT_EQ(m->linkage().module_version, 0x900u);
    std::vector<std::string> listed;
    // Names are copied into strings, so the comparison below is by text, not by pointer.
    for (const GAUGEHDR* h : m->gauges()) listed.push_back(std::string(h->gauge_name));
    EXPECT_EQ(listed, expected);
    // The slot after the last gauge holds the null that ends the list.
    EXPECT_EQ(linkage_gauges(&m->linkage())[expected.size()], nullptr);
}

// A gauge added to a module without its table fails here.
TEST(GaugeDefinitions, EveryGaugeOfBothModulesHasATable) {
    // Checks in one direction only: a table whose gauge no module lists is caught by the
    // parameterised test, not here.
    for (const char* name : {"Korvane", "Sollwick"}) {
        host::LoadedModule* m = module(name);
        ASSERT_NE(m, nullptr);
        EXPECT_FALSE(m->gauges().empty()) << name;
        for (const GAUGEHDR* h : m->gauges()) {
            // Copied out: the header is laid out as the host reads it, and the
            // pointer field is not aligned for a reference to bind to it.
            const std::string gauge = h->gauge_name;
            bool found = false;
            for (const GaugeRows* rows : defs::all_gauges)
                found = found || (std::string(rows->module) == name && std::string(rows->name) == gauge);
            EXPECT_TRUE(found) << name << "!" << gauge << " has no table in tests/definitions/";
        }
    }
}

}  // namespace
