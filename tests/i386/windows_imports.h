// The stand-ins a loaded module's imports are bound to: KERNEL32, USER32,
// msvcrt, WINMM and DSOUND (DirectSoundCreate by ordinal 1). Resources, memory
// files, windows, memory blocks and DirectSound are the stand-in platform's
// (platform/), which tests steer and read through platform/stand_in.h; the C
// runtime's start-up needs come from here. Each function is reached through a
// checked thunk; data imports (msvcrt's _iob, __mb_cur_max) are plain addresses.
#pragma once

#include <cstdint>
#include <string>

namespace pe_runner {

// The address to put into the module's import address table for `dll`'s export
// `name` (or `ordinal` when `name` is empty); null when there is no stand-in.
void* resolve_import(const std::string& dll, const std::string& name, uint32_t ordinal);

}  // namespace pe_runner
