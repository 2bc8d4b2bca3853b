/*
 * Runs every call between host code and i386 module code through i386_checked_call, then checks
 * the register and x87 record it fills against the callee's declared convention and return kind.
 * Host-to-module calls enter through checked_module_call, which pushes a description of the gauge
 * call onto g_module_calls while the call runs. Module-to-host calls land on a generated thunk
 * from host_thunk, which pushes its HostFunction and enters i386_host_entry. i386_host_dispatch
 * then checks that host function the same way and names it after the innermost module call. Each
 * breach goes to report, so a call that breaks its contract still returns its values.
 */
#include "tests/i386/checked_calls.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "host/core/module_call.h"

extern "C" {

// Laid out as checked_call.S writes it.
struct I386CallRecord {
    // EAX and EDX as the callee returned them; checked_call passes both on in CallOutcome.
    uint32_t eax, edx;
    // ESP when the callee was entered and after it returned; the difference is how many argument
    // bytes the callee popped.
    uint32_t esp_at_call, esp_after;
    // Callee-saved registers after the call, compared with the sentinels and with esp_at_call.
    uint32_t ebx, esi, edi;
    uint32_t pad;
    double st0;
    uint8_t env_before[28];
    uint8_t env_after[28];
};
// The assembly writes by fixed offset, so these asserts pin the layout: eight 32-bit words put st0
// at 32, and the two 28-byte x87 environments follow at 40 and 68.
static_assert(offsetof(I386CallRecord, st0) == 32 && offsetof(I386CallRecord, env_before) == 40 &&
              offsetof(I386CallRecord, env_after) == 68);

void i386_checked_call(const void* target, const uint32_t* args, uint32_t bytes,
                       I386CallRecord* record);
void i386_host_entry();

struct HostEntryResult {
    uint32_t eax, edx;
    double real;
};

void i386_host_dispatch(const pe_runner::HostFunction* function, const uint32_t* args,
                        HostEntryResult* result);
}

namespace pe_runner {

namespace {

// EBX and EDI must hold these values after the call; any other value means the callee did not
// restore them.
constexpr uint32_t kEbxSentinel = 0x1B5EC0DE, kEdiSentinel = 0x2D5EC0DE;
constexpr uint16_t kControlWord = 0x027F;

ViolationHandler g_handler;
std::vector<std::string> g_module_calls;  // the host-to-module calls under way, innermost last

uint16_t u16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// Values on the x87 stack: registers whose tag is not "empty" (binary 11).
int x87_depth(const uint8_t* env) {
    // The tag word sits at byte 8 of the environment, with two bits per register; for tags 0x3FFF
    // only register 7 is in use, so the depth is 1.
    uint16_t tags = u16(env + 8);
    int depth = 0;
    for (int r = 0; r < 8; ++r)
        if (((tags >> (2 * r)) & 3) != 3) ++depth;
    return depth;
}

void report(const std::string& message) {
    // An empty handler, which is the default and also what setting null gives, falls back to a
    // non-fatal gtest failure so the test goes on.
    if (g_handler)
        g_handler(message);
    else
        ADD_FAILURE() << message;
}

std::string hex(uint32_t v) {
    char b[16];
    std::snprintf(b, sizeof b, "0x%X", v);
    return b;
}

}  // namespace

void set_violation_handler(ViolationHandler handler) { g_handler = std::move(handler); }

std::string current_module_call() {
    // Outside any module call, for instance during a DLL entry point, reports say "no module
    // call".
    return g_module_calls.empty() ? std::string("no module call") : g_module_calls.back();
}

// Every check runs and each breach found is reported, not just the first, and the caller gets the
// results either way.
CallOutcome checked_call(const std::string& who, const void* target, const uint32_t* args,
                         uint32_t bytes, Convention convention, Returns returns) {
    I386CallRecord r{};
    i386_checked_call(target, args, bytes, &r);

    const int before = x87_depth(r.env_before);
    const int after = x87_depth(r.env_after);
    const int expected_depth = returns == Returns::real ? 1 : 0;
    // A stdcall callee with 12 argument bytes that returns with ret 12 leaves esp_after =
    // esp_at_call + 12, so popped is 12, while cdecl leaves 0. A callee that lowers ESP wraps the
    // difference, which the report prints back as a signed number.
    const uint32_t popped = r.esp_after - r.esp_at_call;
    const uint32_t expected_pop = convention == Convention::stdcall ? bytes : 0;
    const char* convention_name = convention == Convention::stdcall ? "stdcall" : "cdecl";

    if (popped != expected_pop)
        report(who + ": the callee popped " + std::to_string(int32_t(popped)) +
               " argument bytes; " + convention_name + " with " + std::to_string(bytes) +
               " argument bytes pops " + std::to_string(expected_pop) +
               (convention == Convention::stdcall && popped == 0 && bytes > 0
                    ? " (a cdecl function where stdcall is due)"
                    : ""));
    // Depth is read from the environment saved before the call, so values left by earlier code are
    // reported against this callee's name.
    if (before != 0)
        report(who + ": " + std::to_string(before) +
               " values were on the x87 stack when it was called; it must be empty");
    if (after != expected_depth)
        report(who + ": the callee left " + std::to_string(after) +
               " values on the x87 stack; its contract is " + std::to_string(expected_depth) +
               (returns == Returns::real ? " (a double result in ST(0))" : " (no double result)"));
    // ESI is expected to come back equal to the ESP recorded at the call, so it is compared with
    // esp_at_call rather than with a sentinel.
    if (r.ebx != kEbxSentinel || r.edi != kEdiSentinel || r.esi != r.esp_at_call)
        report(who + ": the callee did not preserve EBX, ESI and EDI");
    // The control word is the first 16 bits of the environment saved after the call.
    if (u16(r.env_after) != kControlWord)
        report(who + ": the callee left the x87 control word at " + hex(u16(r.env_after)) +
               " instead of " + hex(kControlWord));

    CallOutcome out;
    out.eax = r.eax;
    out.edx = r.edx;
    // ST(0) is taken only when a double was due and the callee left at least one value; otherwise
    // real stays 0.
    out.real = returns == Returns::real && after >= 1 ? r.st0 : 0.0;
    return out;
}

// ---- module to host -------------------------------------------------------------------------

void* host_thunk(const HostFunction* function) {
    // Thunks are carved 16 bytes at a time from a 64 KiB executable mapping, 4096 to a mapping.
    // When one fills, a new one is mapped and the old one stays, so earlier thunk addresses remain
    // valid. Returns null when mmap fails.
    static uint8_t* page = nullptr;
    static size_t used = 0;
    constexpr size_t kPage = 1 << 16, kThunk = 16;
    if (page == nullptr || used + kThunk > kPage) {
        void* p = mmap(nullptr, kPage, PROT_READ | PROT_WRITE | PROT_EXEC,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) return nullptr;
        page = static_cast<uint8_t*>(p);
        used = 0;
    }
    uint8_t* code = page + used;
    used += kThunk;
    // push imm32 (the record); call i386_host_entry; ret n (stdcall) or ret (cdecl)
    uint32_t record = uint32_t(reinterpret_cast<uintptr_t>(function));
    // The HostFunction address is pushed as a 32-bit immediate, so it must lie below 4 GiB.
    code[0] = 0x68;
    std::memcpy(code + 1, &record, 4);
    code[5] = 0xE8;
    // The call's displacement counts from the end of its five bytes, code + 10, where the return
    // lands.
    int32_t rel = int32_t(reinterpret_cast<uintptr_t>(&i386_host_entry) -
                          reinterpret_cast<uintptr_t>(code + 10));
    std::memcpy(code + 6, &rel, 4);
    // ret n pops the module's argument bytes for stdcall, e.g. C2 08 00 for 8 bytes; cdecl, and
    // stdcall with no arguments, use a plain ret.
    if (function->convention == Convention::stdcall && function->bytes > 0) {
        code[10] = 0xC2;
        uint16_t n = uint16_t(function->bytes);
        std::memcpy(code + 11, &n, 2);
    } else {
        code[10] = 0xC3;
    }
    return code;
}

}  // namespace pe_runner

