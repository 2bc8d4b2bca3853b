// The version of both modules: their version resources take it from here, and
// `make release` reads it back out of the built files to name the archive.
#pragma once

#define KORVANE_VERSION_MAJOR 1
#define KORVANE_VERSION_MINOR 0
#define KORVANE_VERSION_PATCH 0
#define KORVANE_VERSION_TEXT "1.0.0.0"
