/*
 * Picks a format by the output's extension and writes interleaved stereo through libsndfile into a
 * temporary file created beside the resolved target. The file is moved over the target only in
 * commit. open resolves links, checks kind and folder, creates the temporary file and registers it
 * for signal clean-up, then hands its descriptor to libsndfile. write feeds blocks, and commit
 * closes, flushes and renames. Every failure path and the destructor go through discard, which
 * closes libsndfile, removes the temporary file and drops the registration, so open may also be
 * called again.
 */
#include "tools/render_host/AudioFileWriter.h"

#include "platform/files/AtomicFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string lowerExtension(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder name, so "out.d/render" yields no extension
    // and falls to WAV; "Mix.FLAC" yields "flac".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string ext = path.substr(dot + 1);
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

int formatForPath(const std::string& path)
{
    const std::string ext = lowerExtension(path);
    if (ext == "flac")
        return SF_FORMAT_FLAC | SF_FORMAT_PCM_24;
    if (ext == "aif" || ext == "aiff")
        return SF_FORMAT_AIFF | SF_FORMAT_FLOAT;
    if (ext == "ogg" || ext == "oga")
        return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    // Any other extension, wav included, and a missing one end here as 32-bit float WAV.
    return SF_FORMAT_WAV | SF_FORMAT_FLOAT;
}

std::string reason()
{
    return std::strerror(errno);
}

} // namespace

void (*AudioFileWriter::testHookAfterCreating)() = nullptr;

AudioFileWriter::~AudioFileWriter()
{
    discard();
}

void AudioFileWriter::discard()
{
    if (file_)
        sf_close(file_);
    // Cleared so that a later discard or commit does not close the same handle again.
    file_ = nullptr;
    temporary_.discard();
    interruptCleanup_.forget();
}

bool AudioFileWriter::open(const std::string& path, double sampleRate, std::string& error)
{
    // Whatever an earlier open left is dropped first, so a second open starts clean.
    discard();
    if (path.empty()) {
        error = "the output file name is empty";
        return false;
    }
    // A link is written through to its regular file (or a new one where it points), so the link stays;
    // anything but a regular file is refused.
    if (!Platform::resolveWriteTarget(path, target_)) {
        error = "cannot write \"" + path + "\": " +
                (errno == ENOENT ? std::string("the link leads into a missing folder") : reason());
        return false;
    }
    struct stat st;
    // The existing file's mode is kept here for the fchmod below.
    const bool exists = ::stat(target_.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        error = "cannot write \"" + path + "\": it is not a regular file";
        return false;
    }
    const auto slash = target_.find_last_of('/');
    // For "a/b.wav" the folder is "a/" with its slash and the base is "b.wav"; for a bare "b.wav"
    // the folder is "." and the base "b.wav".
    const std::string folder = slash == std::string::npos ? std::string(".") : target_.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    // A target ending in a slash leaves an empty base.
    if (base.empty()) {
        error = "cannot write \"" + path + "\": it names a folder";
        return false;
    }
    struct stat folderStat;
    if (::stat(folder.c_str(), &folderStat) != 0 || !S_ISDIR(folderStat.st_mode)) {
        error = "cannot write \"" + path + "\": no folder " + folder;
        return false;
    }
    // A bare name gets no prefix, so the temporary file lands in the working directory, beside the
    // target.
    const std::string prefix = slash == std::string::npos ? std::string() : folder;
    {
        // A signal between creating the file and registering it would leave the file behind: it waits.
        const InterruptCleanup::Deferral deferral;
        if (!temporary_.create(prefix, base, "tmp", 0666)) {
            error = "cannot write \"" + path + "\": " + reason();
            return false;
        }
        if (testHookAfterCreating)
            testHookAfterCreating();
        interruptCleanup_.track(temporary_.path());
    }
    // The replaced output's permission bits pass to the temporary file, so the rename keeps them.
    if (exists)
        ::fchmod(temporary_.fd(), st.st_mode & 07777);

    SF_INFO info{};
    // libsndfile takes an integer rate: 44100.4 becomes 44100, and 44100.5 becomes 44101.
    info.samplerate = static_cast<int>(std::lround(sampleRate));
    info.channels = 2;
    // The format follows the extension of the name as given, not that of a link's target.
    info.format = formatForPath(path);
    // SF_FALSE leaves the descriptor open when libsndfile closes, since temporary_ owns it.
    file_ = sf_open_fd(temporary_.fd(), SFM_WRITE, &info, SF_FALSE);
    if (!file_) {
        error = "cannot write \"" + path + "\": " + sf_strerror(nullptr);
        discard();
        return false;
    }
    const int sub = info.format & SF_FORMAT_SUBMASK;
    // Of the formats chosen here, only FLAC's 24-bit subtype counts as integer.
    integer_ = sub == SF_FORMAT_PCM_16 || sub == SF_FORMAT_PCM_24 || sub == SF_FORMAT_PCM_32 ||
               sub == SF_FORMAT_PCM_S8 || sub == SF_FORMAT_PCM_U8;
    if (integer_)
        sf_command(file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    clipped_ = 0;
    return true;
}

bool AudioFileWriter::write(const float* left, const float* right, size_t frames)
{
    if (!file_) {
        error_ = "no output file";
        return false;
    }
    // The buffer only grows and is reused for each block.
    if (interleaved_.size() < 2 * frames)
        interleaved_.resize(2 * frames);
    for (size_t i = 0; i < frames; ++i) {
        float l = left[i], r = right[i];
        if (integer_) {
            // libsndfile clips too; clamping here keeps NaN out and counts what was cut.
            const float cl = std::isnan(l) ? 0.0f : std::clamp(l, -1.0f, 1.0f);
            const float cr = std::isnan(r) ? 0.0f : std::clamp(r, -1.0f, 1.0f);
            // Each comparison adds 0 or 1, and a NaN always counts, since it never equals its
            // replacement. l = 1.5 and r = NaN give 1.0 and 0.0 and add 2.
            clipped_ += (cl != l) + (cr != r);
            l = cl;
            r = cr;
        }
        interleaved_[2 * i] = l;
        interleaved_[2 * i + 1] = r;
    }
    // Cleared so that a nonzero errno after a short write comes from this write.
    errno = 0;
    const sf_count_t wrote = sf_writef_float(file_, interleaved_.data(), static_cast<sf_count_t>(frames));
    if (wrote != static_cast<sf_count_t>(frames)) {
        const int code = sf_error(file_);
        error_ = code != SF_ERR_NO_ERROR ? std::string(sf_strerror(file_)) : errno != 0 ? reason() : "short write";
        return false;
    }
    return true;
}

bool AudioFileWriter::commit(std::string& error)
{
    if (!file_) {
        error = "no output file";
        return false;
    }
    // Data reaches the disk before the close, which writes the final header and whose result
    // decides success.
    sf_write_sync(file_);
    errno = 0;
    const int closed = sf_close(file_);
    file_ = nullptr;
    if (closed != 0) {
        error = "cannot finish \"" + target_ + "\": " + sf_error_number(closed);
        discard();
        return false;
    }
    if (!temporary_.finish()) {
        error = "cannot finish \"" + target_ + "\": " + reason();
        discard();
        return false;
    }
    // The temporary file lies in the target's folder, so both are on one file system, and rename
    // replaces the target in one step.
    if (::rename(temporary_.path().c_str(), target_.c_str()) != 0) {
        error = "cannot write \"" + target_ + "\": " + reason();
        discard();
        return false;
    }
    // After the rename, neither discard nor a signal may remove the file that now is the output.
    temporary_.placed();
    interruptCleanup_.forget();
    return true;
}
