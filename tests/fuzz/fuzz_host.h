// The stand-in host of the fuzz targets: counts the key events and window
// toggles the module sends and hands out an identifier text.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

namespace fuzz_host {

extern size_t key_events;
extern size_t window_toggles;
extern std::string atc_id;  // what "(A:ATC ID,string)" gives
extern bool atc_id_null;    // give a null text instead

// The input split at its first newline: the parameter text, and the rest.
void split_input(const uint8_t* data, size_t size, std::string* first, std::string* rest);

}  // namespace fuzz_host

// Aborts the run with `what` when `condition` is false.
#define FUZZ_CHECK(condition, what)                    \
    do {                                               \
        if (!(condition)) fuzz_host::fail(what);       \
    } while (0)

namespace fuzz_host {
[[noreturn]] void fail(const char* what);
}
