#pragma once

namespace Zentil {

// Two float channels, either pointing at someone else's memory or owning their own.
class AudioStereoBus {
public:
    enum Ownership { kEmpty = -1, kExternal = 0, kOwned = 1 };

    AudioStereoBus() = default;
    // Frees own channels only; a bus over external channels ends without touching them.
    ~AudioStereoBus()
    {
        if (ownership == kOwned)
            release();
    }
    AudioStereoBus(const AudioStereoBus&) = delete;
    AudioStereoBus& operator=(const AudioStereoBus&) = delete;

    // Allocation: main thread only.
    void createBusWithOwnBuffer(long n);
    void createBusWithExternalBuffer(float** pair, long n);
    // Audio thread: points a bus that owns nothing at external channels for one block; nothing is freed or
    // cleared. A bus that owns its channels keeps them (freeing belongs to the main thread).
    void pointAt(float* leftChannel, float* rightChannel, long n);
    // Zeroes n samples per channel (the bus length when n is 0; never more than the bus length).
    void clear(long n);
    // Moves external channel pointers on by n samples; owned or empty buses stay put.
    void advanceBuffer(int n)
    {
        if (ownership != kExternal)
            return;
        if (left)
            left += n;
        if (right)
            right += n;
    }

    float* left = nullptr;
    float* right = nullptr;
    int length = 0;
    int lengthInBytes = 0;
    int ownership = kEmpty;

private:
    void release();
};

} // namespace Zentil
