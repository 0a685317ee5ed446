#pragma once
// The render host's command: reads or generates the input, restores state, preset and values, checks every
// option and output path before rendering, renders with the automation (or the demonstration) and writes
// the output and state. Prints what it did to stdout and problems to stderr; returns the exit status: 2 for
// a usage error (--out and --state-out leading to one file), 1 for any other failure.

#include "tools/render_host/RenderOptions.h"

// With the built-in loop, no --at and the step sequencer off, it demonstrates a tape stop: the tape powers
// down at 3/8 of the way through and powers back up at 5/8 (over two beats and one beat, unless a state, a
// preset or --set gives the lengths). A user's --in file gets the demonstration only when --demo asks.
int runRenderCommand(const RenderOptions& options);
