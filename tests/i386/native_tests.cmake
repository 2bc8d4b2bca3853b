# From the native build's ctest: the i386 runner's programs (built by `make i386`
# into build-i386) under qemu-i386-static, each at the modules' preferred base and
# again at another base. A missing build fails these tests.
include(${CMAKE_CURRENT_LIST_DIR}/host_tests.cmake)
set(KORVANE_I386_BUILD ${CMAKE_SOURCE_DIR}/build-i386 CACHE PATH "i386 runner of the shipped modules")
korvane_host_only_tests(i386_names)
foreach(name IN LISTS i386_names ITEMS pe_loader_test)
    add_test(NAME i386_${name} COMMAND qemu-i386-static -L / ${KORVANE_I386_BUILD}/bin/${name})
    set_tests_properties(i386_${name} PROPERTIES TIMEOUT 600)
    if(NOT name STREQUAL "pe_loader_test")  # places the modules itself
        add_test(NAME i386_${name}_other_base
            COMMAND qemu-i386-static -L / ${KORVANE_I386_BUILD}/bin/${name})
        set_tests_properties(i386_${name}_other_base PROPERTIES TIMEOUT 600
            ENVIRONMENT "PE_RUNNER_BASE=other")
    endif()
endforeach()

# The release archive's own panel with its own Gauges/*.gau (tests/release_panel_test.cpp),
# in the directory the release_unpack test unpacks it to.
foreach(test i386_release_panel_test i386_release_panel_test_other_base)
    add_test(NAME ${test} COMMAND qemu-i386-static -L / ${KORVANE_I386_BUILD}/bin/release_panel_test)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "RELEASE_DIR=${CMAKE_BINARY_DIR}/release-check/unpacked")
    set_tests_properties(${test} PROPERTIES TIMEOUT 600 FIXTURES_REQUIRED release_unpacked)
endforeach()
set_property(TEST i386_release_panel_test_other_base APPEND PROPERTY ENVIRONMENT "PE_RUNNER_BASE=other")
