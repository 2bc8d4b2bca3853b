// Checked calls between the host and i386 module code: every call in either
// direction goes through i386_checked_call (checked_call.S), and the record it
// leaves is held against the callee's contract: the argument bytes its
// convention pops, the values it leaves on the x87 stack (one for a double
// result, none otherwise), EBX/ESI/EDI preserved and the x87 control word kept.
// A breach goes to the violation handler (by default a test failure) with the
// call named: gauge, element and field, or the import and the gauge being served.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace pe_runner {

enum class Convention { stdcall, cdecl };
enum class Returns { nothing, integer, real };

struct CallOutcome {
    uint32_t eax = 0;
    uint32_t edx = 0;
    double real = 0.0;  // ST(0) for a double result
};

// Calls `target` with `bytes` argument bytes from `args`, named `who` in reports.
CallOutcome checked_call(const std::string& who, const void* target, const uint32_t* args,
                         uint32_t bytes, Convention convention, Returns returns);

// Where breaches go; null restores the default (a gtest failure).
using ViolationHandler = std::function<void(const std::string& message)>;
void set_violation_handler(ViolationHandler handler);

// What the module is being called for right now ("Airspeed, element 3, update_cb"),
// for naming the gauge in reports of the module's calls into the host.
std::string current_module_call();

// A host function as the module reaches it: through a thunk of generated code
// that pushes this record and enters i386_host_entry.
struct HostFunction {
    uint32_t returns_double;  // read by i386_host_entry; keep first
    const void* target;
    uint32_t bytes;           // argument bytes on the module's stack
    Convention convention;
    Returns returns;
    std::string name;         // "KERNEL32.dll!FindResourceA", "host table lookup_var"
    // Runs after a successful call (wraps COM objects handed out, for instance).
    void (*after)(const uint32_t* args, uint32_t eax) = nullptr;
};

// The address the module calls for `function` (kept alive by the caller).
void* host_thunk(const HostFunction* function);

}  // namespace pe_runner