extern "C" void i386_host_dispatch(const pe_runner::HostFunction* function, const uint32_t* args,
                                   HostEntryResult* result) {
    using namespace pe_runner;
    std::string who = function->name + " (called by the module during " + current_module_call() + ")";
    CallOutcome out = checked_call(who, function->target, args, function->bytes,
                                   function->convention, function->returns);
    // The after hook sees the raw arguments and EAX whether or not a breach was reported.
    if (function->after != nullptr) function->after(args, out.eax);
    result->eax = out.eax;
    result->edx = out.edx;
    result->real = out.real;
}

// ---- host to module (the host core's module_call) ------------------------------------------

namespace host {

// Module calls are always checked as stdcall. who reads like "Airspeed, element 3, update_cb"; a
// negative element leaves the element part out, and a null gauge name becomes "(unnamed gauge)".
uint32_t checked_module_call(const ModuleCallSite& site, const void* fn, const uint32_t* args,
                             uint32_t bytes, ModuleReturn kind, double* real) {
    std::string who = site.gauge != nullptr ? site.gauge : "(unnamed gauge)";
    if (site.element >= 0) who += ", element " + std::to_string(site.element);
    who += std::string(", ") + site.field;
    // Kept on the stack only for the duration of the call, so host functions the module calls
    // meanwhile are named after this gauge call, even when calls nest.
    pe_runner::g_module_calls.push_back(who);
    using pe_runner::Returns;
    // Any ModuleReturn other than real or integer is checked as returning nothing.
    Returns returns = kind == ModuleReturn::real      ? Returns::real
                      : kind == ModuleReturn::integer ? Returns::integer
                                                      : Returns::nothing;
    pe_runner::CallOutcome out =
        pe_runner::checked_call(who, fn, args, bytes, pe_runner::Convention::stdcall, returns);
    pe_runner::g_module_calls.pop_back();
    // real may be null when the caller wants only EAX.
    if (real != nullptr) *real = out.real;
    return out.eax;
}

}  // namespace host
