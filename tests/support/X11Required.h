#pragma once
// Where no X server can be had the X11 tests skip (a developer's machine without Xvfb). With ORL_REQUIRE_X11
// set to anything but 0, as scripts/test.sh and CI set it, they fail instead: a broken Xvfb must not pass
// for a green run.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace TestSupport {

inline bool x11Required()
{
    const char* value = std::getenv("ORL_REQUIRE_X11");
    return value && *value && std::string(value) != "0";
}

} // namespace TestSupport

// Ends the test: a failure where X11 tests must run, else a skip.
#define ORL_SKIP_OR_FAIL_WITHOUT_X11(why)                                                                 \
    do {                                                                                                   \
        if (TestSupport::x11Required())                                                                    \
            FAIL() << why << " (ORL_REQUIRE_X11 is set: the X11 tests must run here)";                    \
        GTEST_SKIP() << why;                                                                               \
    } while (0)
