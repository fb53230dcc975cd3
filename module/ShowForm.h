// The module's only entry: the host calls ShowForm to run the bill window modally.
#pragma once

#include <cstdint>

extern "C" {
// Returns -1 when the window closed with the modal result OK, 0 otherwise (also when it could not be opened).
__attribute__((visibility("default"))) int32_t ShowForm(void);
}
