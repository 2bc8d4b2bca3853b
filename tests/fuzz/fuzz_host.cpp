/*
 * Host calls the fuzzed module code links against, with state the fuzz targets reset and check.
 * Key events and window toggles are counted, every variable lookup reads 0, and calculator code
 * hands back atc_id or a null text. split_input lets one input carry two strings, and fail ends
 * the run when a FUZZ_CHECK fails.
 */
#include "tests/fuzz/fuzz_host.h"

#include <stdio.h>
#include <stdlib.h>

#include "module/host_calls.h"

namespace fuzz_host {

size_t key_events = 0;
size_t window_toggles = 0;
std::string atc_id = "D-IKOR";
bool atc_id_null = false;

void split_input(const uint8_t* data, size_t size, std::string* first, std::string* rest) {
    std::string all(reinterpret_cast<const char*>(data), size);
    size_t newline = all.find('\n');
    *first = all.substr(0, newline);
    *rest = newline == std::string::npos ? std::string() : all.substr(newline + 1);
}

void fail(const char* what) {
    fprintf(stderr, "fuzz check failed: %s\n", what);
    abort();
}

}  // namespace fuzz_host

void lookup_var(MODULE_VAR* var) {
    if (var != nullptr) var->var_value.n = 0.0;
}

uint32_t trigger_key_event(uint32_t, uint32_t) {
    ++fuzz_host::key_events;
    return 0;
}

int32_t panel_window_toggle(uint32_t) {
    ++fuzz_host::window_toggles;
    return 1;
}

int32_t execute_calculator_code(const char*, double*, int32_t*, const char** text) {
    // The text is written only when a pointer is given; with atc_id_null set it is null instead of
    // atc_id.
    if (text != nullptr) *text = fuzz_host::atc_id_null ? nullptr : fuzz_host::atc_id.c_str();
    return 1;
}
