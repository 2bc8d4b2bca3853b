// The panel designer's handbook: one self-contained HTML page made from the
// modules themselves. For every gauge, in the order of its module's gauge list:
// its pictures (at rest and in flight, by day and by night, and in both unit
// systems where the units switch changes it), its default width and a ready
// panel line, every clickable area drawn over the picture with its cursor, its
// tooltip as the host formats it and the key events a click there sends (each
// found by clicking it in a fresh panel), the host variables it reads and its
// click sounds; then the parameter language of the window buttons and the plate.
//
//   panel-host handbook [MODULE ...] [--modules DIR] -o Handbook.html
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "host/front/cli_options.h"

namespace host {

struct HandbookSource {
    std::vector<std::string> modules = {"Korvane", "Sollwick"};  // names or files, in this order
    std::vector<std::string> module_dirs;                        // where names are looked for
};

// Writes the page. Throws CliError when a module cannot be loaded.
void write_handbook(const HandbookSource& source, std::ostream& out);

// panel-host handbook: the modules named (both by default) into -o FILE.
int handbook_command(const CliOptions& options, const std::string& default_module_dir);

}  // namespace host
