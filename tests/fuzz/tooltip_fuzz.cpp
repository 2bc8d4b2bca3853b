// The tooltip formatter on any format text, with up to four arguments whose
// callbacks hand back hostile numbers (NaN, infinities, huge values) or text
// taken from the input: a bounded text, never a crash or undefined behaviour.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "host/core/mouse.h"
#include "module/gauge_model.h"

namespace {

double g_numbers[4];
std::string g_texts[4];

template <int I>
double FSAPI number_of(double, uint32_t, const char*, MODULE_VAR*, GAUGEHDR*) { return g_numbers[I]; }
template <int I>
uint32_t FSAPI id_of(double, uint32_t, const char*, MODULE_VAR*, GAUGEHDR*) {
    uint32_t v;
    std::memcpy(&v, &g_numbers[I], sizeof v);
    return v;
}
template <int I>
const char* FSAPI text_of(double, uint32_t, const char*, MODULE_VAR*, GAUGEHDR*) {
    return g_texts[I].empty() ? nullptr : g_texts[I].c_str();
}

const TOOLTIP_NUMBER_CALLBACK kNumbers[4] = {number_of<0>, number_of<1>, number_of<2>, number_of<3>};
const TOOLTIP_ID_CALLBACK kIds[4] = {id_of<0>, id_of<1>, id_of<2>, id_of<3>};
const TOOLTIP_TEXT_CALLBACK kTexts[4] = {text_of<0>, text_of<1>, text_of<2>, text_of<3>};

}  // namespace

// Input: one byte of argument count and kinds, four doubles, four bytes of text
// lengths, the texts, then the format.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 + 32 + 4) return 0;
    const uint8_t head = data[0];
    const uint32_t count = (head & 7) % 5;  // the module's count matches its argument list
    std::memcpy(g_numbers, data + 1, sizeof g_numbers);
    size_t at = 37;
    TOOLTIP_ARG args[4] = {};
    for (int i = 0; i < 4; ++i) {
        size_t len = std::min<size_t>(data[33 + i], size - at);
        g_texts[i].assign(reinterpret_cast<const char*>(data + at), len);
        at += len;
        switch ((head >> 3 >> (i % 3)) & 3) {
        case 0: args[i].number_cb = kNumbers[i]; break;
        case 1: args[i].id_cb = kIds[i]; break;
        case 2: args[i].text_cb = kTexts[i]; break;
        default: break;  // no callback: the number 0
        }
    }
    const std::string format(reinterpret_cast<const char*>(data + at), size - at);
    GAUGEHDR header{};
    std::string out = host::format_tooltip(format.c_str(), args, count, &header);
    size_t longest_text = 0;
    for (const std::string& t : g_texts) longest_text = std::max(longest_text, t.size());
    if (out.size() > format.size() * (256 + longest_text)) __builtin_trap();
    return 0;
}
