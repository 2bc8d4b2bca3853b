// A test-only i386 module that imports a KERNEL32 function the i386 runner has
// no stand-in for: loading it must stop, naming that import.
#include <windows.h>

#include "module/gauge_model.h"

extern "C" {
extern IMPORT_TABLE ImportTable;
IMPORT_TABLE ImportTable = {{IMPORT_TABLE_PANELS_ID, nullptr}, {0, nullptr}};
}

namespace {
uint32_t g_started;
void FSAPI missing_module_init() { g_started = GetTickCount(); }
}  // namespace

extern "C" {
extern LINKAGE<0> Linkage;
LINKAGE<0> Linkage = {{0x13, missing_module_init, missing_module_init, 0, 0, 0x900}, {nullptr}};
}
