// The window and tooltip name readers on any text.
#include <string>

#include "services/find_option.h"
#include "tests/fuzz/fuzz_host.h"

// Only two rules are checked: an empty text must give window -1, and a help id is either 0 or at
// least 0xA000.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    int32_t window = window_id_from_text(text.c_str());
    FUZZ_CHECK(text.c_str()[0] != '\0' || window == -1, "empty text is not window -1");
    int32_t help = help_id_from_text(text.c_str());
    FUZZ_CHECK(help == 0 || help >= 0xA000, "help id below 0xA000");
    return 0;
}
