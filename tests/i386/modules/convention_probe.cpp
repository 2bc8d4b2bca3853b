// A test-only i386 gauge module whose callbacks break the host's convention in
// two ways the x86_64 builds cannot show: a needle callback compiled cdecl (the
// caller is left to pop its argument) and an icon callback returning an integer
// (nothing on the x87 stack where the host takes a double). A well-behaved needle
// beside them reads a variable through the host table. The i386 runner's
// trampoline must name both faults and keep the host running.
#include "module/gauge_builders.h"
#include "module/gauge_model.h"

extern "C" {
extern IMPORT_TABLE ImportTable;
IMPORT_TABLE ImportTable = {{IMPORT_TABLE_PANELS_ID, nullptr}, {0, nullptr}};
}

namespace {

double FSAPI probe_good_needle(NEEDLE*) {
    MODULE_VAR v{};
    v.id = 61;
    ImportTable.panels.table->lookup_var(&v);
    return v.var_value.n;
}

double __cdecl probe_cdecl_needle(NEEDLE*) { return 42.0; }

int32_t FSAPI probe_integer_icon(ICON*) { return 1; }

void FSAPI probe_service(GAUGEHDR*, uint32_t, uintptr_t) {}

}  // namespace

extern GAUGEHDR probe_gauge;

namespace {

extern NEEDLE probe_good, probe_cdecl;
extern ICON probe_icon;
ELEMENT_HEADER* probe_front[] = {&probe_good.header, &probe_cdecl.header, &probe_icon.header, nullptr};
constinit STATIC_IMAGE probe_face = {
    .header = element_header(ELEMENT_STATIC_IMAGE, 1, {0, 0}, {0, 0}, &probe_gauge, probe_front,
                             nullptr, 0x3),
};
constinit NEEDLE probe_good = {
    .header = element_header(ELEMENT_NEEDLE, 2, {50, 50}, {5, 5}, &probe_gauge, nullptr, nullptr, 0x3),
    .update_cb = probe_good_needle,
};
// The wrong conventions only get in through casts (made when the module starts).
NEEDLE probe_cdecl = {
    .header = element_header(ELEMENT_NEEDLE, 3, {50, 50}, {5, 5}, &probe_gauge, nullptr, nullptr, 0x3),
    .update_cb = reinterpret_cast<NEEDLE_CALLBACK>(&probe_cdecl_needle),
};
ICON probe_icon = {
    .header = element_header(ELEMENT_ICON, 4, {0, 0}, {0, 0}, &probe_gauge, nullptr, nullptr, 0x3),
    .num_icons = 2,
    .update_cb = reinterpret_cast<ICON_CALLBACK>(&probe_integer_icon),
};
ELEMENT_HEADER* probe_elements[] = {&probe_face.header, nullptr};
MOUSERECT probe_mouse[] = {mouse_parent({0, 0, 0, 0}), mouse_end(), mouse_list_end()};

void FSAPI probe_module_routine() {}

}  // namespace

constinit GAUGEHDR probe_gauge =
    gauge_header("Convention_Probe", 50, probe_elements, probe_mouse, probe_service);

extern "C" {
extern LINKAGE<1> Linkage;
LINKAGE<1> Linkage = {{0x13, probe_module_routine, probe_module_routine, 0, 0, 0x900},
                      {&probe_gauge, nullptr}};
}
