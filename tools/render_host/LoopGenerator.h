#pragma once
// The built-in input: a few bars of a small musical loop (drums, bass, chords) at a tempo, so a tape stop
// has something to bite on without an input file.

#include "tools/render_host/StereoAudio.h"

StereoAudio generateLoop(double sampleRate, double tempo, int bars);
