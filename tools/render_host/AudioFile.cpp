/*
 * Moves audio between libsndfile files and StereoAudio buffers. Reading takes mono or stereo and
 * fills left and right; writing always writes two channels in a format chosen from the extension.
 * Each file is closed by the unique_ptr deleter on every return.
 */
#include "tools/render_host/AudioFile.h"

#include <sndfile.h>

#include <memory>

namespace {

struct SndFileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndFilePtr = std::unique_ptr<SNDFILE, SndFileCloser>;

// Output formats by extension; WAV float when the extension is unknown.
int formatForPath(const std::string& path)
{
    // The extension is matched with its case, so "mix.FLAC" falls back to WAV float, and a path
    // with a dot only in a folder name, such as "out.d/mix", does too.
    const auto dot = path.find_last_of('.');
    const std::string ext = dot == std::string::npos ? std::string() : path.substr(dot + 1);
    if (ext == "flac")
        return SF_FORMAT_FLAC | SF_FORMAT_PCM_24;
    if (ext == "aif" || ext == "aiff")
        return SF_FORMAT_AIFF | SF_FORMAT_FLOAT;
    if (ext == "ogg")
        return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    return SF_FORMAT_WAV | SF_FORMAT_FLOAT;
}

} // namespace

bool readAudioFile(const std::string& path, StereoAudio& audio, std::string& error)
{
    SF_INFO info{};
    SndFilePtr file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file) {
        // With a null handle, sf_strerror reports the error of the failed open.
        error = "cannot read \"" + path + "\": " + sf_strerror(nullptr);
        return false;
    }
    if (info.channels < 1 || info.channels > 2) {
        error = "\"" + path + "\" has " + std::to_string(info.channels) + " channels; mono or stereo expected";
        return false;
    }
    // Limits length to 2^31 frames before the interleaved buffer is sized from it.
    if (info.frames < 0 || info.frames > (sf_count_t(1) << 31)) {
        error = "\"" + path + "\" is too long";
        return false;
    }
    std::vector<float> interleaved(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    const sf_count_t got = sf_readf_float(file.get(), interleaved.data(), info.frames);
    if (got < 0) {
        error = "cannot read samples of \"" + path + "\"";
        return false;
    }
    audio.sampleRate = info.samplerate;
    // Sized to the frames actually read, which may be fewer than the header announced.
    audio.resize(static_cast<size_t>(got));
    for (size_t i = 0; i < static_cast<size_t>(got); ++i) {
        audio.left[i] = interleaved[i * static_cast<size_t>(info.channels)];
        // For mono, channels - 1 is 0, so right gets the same sample as left; for stereo it reads
        // the second sample of each frame.
        audio.right[i] = interleaved[i * static_cast<size_t>(info.channels) + (info.channels - 1)];
    }
    return true;
}

bool writeAudioFile(const std::string& path, const StereoAudio& audio, std::string& error)
{
    SF_INFO info{};
    info.samplerate = static_cast<int>(audio.sampleRate);
    info.channels = 2;
    info.format = formatForPath(path);
    SndFilePtr file(sf_open(path.c_str(), SFM_WRITE, &info));
    if (!file) {
        error = "cannot write \"" + path + "\": " + sf_strerror(nullptr);
        return false;
    }
    std::vector<float> interleaved(audio.frames() * 2);
    for (size_t i = 0; i < audio.frames(); ++i) {
        interleaved[2 * i] = audio.left[i];
        interleaved[2 * i + 1] = audio.right[i];
    }
    const auto frames = static_cast<sf_count_t>(audio.frames());
    // sf_writef_float returns the frames written; any count short of the full length is reported
    // as a failure.
    if (sf_writef_float(file.get(), interleaved.data(), frames) != frames) {
        error = "short write to \"" + path + "\": " + sf_strerror(file.get());
        return false;
    }
    return true;
}
