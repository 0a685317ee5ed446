// Empty containers for tools that produce container inputs and so must not link the containers themselves.
#include "framework/resources/ResourceData.h"

namespace {
// "RESOURCE2", the table block at 20, and a table of no entries (an empty zlib stream).
#define ORL_EMPTY_CONTAINER                                                                                       \
    {'R', 'E', 'S', 'O', 'U', 'R', 'C', 'E', '2', 0, 0, 0, 20, 0, 0, 0, 0, 0x20, 0, 0, /* block */ 0, 0, 0, 0, 28, \
     0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0x78, (char)0xDA, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01}
} // namespace

extern "C" {
const char kResource[48] = ORL_EMPTY_CONTAINER;
const long kResource_size = 48;
const char kFonts2[48] = ORL_EMPTY_CONTAINER;
const long kFonts2_size = 48;
}
