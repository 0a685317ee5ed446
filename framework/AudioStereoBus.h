#pragma once

namespace Zentil {

// Two float channels, either pointing at someone else's memory or owning their own.
class AudioStereoBus {
public:
    enum Ownership { kEmpty = -1, kExternal = 0, kOwned = 1 };

    AudioStereoBus() = default;
    ~AudioStereoBus();
    AudioStereoBus(const AudioStereoBus&) = delete;
    AudioStereoBus& operator=(const AudioStereoBus&) = delete;

    // Allocation: main thread only.
    void createBusWithOwnBuffer(long n);
    void createBusWithExternalBuffer(float** pair, long n);
    // Zeroes n samples per channel (the bus length when n is 0; never more than the bus length).
    void clear(long n);
    // Moves external channel pointers on by n samples; owned or empty buses stay put.
    void advanceBuffer(int n);

    float* left = nullptr;
    float* right = nullptr;
    int length = 0;
    int lengthInBytes = 0;
    int ownership = kEmpty;

private:
    void release();
};

} // namespace Zentil
