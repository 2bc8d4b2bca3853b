// The registration plate with any parameter string and any identifier text (the
// input split at its first newline): the font face and the text buffer are never
// overrun, the colour stays a colour.
#include <string.h>

#include <string>
#include <vector>

#include "module/gauges.h"
#include "tests/fuzz/fuzz_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string parameter_text, identifier;
    fuzz_host::split_input(data, size, &parameter_text, &identifier);
    std::vector<char> parameters(parameter_text.begin(), parameter_text.end());
    parameters.push_back('\0');
    fuzz_host::atc_id = identifier;
    fuzz_host::atc_id_null = size > 0 && data[0] == 'N';

    GAUGEHDR& gauge = registration_gauge;
    STRING& text = *reinterpret_cast<STRING*>(gauge.elements_list[0]->next_element[0]);
    gauge.parameters = parameters.data();
    gauge.gauge_callback(&gauge, PANEL_SERVICE_PRE_INSTALL, 0);
    FUZZ_CHECK(memchr(text.font_name, '\0', sizeof text.font_name) != nullptr, "font face unterminated");
    FUZZ_CHECK(text.fg_color <= 0xFFFFFF, "colour beyond 0x00FFFFFF");

    gauge.gauge_callback(&gauge, PANEL_SERVICE_PRE_UPDATE, 0);
    // A buffer of exactly the element's characters and the null, as the host gives it.
    std::vector<char> buffer(size_t(text.max_string_length) + 1, 'x');
    text.string = buffer.data();
    text.update_cb(&text);
    FUZZ_CHECK(memchr(buffer.data(), '\0', buffer.size()) != nullptr, "plate text unterminated");
    text.string = nullptr;

    text.fg_color = 0xFFFFFF;
    strcpy(text.font_name, "Arial");
    gauge.parameters = nullptr;
    return 0;
}
