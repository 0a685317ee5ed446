#pragma once
// Reads an audio file through libsndfile block by block (mono is doubled to stereo). The frame count in the
// file's header is only a claim: nothing is sized by it, and a file that ends early is noticed.

#include "tools/render_host/AudioSource.h"

#include <cstdint>
#include <string>
#include <vector>

struct sf_private_tag;

class AudioFileReader : public AudioSource {
public:
    AudioFileReader() = default;
    ~AudioFileReader() override;
    AudioFileReader(const AudioFileReader&) = delete;
    AudioFileReader& operator=(const AudioFileReader&) = delete;

    // Regular files only (a FIFO or a device would block or never end); mono or stereo.
    bool open(const std::string& path, std::string& error);

    size_t read(float* left, float* right, size_t frames) override;

    double getSampleRate() const { return sampleRate_; }
    // What the header says; may be more (or fewer) than the file holds.
    int64_t getClaimedFrames() const { return claimedFrames_; }
    int64_t getFramesRead() const { return framesRead_; }
    // After the end: the file held fewer frames than its header claims.
    bool isTruncated() const { return ended_ && claimedFrames_ > framesRead_; }
    // A read error (not the end); empty when none.
    const std::string& getError() const { return error_; }

private:
    sf_private_tag* file_ = nullptr;
    std::string path_;
    int channels_ = 0;
    double sampleRate_ = 0.0;
    int64_t claimedFrames_ = 0;
    int64_t framesRead_ = 0;
    bool ended_ = false;
    std::string error_;
    std::vector<float> interleaved_;
};
