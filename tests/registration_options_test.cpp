// The plate's option reader on its own, with the module's objects linked in: a
// header without the string element is left alone (the plate itself is tested
// through the host in registration_test.cpp).
#include <gtest/gtest.h>

#include "controls/registration.h"
#include "module/gauges.h"

namespace {

STRING& plate_string() {
    return *reinterpret_cast<STRING*>(registration_gauge.elements_list[0]->next_element[0]);
}

TEST(RegistrationOptions, OptionsNeedAHeaderWithTheStringElement) {
    apply_plate_options(nullptr);
    GAUGEHDR bare{};
    char parameters[] = "r0 g0 b0 fCourier";
    bare.parameters = parameters;
    apply_plate_options(&bare);  // no element list
    ELEMENT_HEADER* only[] = {registration_gauge.elements_list[0], nullptr};
    ELEMENT_HEADER lone = *registration_gauge.elements_list[0];
    lone.next_element = nullptr;
    only[0] = &lone;
    bare.elements_list = only;
    apply_plate_options(&bare);  // no following element
    EXPECT_EQ(plate_string().fg_color, 0xFFFFFFu);
    EXPECT_STREQ(plate_string().font_name, "Arial");
    EXPECT_STREQ(parameters, "r0 g0 b0 fCourier");
}

}  // namespace
