// main() of every i386 test program: the host loads the shipped PE files through
// the PE loader (placed as PE_RUNNER_BASE says), then the tests run.
#include <gtest/gtest.h>

#include "tests/i386/pe_runner.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    pe_runner::install_loader_from_environment();
    return RUN_ALL_TESTS();
}
