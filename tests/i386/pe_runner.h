// The i386 runner's module loader for the host core: module files are the
// shipped PE images (Name.gau), loaded by pe_image.h, and the host table each
// module receives is made of checked thunks of the host's own entries.
#pragma once

#include "host/core/module.h"
#include "tests/i386/pe_image.h"

namespace pe_runner {

// Makes the host load modules through the PE loader, at their preferred base or another.
void install_loader(BasePlacement placement);
// The placement from PE_RUNNER_BASE ("other" or unset), as the test programs start.
void install_loader_from_environment();

// The image behind a module handle the host got from the loader, or null.
const PeImage* loaded_image(void* library);

}  // namespace pe_runner
