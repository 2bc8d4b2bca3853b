# Fuzz targets: one libFuzzer entry point (LLVMFuzzerTestOneInput) per reader,
# each with a seed corpus kept in the repository.
#
#   add_fuzz_target(<name> SOURCES <files...> CORPUS <dir> [LIBS <libs...>])
#
# With -DFUZZING=ON (clang; `make fuzz` configures build-fuzz/ so) the target is
# a libFuzzer program under AddressSanitizer and UBSan, and ctest runs it for
# FUZZ_TEST_SECONDS over its corpus. In every other native build it is linked
# with a small driver that replays its corpus once, and ctest runs that, so a
# seed that once found a fault stays a regression test.
#
# Every target is listed in <build>/fuzz-targets.txt ("name program corpus"),
# which scripts/fuzz.sh reads to run them all.
option(FUZZING "build the fuzz targets with libFuzzer (needs clang)" OFF)
set(FUZZ_TEST_SECONDS 3 CACHE STRING "seconds ctest runs each fuzz target")
set(FUZZ_TARGET_LIST "${CMAKE_BINARY_DIR}/fuzz-targets.txt")
file(WRITE "${FUZZ_TARGET_LIST}" "")

if(FUZZING)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "FUZZING needs clang (configure with -DCMAKE_CXX_COMPILER=clang++)")
    endif()
    # Coverage for every library a target links; the entry point comes with the target.
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
if(NOT TARGET fuzz-targets)
    add_custom_target(fuzz-targets)
endif()

function(add_fuzz_target name)
    cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;LIBS" ${ARGN})
    if(NOT ARG_CORPUS OR NOT ARG_SOURCES)
        message(FATAL_ERROR "add_fuzz_target(${name}): SOURCES and CORPUS are required")
    endif()
    get_filename_component(corpus "${ARG_CORPUS}" ABSOLUTE)
    if(FUZZING)
        add_executable(${name} ${ARG_SOURCES})
        target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
        # New inputs go to a work corpus in the build; the seeds stay as they are.
        set(work "${CMAKE_BINARY_DIR}/fuzz-work/${name}")
        file(MAKE_DIRECTORY "${work}/corpus" "${work}/findings")
        add_test(NAME ${name}
                 COMMAND ${name} -max_total_time=${FUZZ_TEST_SECONDS} -print_final_stats=1
                         -artifact_prefix=${work}/findings/ ${work}/corpus ${corpus})
    else()
        add_executable(${name} ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/tests/fuzz/replay_main.cpp)
        add_test(NAME ${name}_replay COMMAND ${name} ${corpus})
    endif()
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    add_dependencies(fuzz-targets ${name})
    file(APPEND "${FUZZ_TARGET_LIST}" "${name} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${name} ${corpus}\n")
endfunction()
