// orl_wavcompare: compares one channel of two audio files sample by sample, leaving out a number of frames
// at both ends (hosts fade region edges). Prints the largest difference and the level of the first file;
// exits 0 when the difference stays within the tolerance and the first file is not silent.
//
//   orl_wavcompare A CHANNEL_A B CHANNEL_B SKIP TOLERANCE

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool readChannel(const char* path, int channel, std::vector<float>& out)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path, SFM_READ, &info);
    if (!file) {
        std::fprintf(stderr, "orl_wavcompare: cannot open %s: %s\n", path, sf_strerror(nullptr));
        return false;
    }
    if (channel < 0 || channel >= info.channels || info.frames < 0 || info.frames > (1 << 28)) {
        std::fprintf(stderr, "orl_wavcompare: %s has %d channels, %lld frames\n", path, info.channels,
                     static_cast<long long>(info.frames));
        sf_close(file);
        return false;
    }
    std::vector<float> interleaved(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    const sf_count_t got = sf_readf_float(file, interleaved.data(), info.frames);
    sf_close(file);
    out.resize(static_cast<size_t>(std::max<sf_count_t>(0, got)));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = interleaved[i * static_cast<size_t>(info.channels) + static_cast<size_t>(channel)];
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 7) {
        std::fprintf(stderr, "usage: orl_wavcompare A CHANNEL_A B CHANNEL_B SKIP TOLERANCE\n");
        return 2;
    }
    std::vector<float> a, b;
    if (!readChannel(argv[1], std::atoi(argv[2]), a) || !readChannel(argv[3], std::atoi(argv[4]), b))
        return 2;
    const size_t skip = static_cast<size_t>(std::max(0, std::atoi(argv[5])));
    const double tolerance = std::atof(argv[6]);
    const size_t n = std::min(a.size(), b.size());
    if (n <= 2 * skip) {
        std::fprintf(stderr, "orl_wavcompare: too short (%zu and %zu frames)\n", a.size(), b.size());
        return 1;
    }
    double worst = 0.0, energy = 0.0;
    size_t at = 0;
    for (size_t i = skip; i < n - skip; ++i) {
        const double d = std::fabs(double(a[i]) - double(b[i]));
        if (d > worst) {
            worst = d;
            at = i;
        }
        energy += double(a[i]) * double(a[i]);
    }
    const double rms = std::sqrt(energy / double(n - 2 * skip));
    std::printf("frames %zu / %zu, compared %zu, rms %.6f, largest difference %.3g at %zu\n", a.size(), b.size(),
                n - 2 * skip, rms, worst, at);
    return worst <= tolerance && rms > 1e-4 ? 0 : 1;
}
