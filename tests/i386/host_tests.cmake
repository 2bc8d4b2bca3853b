# The tests the i386 runner compiles again: every test of tests/CMakeLists.txt that
# needs only the host library (`add_panel_test(<name> <name>.cpp LIBS panelhost)`),
# so a gauge test added that way runs against the shipped PE files as well.
function(korvane_host_only_tests out_names)
    file(READ ${CMAKE_SOURCE_DIR}/tests/CMakeLists.txt text)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/CMakeLists.txt)
    string(REGEX MATCHALL "add_panel_test\\(([A-Za-z0-9_]+) ([A-Za-z0-9_]+\\.cpp) LIBS panelhost\\)"
           calls "${text}")
    set(names)
    foreach(call IN LISTS calls)
        string(REGEX REPLACE "add_panel_test\\(([A-Za-z0-9_]+) .*" "\\1" name "${call}")
        list(APPEND names ${name})
    endforeach()
    # It drives the panel-host program, which only the native build has.
    list(REMOVE_ITEM names hostile_input_test)
    set(${out_names} ${names} PARENT_SCOPE)
endfunction()
