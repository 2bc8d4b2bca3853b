// Every call from the host into module code goes through module_call(), named by
// the gauge, element and field it reaches the module through. Normally it is the
// plain call. A host built with HOST_CHECKED_MODULE_CALLS (the i386 test runner
// that drives the shipped PE files) hands each call, with its arguments laid out
// as on the i386 stack, to checked_module_call(), which that program provides:
// it makes the call and checks the callee's stack clean-up and x87 stack.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace host {

struct ModuleCallSite {
    const char* gauge;    // gauge name, or the module's name for module-wide calls
    int element;          // element index in chain order (0 = back), mouse area, or -1
    const char* field;    // the record field the callee was found in
};

#if defined(HOST_CHECKED_MODULE_CALLS)

enum class ModuleReturn : uint32_t { none, integer, real };

// Calls `fn` (stdcall) with `bytes` argument bytes at `args`; returns EAX, or for
// `real` the value the callee left on the x87 stack in `*real`.
uint32_t checked_module_call(const ModuleCallSite& site, const void* fn, const uint32_t* args,
                             uint32_t bytes, ModuleReturn kind, double* real);

namespace module_call_detail {

struct Stack {
    uint32_t words[16];
    uint32_t count = 0;

    template <typename T>
    void push(T value) {
        if constexpr (std::is_same_v<T, std::nullptr_t>) {
            words[count++] = 0;
        } else if constexpr (std::is_same_v<T, double>) {
            std::memcpy(&words[count], &value, 8);
            count += 2;
        } else {
            static_assert(sizeof(T) <= 4, "an i386 stack argument of one word");
            uint32_t w = 0;
            if constexpr (std::is_pointer_v<T>)
                w = uint32_t(reinterpret_cast<uintptr_t>(value));
            else if constexpr (std::is_same_v<T, float>)
                std::memcpy(&w, &value, 4);
            else
                w = uint32_t(value);
            words[count++] = w;
        }
    }
};

}  // namespace module_call_detail

template <typename F, typename... A>
auto module_call(const ModuleCallSite& site, F fn, A... args) -> decltype(fn(args...)) {
    using R = decltype(fn(args...));
    module_call_detail::Stack stack;
    (stack.push(args), ...);
    const void* target = reinterpret_cast<const void*>(fn);
    uint32_t bytes = stack.count * 4;
    if constexpr (std::is_void_v<R>) {
        checked_module_call(site, target, stack.words, bytes, ModuleReturn::none, nullptr);
    } else if constexpr (std::is_floating_point_v<R>) {
        double real = 0.0;
        checked_module_call(site, target, stack.words, bytes, ModuleReturn::real, &real);
        return R(real);
    } else {
        static_assert(sizeof(R) <= 4, "an i386 return value in EAX");
        uint32_t eax = checked_module_call(site, target, stack.words, bytes, ModuleReturn::integer,
                                           nullptr);
        if constexpr (std::is_pointer_v<R>)
            return reinterpret_cast<R>(uintptr_t(eax));
        else
            return R(eax);
    }
}

#else

template <typename F, typename... A>
auto module_call(const ModuleCallSite&, F fn, A... args) -> decltype(fn(args...)) {
    return fn(args...);
}

#endif

}  // namespace host
