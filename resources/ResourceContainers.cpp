// The containers themselves come from the generated sources next to this one; this file keeps the library's
// declarations in one place for the linker's view of the target.
#include "framework/resources/ResourceData.h"
