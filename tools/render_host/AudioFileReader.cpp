/*
 * Opens an input file through a descriptor that the platform helper hands out only for regular
 * files, lets libsndfile read the header, and accepts only mono or stereo with a sample rate. read
 * then pulls interleaved frames through one reusable buffer and splits them into the caller's left
 * and right arrays. Once libsndfile returns nothing, the reader stays ended, and the frames it
 * actually delivered can be compared with the header's claim.
 */
#include "tools/render_host/AudioFileReader.h"

#include "platform/files/RegularFile.h"

#include <sndfile.h>

#include <cerrno>
#include <cstring>

AudioFileReader::~AudioFileReader()
{
    if (file_)
        sf_close(file_);
}

bool AudioFileReader::open(const std::string& path, std::string& error)
{
    const int fd = Platform::openRegularFile(path.c_str());
    if (fd < 0) {
        // EISDIR and EINVAL are reported as the wrong kind of file rather than as a plain read
        // failure.
        error = errno == EISDIR || errno == EINVAL ? "\"" + path + "\" is not a regular file"
                                                   : "cannot read \"" + path + "\": " + std::strerror(errno);
        return false;
    }
    SF_INFO info{};
    file_ = sf_open_fd(fd, SFM_READ, &info, SF_TRUE);  // closes the descriptor, also when it fails
    if (!file_) {
        error = "cannot read \"" + path + "\": " + sf_strerror(nullptr);
        return false;
    }
    if (info.channels < 1 || info.channels > 2) {
        error = "\"" + path + "\" has " + std::to_string(info.channels) + " channels; mono or stereo expected";
        return false;
    }
    if (info.samplerate < 1) {
        error = "\"" + path + "\" states no sample rate";
        return false;
    }
    path_ = path;
    channels_ = info.channels;
    sampleRate_ = info.samplerate;
    // A header count of zero or below is kept as 0, so isTruncated can never report such a file.
    claimedFrames_ = info.frames > 0 ? info.frames : 0;
    return true;
}

size_t AudioFileReader::read(float* left, float* right, size_t frames)
{
    if (!file_ || ended_ || frames == 0)
        return 0;
    const size_t channels = static_cast<size_t>(channels_);
    if (interleaved_.size() < frames * channels)
        interleaved_.resize(frames * channels);
    size_t done = 0;
    // libsndfile may return fewer frames than asked before the end, so the loop keeps asking until
    // the block is full or a call yields nothing.
    while (done < frames) {
        const sf_count_t got =
            sf_readf_float(file_, interleaved_.data() + done * channels, static_cast<sf_count_t>(frames - done));
        if (got <= 0) {
            ended_ = true;
            if (sf_error(file_) != SF_ERR_NO_ERROR)
                error_ = "cannot read samples of \"" + path_ + "\": " + sf_strerror(file_);
            break;
        }
        done += static_cast<size_t>(got);
    }
    for (size_t i = 0; i < done; ++i) {
        left[i] = interleaved_[i * channels];
        // channels - 1 is 0 for mono and 1 for stereo. With one channel, frame 3 reads index 3 for
        // both sides; with two, it reads 6 and 7.
        right[i] = interleaved_[i * channels + channels - 1];
    }
    framesRead_ += static_cast<int64_t>(done);
    return done;
}
