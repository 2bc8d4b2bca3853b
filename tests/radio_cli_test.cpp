// The road of one click through panel-host, as a panel designer reproduces it
// from the README: a click on the ADF receiver's band knob, the next frame of the
// receiver and of the ADF bearing indicator, and the tooltip at the same point;
// the same for a tuning click on the NAV1 receiver.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/command_test_support.h"

namespace {

using command_test::Outcome;

Outcome panel_host(const std::string& args) {
    return command_test::run_panel_host(args + " --modules " + MODULE_DIR);
}

std::string radio_panel() {
    return command_test::write_temp_file("radios.cfg",
                                         "[Window00]\nsize_mm=700,420\n"
                                         "gauge00=Korvane!Radio_ADF_EZ6, 10, 10, 300\n"
                                         "gauge01=Korvane!Radio_NAV_E10K, 320, 10, 175\n"
                                         "gauge02=Korvane!ADF_Indicator, 10, 270, 130\n");
}

void expect_contains(const std::string& out, const std::string& part) {
    EXPECT_NE(out.find(part), std::string::npos) << "missing " << part << "\nin " << out;
}

TEST(RadioCli, AdfBandUpRoadOfOneClick) {
    const std::string panel = radio_panel();
    Outcome before = panel_host("tooltip --panel " + panel + " --gauge Radio_ADF_EZ6 --at 590,260");
    ASSERT_EQ(before.status, 0) << before.out;
    EXPECT_EQ(before.out, "Band selector (200-410 KHz)\n");

    Outcome r = panel_host("click --panel " + panel + " --gauge Radio_ADF_EZ6 --at 590,260");
    ASSERT_EQ(r.status, 0) << r.out;
    expect_contains(r.out, "\"hit\":true,\"events\":[{\"event\":\"0x1024A\",\"value\":16640}]");
    expect_contains(r.out, "\"variables\":{\"16\":1040,\"39\":65}");  // 0x0410 and the new beacon
    expect_contains(r.out, "{\"index\":2,\"kind\":\"needle\",\"bitmap\":1370,\"hidden\":false,"
                           "\"value\":0,\"angle\":270}");          // the start of the 410-850 arc
    expect_contains(r.out, "{\"index\":3,\"kind\":\"icon\",\"bitmap\":1360,\"hidden\":false,"
                           "\"value\":2,\"image\":2}");            // the middle band mask
    expect_contains(r.out, "\"text\":\"0410.0\"");
    expect_contains(r.out, "{\"index\":8,\"kind\":\"needle\",\"bitmap\":1310,\"hidden\":false,"
                           "\"value\":60,\"angle\":330}");         // 2 o'clock
    expect_contains(r.out, "\"other_gauges\":[{\"gauge\":\"ADF_Indicator\",\"elements\":[{\"index\":3,"
                           "\"kind\":\"needle\",\"bitmap\":2080,\"hidden\":false,\"value\":65,");
    expect_contains(r.out, "\"tooltip\":\"Band selector (410-850 KHz)\",\"problems\":[]");
}

TEST(RadioCli, NavFineTuningUpToTheTopOfTheBand) {
    const std::string panel = radio_panel();
    Outcome r = panel_host("click --panel " + panel + " --gauge Radio_NAV_E10K --at 130,100 --set 24=0x1790");
    ASSERT_EQ(r.status, 0) << r.out;
    expect_contains(r.out, "\"events\":[{\"event\":\"0x1038E\",\"value\":0}]");
    expect_contains(r.out, "\"24\":6037");  // 0x1795
    expect_contains(r.out, "\"tooltip\":\"Navigation Radio NAV1 - 117.950 MHz\"");
    Outcome top = panel_host("click --panel " + panel + " --gauge Radio_NAV_E10K --at 130,100 --set 24=0x1795");
    ASSERT_EQ(top.status, 0) << top.out;
    expect_contains(top.out, "\"hit\":true,\"events\":[],\"variables\":{}");
}

}  // namespace
