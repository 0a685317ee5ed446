#pragma once
// Audio files through libsndfile: any format it reads (mono is doubled to stereo), written as
// 32-bit float WAV, or in the format the output file's extension names when libsndfile knows it.

#include "tools/render_host/StereoAudio.h"

#include <string>

bool readAudioFile(const std::string& path, StereoAudio& audio, std::string& error);
bool writeAudioFile(const std::string& path, const StereoAudio& audio, std::string& error);
