#pragma once
// Writes the rendered audio through libsndfile block by block into a hidden temporary file beside the
// output, and renames it over the output only when everything was written: a failed or interrupted run
// never leaves a partial file, and an existing output survives it. 32-bit float WAV unless the extension names FLAC (24-bit),
// AIFF (float) or Ogg Vorbis. Integer formats clip at full scale; the clipped samples are counted.

#include "platform/files/TemporaryFile.h"
#include "tools/render_host/AudioSink.h"
#include "tools/render_host/InterruptCleanup.h"

#include <cstdint>
#include <string>
#include <vector>

struct sf_private_tag;

class AudioFileWriter : public AudioSink {
public:
    AudioFileWriter() = default;
    ~AudioFileWriter() override; // removes the temporary file unless committed
    AudioFileWriter(const AudioFileWriter&) = delete;
    AudioFileWriter& operator=(const AudioFileWriter&) = delete;

    // Checks the output's folder and kind (a missing folder, a folder, a device or a FIFO is refused; a link
    // to a regular file, or to a missing name in an existing folder, is written through and kept) and
    // creates the temporary file.
    bool open(const std::string& path, double sampleRate, std::string& error);

    bool write(const float* left, const float* right, size_t frames) override;

    // Finishes the file, flushes it to disk and renames it over the output.
    bool commit(std::string& error);

    bool clipsAtFullScale() const { return integer_; }
    int64_t getClippedSamples() const { return clipped_; }
    // Why the last write failed.
    const std::string& getError() const { return error_; }

    // Test seam: when set, called by open between creating the temporary file and registering it for the
    // signal clean-up.
    static void (*testHookAfterCreating)();

private:
    void discard();

    sf_private_tag* file_ = nullptr;
    std::string target_;
    Platform::TemporaryFile temporary_;
    InterruptCleanup interruptCleanup_; // removes the temporary file should a signal end the run
    bool integer_ = false;
    int64_t clipped_ = 0;
    std::string error_;
    std::vector<float> interleaved_;
};
