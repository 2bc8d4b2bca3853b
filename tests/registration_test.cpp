// The registration plate through the host: the identifier or a fixed text, cut at
// the first blank with underscores shown as blanks, and the colour and font
// options, with parameter texts and identifiers longer than the fields. The module
// is loaded from its file afresh for each test and each case (installs write the
// colour and font into the shared definition); the option reader's guards on
// their own: registration_options_test.cpp.
#include <gtest/gtest.h>

#include <string>

#include "host/sim/stand_in_host.h"

namespace {

constexpr size_t kText = 1;  // chain: plate 50, string element

// The plate's string element, in the loaded module's definition.
STRING& plate_string(host::GaugeInstance* g) { return *reinterpret_cast<STRING*>(g->chain[kText]); }

class RegistrationTest : public ::testing::Test {
protected:
    void SetUp() override { h_.add_module_dir(MODULE_DIR); }
    void TearDown() override { EXPECT_TRUE(h_.problems().empty()) << h_.problems().front(); }
    host::GaugeInstance* plate(const char* parameters, const std::string& atc_id = "D-IKOR") {
        h_.set_atc_id(atc_id);
        host::GaugeLine line;
        line.has_parameters = parameters != nullptr;
        if (parameters) line.parameters = parameters;
        std::string error;
        host::GaugeInstance* g = h_.add_gauge("Korvane", "Registration", line, 0, &error);
        EXPECT_NE(g, nullptr) << error;
        if (g == nullptr) return nullptr;
        h_.install_all();
        h_.update(*g);
        return g;
    }
    std::string shown(host::GaugeInstance* g) { return g->elements[kText].text; }

    host::Host h_;
};

TEST_F(RegistrationTest, ShowsTheIdentifierOrAFixedTextUpToTheFirstBlank) {
    const struct {
        const char* parameters;
        const char* atc_id;
        const char* expected;
    } cases[] = {
        {nullptr, "D-IKOR", "D-IKOR"},
        {"", "D-IKOR", "D-IKOR"},
        {"tSTAR", "D-IKOR", "STAR"},
        {" tSTAR", "D-IKOR", "D-IKOR"},     // t is not the first character
        {"r0tSTAR", "D-IKOR", "D-IKOR"},
        {"#tSTAR", "D-IKOR", "D-IKOR"},
        {"tA#B_C", "D-IKOR", "A#B_C"},      // no underscore replaced behind the comment
        {nullptr, "N123 AB", "N123"},
        {nullptr, "D_IABC", "D IABC"},
        {nullptr, "A_B_C_D", "A B C D"},
        {"t", "D-IKOR", ""},
        {"tSTAR fCourier New", "D-IKOR", "STAR"},   // the t text ends at the f cut
        {"tD-IABC r255 g255 b0 fArial", "X", "D-IABC"},
        // Longer than the 7 characters of the element: shortened, never overrun.
        {"tD-IABC_2 extra", "D-IKOR", "D-IABC "},
        {nullptr, "ABCDEFGHIJKLMNOP", "ABCDEFG"},
        {nullptr, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.parameters ? c.parameters : "(none)") + " / " + c.atc_id);
        h_.remove_all();  // the module loaded afresh by the plate
        host::GaugeInstance* g = plate(c.parameters, c.atc_id);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(shown(g), c.expected);
    }
}

TEST_F(RegistrationTest, FollowsTheIdentifierFromFrameToFrame) {
    host::GaugeInstance* g = plate(nullptr, "D-IKOR");
    EXPECT_EQ(shown(g), "D-IKOR");
    h_.set_atc_id("G_ABCD");
    h_.frame();
    EXPECT_EQ(shown(g), "G ABCD");
}

// A host that gives no identifier text leaves the plate blank. The calculator
// entry of the host table is put in before the module is loaded (a loader may
// copy the table); it answers as the host does until told to give no text.
bool g_no_identifier = false;
int32_t FSAPI no_identifier(const char* code, double* number, int32_t* integer, const char** text) {
    if (!g_no_identifier) return host::Host::current()->calculator(code, number, integer, text);
    if (text != nullptr) *text = nullptr;
    return 0;
}

TEST_F(RegistrationTest, ANullIdentifierIsNeverRead) {
    g_no_identifier = false;
    h_.table().execute_calculator_code = no_identifier;
    host::GaugeInstance* g = plate(nullptr);
    ASSERT_EQ(shown(g), "D-IKOR");
    g_no_identifier = true;
    h_.update(*g);
    g_no_identifier = false;
    EXPECT_EQ(shown(g), "");
}

TEST_F(RegistrationTest, ColourOptionsBeforeTheFontOption) {
    const struct {
        const char* parameters;
        uint32_t colour;  // 0x00BBGGRR
    } cases[] = {
        {"r0 g0 b255", 0xFF0000},
        {"r300 g0 b0", 0x0000FF},
        {"r-1 g0 b0", 0x0000FF},
        {"r99999999999 g0 b0", 0x0000FF},
        {"r-99999999999 g0 b0", 0x0000FF},
        {"r g0 b0", 0x000000},               // no digits: 0
        {"g128", 0xFF80FF},                  // the others keep their value
        {"tD-IABC r255 g255 b0 fArial", 0x00FFFF},
        {"fCourier New r0", 0xFFFFFF},       // the r is part of the font name
        {"/r0 g0 b0", 0xFFFFFF},
        {"r0 # g0 b0", 0xFFFF00},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameters);
        h_.remove_all();  // white, as the file has it
        host::GaugeInstance* g = plate(c.parameters);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(plate_string(g).fg_color, c.colour);
    }
}

TEST_F(RegistrationTest, FontOptionTakesTheRestAndCutsTheParameterString) {
    const std::string long_name(200, 'X');
    const struct {
        std::string parameters;
        std::string font;
        std::string parameters_after;
    } cases[] = {
        {"fCourier New r0", "Courier New r0", ""},
        {"r0 fCourier New", "Courier New", "r0 "},
        {"f", "", ""},
        {"tN1 f" + long_name, std::string(31, 'X'), "tN1 "},   // the 32-byte field holds 31
        {"#fCourier New", "Arial", "#fCourier New"},
        {"tSTAR", "Arial", "tSTAR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameters);
        h_.remove_all();  // Arial, as the file has it
        host::GaugeInstance* g = plate(c.parameters.c_str());
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(std::string(plate_string(g).font_name), c.font);
        EXPECT_EQ(plate_string(g).font_name[31], '\0');
        EXPECT_EQ(std::string(g->parameters.data()), c.parameters_after);
    }
}

TEST_F(RegistrationTest, PlateDefinition) {
    host::GaugeInstance* g = plate(nullptr);
    EXPECT_EQ(g->header->size_x_mm, 150u);
    ASSERT_EQ(g->chain.size(), 2u);
    EXPECT_EQ(g->chain[0]->image_id, 50);
    const STRING& s = plate_string(g);
    EXPECT_EQ(s.max_string_length, 7);
    EXPECT_EQ(s.img_size.x, 150);
    EXPECT_EQ(s.img_size.y, 25);
    EXPECT_EQ(s.hilite_color, 0x5C5C5Cu);
    EXPECT_EQ(s.draw_text_flags, 0x25u);
    EXPECT_EQ(h_.tooltip(*g, 10, 10), std::optional<std::string>("Registration number"));
}

}  // namespace
