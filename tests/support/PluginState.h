#pragma once
// A copy of a plug-in object's current state chunk, so a test can tell whether a load changed anything.

#include "framework/ZentilOS.h"

#include <vector>

namespace TestSupport {

inline std::vector<char> stateOf(Zentil::ZentilOS* plugin)
{
    char* data = nullptr;
    const long n = plugin->getDataChunk(&data);
    return std::vector<char>(data, data + (n > 0 ? n : 0));
}

} // namespace TestSupport
