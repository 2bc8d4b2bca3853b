# The i386 runner: the host core (everything but drawing) and the stand-in
# platform built for 32-bit Linux, driving the shipped i386 PE modules through
# tests/i386's PE loader; the host's behaviour tests run against those files.
enable_language(ASM)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
# SSE2 arithmetic as the modules do; the x87 stack carries only return values.
add_compile_options(-msse2 -mfpmath=sse -Wno-restrict)  # GCC 12 misreads std::string at -m32 -O2
set(KORVANE_HOST_CORE_ONLY ON)
enable_testing()
add_subdirectory(platform)
add_subdirectory(host)
add_subdirectory(tests/i386)
